#include "TraceWriter.h"

#include <system_error>

#include <unistd.h>

namespace zam {

namespace {
// Pieces waiting to be written (a piece is about a megabyte): the run writes its trace in bursts
// faster than the system takes it in, and catches up after them.
constexpr size_t kMostPending = 32;
// Written pieces kept for reuse: as many as may wait, for a verification split among threads hands
// over a day's trace at once (a site's day is a few dozen megabytes), and then fills written pieces
// again rather than fresh memory.
constexpr size_t kMostSpare = kMostPending;
} // namespace

TraceWriter::TraceWriter(QFile& file) : m_file(file)
{}

TraceWriter::~TraceWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (m_closing.joinable()) m_closing.join();
}

void TraceWriter::closeAside(int fd)
{
    if (fd < 0) return;
    if (m_closing.joinable()) m_closing.join();
    try {
        m_closing = std::thread([fd] { ::close(fd); });
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

void TraceWriter::start()
{
    if (m_thread.joinable() || m_alone) return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: every piece is written here, as it is handed over.
        m_alone = true;
    }
}

void TraceWriter::write(Piece& piece)
{
    if (piece.lines) {
        const qsizetype used = piece.lines->putText(m_text, 0);
        m_file.write(m_text.constData(), used);
        piece.lines->clear();
    } else {
        m_file.write(piece.text);
        piece.text.truncate(0);
    }
    m_file.flush();
}

void TraceWriter::post(QByteArray& buffer)
{
    if (buffer.isEmpty()) return;
    buffer = std::move(hand(Piece{std::move(buffer), nullptr}).text);
}

void TraceWriter::post(std::unique_ptr<TraceLines>& lines)
{
    if (!lines) return;
    lines = std::move(hand(Piece{QByteArray(), std::move(lines)}).lines);
}

TraceWriter::Piece TraceWriter::hand(Piece piece)
{
    std::unique_lock lock(m_mutex);
    start();
    if (m_alone) {
        lock.unlock();
        write(piece); // comes back emptied, for reuse
        return piece;
    }
    m_changed.wait(lock, [this] { return m_pending.size() < kMostPending; });
    m_keepNone = false;
    const bool lines = piece.lines != nullptr;
    m_pending.push_back(std::move(piece));
    // A piece of the same kind written before, if one is kept.
    Piece back;
    if (lines && !m_spareLines.empty()) {
        back.lines = std::move(m_spareLines.back());
        m_spareLines.pop_back();
    } else if (!lines && !m_spare.empty()) {
        back.text = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
    return back;
}

size_t TraceWriter::keptBytes()
{
    const std::lock_guard lock(m_mutex);
    size_t bytes = static_cast<size_t>(m_text.capacity());
    for (const QByteArray& text : m_spare) bytes += static_cast<size_t>(text.capacity());
    for (const auto& lines : m_spareLines) bytes += lines->bytes();
    return bytes;
}

void TraceWriter::releaseKept()
{
    std::vector<QByteArray> spare;
    std::vector<std::unique_ptr<TraceLines>> spareLines;
    QByteArray text;
    {
        const std::lock_guard lock(m_mutex);
        m_keepNone = true;
        spare.swap(m_spare);
        spareLines.swap(m_spareLines);
        // The text buffer is the writing thread's while it writes.
        if (!m_writing && m_pending.empty()) text.swap(m_text);
    }
}

size_t TraceWriter::backlog()
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void TraceWriter::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void TraceWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        // Everything handed over is written before the thread ends.
        if (m_pending.empty()) return;
        Piece piece = std::move(m_pending.front());
        m_pending.pop_front();
        m_writing = true;
        lock.unlock();
        m_changed.notify_all();
        write(piece);
        lock.lock();
        m_writing = false;
        if (m_keepNone) {
            // The piece goes as it ends here; the text buffer once nothing more waits.
            if (m_pending.empty()) m_text = QByteArray();
        } else if (piece.lines) {
            if (m_spareLines.size() < kMostSpare) m_spareLines.push_back(std::move(piece.lines));
        } else if (m_spare.size() < kMostSpare) {
            m_spare.push_back(std::move(piece.text));
        }
        m_changed.notify_all();
    }
}

} // namespace zam
