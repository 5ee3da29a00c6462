#pragma once

#include <QByteArray>
#include <QFile>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zam {

// Writes pieces of a file on a thread of its own, so that the verification goes on filling the
// next piece while the system copies the last one out (the event trace of a large run is a
// gigabyte). A few dozen pieces wait at most (post blocks beyond that); buffers written are handed
// back for reuse, so a long trace touches little fresh memory. wait() returns once everything
// handed over is written; the file is used only by the writer's thread between the first
// hand-over and that wait.
class TraceWriter {
public:
    explicit TraceWriter(QFile& file);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Takes the buffer's bytes for writing and leaves in it an empty buffer with room of its own.
    void post(QByteArray& buffer);
    void wait();
    // Closes a file's handle on a thread of its own, beside the writing: the last handle of a large
    // file that lost its name gives its storage back as it closes, which takes a while. Nothing
    // waits for it but the destructor.
    void closeAside(int fd);

private:
    void run();

    QFile& m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pending;
    std::vector<QByteArray> m_spare;
    bool m_writing = false;
    bool m_stop = false;
    bool m_alone = false; // no thread could be started: pieces are written as they come
    std::thread m_thread;
    std::thread m_closing;
};

} // namespace zam
