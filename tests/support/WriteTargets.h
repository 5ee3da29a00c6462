#pragma once

// Targets an export or a printout must not wait on, and a guard that keeps a test from hanging on
// one: a pipe made in a temporary folder, a device, a folder; and a watch that, when the work has not
// ended by its deadline, reads the pipe so that a writer held in open() or write() goes on, and
// fails the test instead of leaving it hanging.

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zamtest {

struct WriteTargets {
    QTemporaryDir dir;
    QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    // A device that takes every byte, as /dev/null: made here where the system lets this process make
    // one, so that a program that wrongly replaced it replaces nothing of the system's; else the
    // system's own, for a process that cannot replace it either. Empty when neither is safe.
    QString device;

    WriteTargets()
    {
        const QByteArray pipePath = pipe.toLocal8Bit();
        const QByteArray folderPath = folder.toLocal8Bit();
        EXPECT_EQ(mkfifo(pipePath.constData(), 0600), 0);
        EXPECT_EQ(mkdir(folderPath.constData(), 0700), 0);
        const QString made = dir.filePath(QStringLiteral("null.pdf"));
        if (mknod(made.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
            device = made;
        else if (geteuid() != 0)
            device = QStringLiteral("/dev/null");
    }

    // What each still is.
    static bool isPipe(const QString& path) { return is(path, S_IFIFO); }
    static bool isDevice(const QString& path) { return is(path, S_IFCHR); }
    static bool isFolder(const QString& path) { return is(path, S_IFDIR); }

private:
    static bool is(const QString& path, mode_t type)
    {
        struct stat s {};
        return lstat(path.toLocal8Bit().constData(), &s) == 0 && (s.st_mode & S_IFMT) == type;
    }
};

// Watches a piece of work that must not wait on the pipe: made before it, done() after it. Past the
// deadline the watch opens the pipe for reading and drains it until done(), so that a writer waiting
// in open() or write() goes on; steppedIn() then tells that the work waited.
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe, std::chrono::milliseconds deadline = std::chrono::seconds(10))
        : m_pipe(pipe.toLocal8Bit()), m_thread([this, deadline] { watch(deadline); })
    {}
    ~PipeWatch() { done(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    void done()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    bool steppedIn() const { return m_steppedIn; }

private:
    void watch(std::chrono::milliseconds deadline)
    {
        {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, deadline, [this] { return m_done; })) return;
        }
        m_steppedIn = true;
        const int fd = open(m_pipe.constData(), O_RDONLY | O_NONBLOCK);
        char buffer[65536];
        for (;;) {
            if (fd >= 0)
                while (read(fd, buffer, sizeof buffer) > 0) {}
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; })) break;
        }
        if (fd >= 0) close(fd);
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic<bool> m_steppedIn{false};
    std::thread m_thread;
};

} // namespace zamtest
