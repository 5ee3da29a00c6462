#pragma once

#include <QByteArray>
#include <QFile>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zam {

// Lines of a trace as the run hands them over, their text made by whoever writes them.
class TraceLines {
public:
    virtual ~TraceLines() = default;
    // Puts the lines' text after the first `used` bytes of text (sized as needed) and returns the
    // bytes then in use.
    virtual qsizetype putText(QByteArray& text, qsizetype used) const = 0;
    // Forgets the lines, keeping the room they took.
    virtual void clear() = 0;
    // The bytes that room takes.
    virtual size_t bytes() const { return 0; }
};

// Writes pieces of a file on a thread of its own, so that the verification goes on filling the
// next piece while the system copies the last one out (the event trace of a large run is a
// gigabyte). A few dozen pieces wait at most (post blocks beyond that); buffers written are handed
// back for reuse, so a long trace touches little fresh memory. wait() returns once everything
// handed over is written; the file is used only by the writer's thread between the first
// hand-over and that wait.
//
// A piece is either text or lines whose text the writer's thread makes just before writing them
// (into a buffer of its own, which stays in its cache): the run then hands over a few numbers a
// line instead of the line's bytes.
class TraceWriter {
public:
    explicit TraceWriter(QFile& file);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Takes the buffer's bytes for writing and leaves in it an empty buffer with room of its own.
    void post(QByteArray& buffer);
    // Takes the lines for writing and leaves in their place lines written before (emptied), if any.
    void post(std::unique_ptr<TraceLines>& lines);
    void wait();
    // The pieces handed over and not yet being written.
    size_t backlog();
    // The bytes of the written pieces kept for reuse, and of the buffer lines' text is made in.
    size_t keptBytes();
    // Lets go of those: now where nothing waits to be written, else as soon as the last piece is
    // written. Pieces handed over after this are kept for reuse again.
    void releaseKept();
    // Closes a file's handle on a thread of its own, beside the writing: the last handle of a large
    // file that lost its name gives its storage back as it closes, which takes a while. Nothing
    // waits for it but the destructor.
    void closeAside(int fd);

private:
    struct Piece {
        QByteArray text;
        std::unique_ptr<TraceLines> lines;
    };
    void run();
    // Hands a piece over and gives back one of its kind to fill next (empty, or written before).
    Piece hand(Piece piece);
    void start(); // with the mutex held
    void write(Piece& piece);

    QFile& m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pending;
    std::vector<QByteArray> m_spare;
    std::vector<std::unique_ptr<TraceLines>> m_spareLines;
    QByteArray m_text; // the text of lines, made on the writer's thread
    bool m_writing = false;
    bool m_stop = false;
    bool m_alone = false;    // no thread could be started: pieces are written as they come
    bool m_keepNone = false; // releaseKept: written pieces are let go, not kept
    std::thread m_thread;
    std::thread m_closing;
};

} // namespace zam
