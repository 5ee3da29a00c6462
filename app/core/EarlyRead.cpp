/*
 * Reads a database file into a network on a second thread and hands it over at most once. read()
 * fills a network of its own and publishes it together with m_ended under m_mutex, so the other
 * thread sees either no result or the finished one. wait() passes the count on until then and
 * joins the thread; take() comes after it and moves the network out.
 */
#include "EarlyRead.h"

#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <chrono>

namespace zamo {

// m_reader is declared last, so the mutex and the other members read() uses exist before the
// thread starts.
EarlyRead::EarlyRead(const QString& path) : m_path(path), m_reader([this] { read(); })
{}

EarlyRead::~EarlyRead()
{
    if (m_reader.joinable()) m_reader.join();
}

void EarlyRead::read()
{
    auto network = std::make_shared<zam::cSystem>();
    bool whole = false;
    try {
        whole =
            network->OpenDB(m_path, &m_progress) && !network->LoadedInPart() && network->LoadProblem().number() == 0;
    } catch (...) {
        // What the file holds is the opening's to say, which reads it again.
        whole = false;
    }
    if (!whole) network.reset();
    const std::lock_guard lock(m_mutex);
    m_network = std::move(network);
    m_ended = true;
    m_endedChanged.notify_all();
}

void EarlyRead::wait(zam::WorkProgress& progress)
{
    // The count is passed on a few times a second, as the progress window reads it.
    constexpr auto kPassCount = std::chrono::milliseconds(50);
    int stage = -1;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const int nowStage = m_progress.stage();
        if (nowStage != stage) {
            progress.setStage(nowStage, m_progress.total());
            stage = nowStage;
        }
        progress.setTotal(m_progress.total());
        progress.setDone(m_progress.done());
        // Tested after the count is passed on, so that the final count reaches progress too.
        if (m_ended) break;
        m_endedChanged.wait_for(lock, kPassCount);
    }
    lock.unlock();
    if (m_reader.joinable()) m_reader.join();
}

std::shared_ptr<zam::cSystem> EarlyRead::take(const QString& path)
{
    std::shared_ptr<zam::cSystem> network;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ended) return nullptr;
        network = std::move(m_network);
    }
    if (network && (path != m_path || !network->FileStandsAsRead(path))) network.reset();
    return network;
}

} // namespace zamo
