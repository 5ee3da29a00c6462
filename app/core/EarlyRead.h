#pragma once

#include "zamcore/WorkProgress.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zam {
class cSystem;
}

namespace zamo {

// The network read from the database file on a thread of its own from the start's first moment,
// while the window system, the settings, the splash and the communication log take their turn: the
// start's opening takes what it read only where the read went through whole and the file still
// stands as it was read (the same file at the same path, no commit since). Otherwise what it read is
// let go and the file is opened as ever, so that the opening's result and boxes never depend on it.
class EarlyRead {
public:
    // Begins reading the file at path on a thread of its own.
    explicit EarlyRead(const QString& path);
    // Waits for the read to end (it cannot be stopped half-way); what it read is let go.
    ~EarlyRead();
    EarlyRead(const EarlyRead&) = delete;
    EarlyRead& operator=(const EarlyRead&) = delete;

    // Waits for the read to end, its count carried into progress as it goes (at once once it ended).
    void wait(zam::WorkProgress& progress);
    // After wait(): the network read, where it was read whole from the file at path and the file
    // still stands as it was read; null otherwise (and always after the first call). What was read
    // and is not answered is let go here.
    std::shared_ptr<zam::cSystem> take(const QString& path);

private:
    void read();

    const QString m_path;
    zam::WorkProgress m_progress;
    std::shared_ptr<zam::cSystem> m_network; // the reader's until m_ended; null unless read whole
    std::mutex m_mutex;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
    std::thread m_reader;
};

} // namespace zamo
