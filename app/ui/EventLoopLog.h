#pragma once

// A log of how long the user-interface thread's event loop goes without turning, for measuring the
// program's own windows on a real network: every wait over 200 ms (a time the windows stay unpainted
// and the user's input unanswered) and, for each command that held the loop for 50 ms or more or ran
// long work under the progress window, its longest wait. Each wait comes with the thread's own
// processor time in it, which tells the thread's own work from waiting on something else (the disk,
// the window system, another thread).
//
// A command is what one press of a key or a mouse button set going, up to the next press: it is named
// after the widget that took the press and its window. Long work shows in it by its progress
// window's title. A repeating precise timer
// ticks every few milliseconds on the thread; a wait is the time between two ticks. The log is off
// unless the environment variable ZAMO_EVENT_LOOP_LOG names its file (written anew at each start):
//
//     ZAMO_EVENT_LOOP_LOG=/tmp/zamo-loop.log build-run/app/zamo
//
// Lines, one per event, flushed as they come ("at" is seconds since the log began):
//     wait at 12.345 s: 734.1 ms, cpu 512.0 ms, command 3
//     progress at 12.400 s: Verifying day 1 of 1 / Controllers: 2,500 of 10,000
//         (a long work window's caption as it shows and at each change; its lines joined by " / ")
//     command 3 at 11.203 s "cmdOK (frmVerifyList)": longest_wait_ms=734.1 cpu_ms=512.0 at_s=12.345
//         waits_over_200ms=2 most_cpu_ms=512.0 in_wait_ms=734.1 long_work="Verify"         (on one line)
// most_cpu_ms is the most of the thread's own time in any one wait of the command, with that wait: on a
// busy machine the longest wait may be one of waiting while the thread's own work was in another.

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace zamo::ui {

class EventLoopLog : public QObject {
public:
    // The environment variable naming the log's file.
    static constexpr const char* kVariable = "ZAMO_EVENT_LOOP_LOG";
    // A wait longer than this leaves a window unpainted for longer than the user should see.
    static constexpr qint64 kStallNs = 200'000'000;
    // A command whose longest wait reached this is written, long work or not.
    static constexpr qint64 kNotedNs = 50'000'000;

    // The clocks the log reads, in nanoseconds: the time that passes and the thread's own processor
    // time (tests give fakes).
    class Clocks {
    public:
        virtual ~Clocks() = default;
        virtual qint64 now() const = 0;
        virtual qint64 threadCpu() const = 0;
    };
    // The system's: the steady clock and the calling thread's processor clock. They hold nothing.
    static const Clocks& realClocks();

    // Logs into the file, ticking every tickMs; nothing is written when the file cannot be opened.
    // clocks outlives the log.
    explicit EventLoopLog(const QString& path, const Clocks& clocks = realClocks(), int tickMs = 5,
                          QObject* parent = nullptr);
    ~EventLoopLog() override;
    EventLoopLog(const EventLoopLog&) = delete;
    EventLoopLog& operator=(const EventLoopLog&) = delete;

    // The program's log when the environment asks for one (none otherwise), watching the loop of the
    // application's thread and the user's presses given to any of its objects.
    static std::unique_ptr<EventLoopLog> fromEnvironment();

    bool isOpen() const { return m_file.isOpen(); }
    // Watches the user's presses given to the application's objects (an event filter on it).
    void watchInput();

    // A turn of the loop: the time since the last one is a wait (the timer calls it; tests too).
    void turn();
    // The user's press on an object: a new command begins, unless the loop has not turned since the
    // last one began (the same press going from the window to the widget under it): the first widget
    // it reaches names the command.
    void pressed(const QObject* receiver);
    // The program's start is command 0, "start-up", up to the first press: its longest wait and the
    // long work it ran are written as any command's are.
    void beginStartUp();
    // Long work showed its progress window under the title during the command.
    void longWorkShown(const QString& title);
    // A long work window says the caption: what its work has done by now.
    void progressShown(const QString& caption);
    // Writes the command that runs, if it is worth it (the log's end does too).
    void endCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command {
        int number = 0;
        qint64 startNs = 0;
        QString name;
        qint64 longestNs = 0;
        qint64 longestCpuNs = 0;
        qint64 longestAtNs = 0;
        qint64 busiestCpuNs = 0; // the most of the thread's own time in one wait
        qint64 busiestNs = 0;    // that wait
        int stalls = 0;
        QStringList longWork;
        bool namedByWidget = false;
        bool open = false;
    };
    void write(const QString& line);
    static QString nameOf(const QObject* receiver);
    static QString seconds(qint64 ns);
    static QString milliseconds(qint64 ns);

    const Clocks& m_clocks;
    qint64 m_originNs = 0;
    QFile m_file;
    QTimer m_timer;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_turns = 0;
    qint64 m_turnsAtCommand = -1;
    Command m_command;
    int m_commands = 0;
};

} // namespace zamo::ui
