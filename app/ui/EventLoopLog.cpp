/*
 * Measures the event loop by the gaps between the ticks of a timer that runs on it: turn() takes
 * each gap as a wait, writes it when it is long and adds it to the command that is open. An event
 * filter on the application hands presses to pressed(), which closes that command and opens the
 * next, and shown long work windows to longWorkShown() and progressShown(). The methods share one
 * command, the last tick's two clock readings and a count of turns, which tells a new press from
 * one still being passed on.
 */
#include "ui/EventLoopLog.h"

#include "ui/LongWorkWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTextStream>
#include <QWidget>

#include <chrono>
#include <ctime>

namespace zamo::ui {

namespace {

class SystemClocks final : public EventLoopLog::Clocks {
public:
    qint64 now() const override
    {
        return qint64(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
    qint64 threadCpu() const override
    {
        // This clock belongs to the calling thread, so it has to be read on the thread whose loop
        // is measured.
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec);
    }
};

} // namespace

const EventLoopLog::Clocks& EventLoopLog::realClocks()
{
    static const SystemClocks clocks;
    return clocks;
}

EventLoopLog::EventLoopLog(const QString& path, const Clocks& clocks, int tickMs, QObject* parent)
    : QObject(parent), m_clocks(clocks), m_file(path)
{
    // The readings come before the file is opened, so the first wait includes the opening. When
    // that fails the timer never starts, and write() drops whatever the other methods send it.
    m_originNs = m_clocks.now();
    m_lastNs = m_originNs;
    m_lastCpuNs = m_clocks.threadCpu();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    write(QStringLiteral("# event loop of the user interface from %1: waits over %2 ms, and each command's longest "
                         "wait (cpu: the thread's own processor time in it)")
              .arg(QDateTime::currentDateTime().toString(Qt::ISODate), milliseconds(kStallNs)));
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
    m_timer.start();
}

EventLoopLog::~EventLoopLog()
{
    if (!m_file.isOpen()) return;
    // The last turn comes before the command is closed, so that the time since the last tick still
    // counts in its longest wait; it also sets m_lastNs, from which the end line is timed.
    turn();
    endCommand();
    write(QStringLiteral("# end at %1 s").arg(seconds(m_lastNs - m_originNs)));
}

std::unique_ptr<EventLoopLog> EventLoopLog::fromEnvironment()
{
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty()) return nullptr;
    auto log = std::make_unique<EventLoopLog>(path);
    if (!log->isOpen()) {
        qWarning("%s: cannot write %s", kVariable, qPrintable(path));
        return nullptr;
    }
    log->watchInput();
    log->beginStartUp();
    return log;
}

void EventLoopLog::watchInput()
{
    // The filter needs the application object to exist already; without one no press and no long
    // work window is seen.
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

void EventLoopLog::turn()
{
    const qint64 now = m_clocks.now();
    const qint64 cpu = m_clocks.threadCpu();
    const qint64 wait = now - m_lastNs;
    const qint64 cpuInWait = cpu - m_lastCpuNs;
    // A wait is dated by the tick it began at: ticks at 1.000 s and 1.734 s give 734 ms at 1.000
    // s. Since a press does not move m_lastNs, a command's first wait starts at the tick before
    // the press. Of equal waits the first is kept.
    if (m_command.open && wait > m_command.longestNs) {
        m_command.longestNs = wait;
        m_command.longestCpuNs = cpuInWait;
        m_command.longestAtNs = m_lastNs;
    }
    // The wait with the most of the thread's own work, which need not be the longest on a busy machine.
    if (m_command.open && cpuInWait > m_command.busiestCpuNs) {
        m_command.busiestCpuNs = cpuInWait;
        m_command.busiestNs = wait;
    }
    // An idle loop gives waits of about one tick, far below this bound. A line with command 0
    // belongs to the start-up or to no open command.
    if (wait > kStallNs) {
        if (m_command.open) ++m_command.stalls;
        write(QStringLiteral("wait at %1 s: %2 ms, cpu %3 ms, command %4")
                  .arg(seconds(m_lastNs - m_originNs), milliseconds(wait), milliseconds(cpuInWait))
                  .arg(m_command.open ? m_command.number : 0));
    }
    m_lastNs = now;
    m_lastCpuNs = cpu;
    ++m_turns;
}

void EventLoopLog::pressed(const QObject* receiver)
{
    const bool widget = qobject_cast<const QWidget*>(receiver) != nullptr;
    if (m_command.open && m_turns == m_turnsAtCommand) {
        // The press goes from the window to the widget under it, then to the widgets around it that
        // pass it on: the first widget to take it names the command.
        if (!m_command.namedByWidget) m_command.name = nameOf(receiver);
        m_command.namedByWidget = m_command.namedByWidget || widget;
        return;
    }
    // Has to come before m_command is replaced, as it writes the line of the command the press
    // ends.
    endCommand();
    m_command = Command{};
    m_command.number = ++m_commands;
    m_command.startNs = m_clocks.now();
    m_command.name = nameOf(receiver);
    m_command.namedByWidget = widget;
    m_command.open = true;
    m_turnsAtCommand = m_turns;
}

void EventLoopLog::beginStartUp()
{
    endCommand();
    m_command = Command{};
    m_command.startNs = m_clocks.now();
    m_command.name = QStringLiteral("start-up");
    m_command.namedByWidget = true; // the first press begins a command of its own
    m_command.open = true;
    // No press began it: the first one, whenever it comes, ends it.
    m_turnsAtCommand = m_turns - 1;
}

void EventLoopLog::longWorkShown(const QString& title)
{
    if (m_command.open) m_command.longWork << title;
}

void EventLoopLog::progressShown(const QString& caption)
{
    QString line = caption;
    line.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    // Both values go in with one arg call, so a percent sign and digit within the caption is not
    // taken for a place to fill.
    write(QStringLiteral("progress at %1 s: %2").arg(seconds(m_clocks.now() - m_originNs), line));
}

void EventLoopLog::endCommand()
{
    if (!m_command.open) return;
    // Closed before anything is written, so that a second call finds nothing to do; the fields
    // stay readable through c.
    m_command.open = false;
    const Command& c = m_command;
    if (c.longestNs < kNotedNs && c.longWork.isEmpty()) return;
    QString line = QStringLiteral("command %1 at %2 s \"%3\": longest_wait_ms=%4 cpu_ms=%5 at_s=%6 waits_over_200ms=%7")
                       .arg(c.number)
                       .arg(seconds(c.startNs - m_originNs), c.name, milliseconds(c.longestNs),
                            milliseconds(c.longestCpuNs), seconds(c.longestAtNs - m_originNs))
                       .arg(c.stalls);
    line +=
        QStringLiteral(" most_cpu_ms=%1 in_wait_ms=%2").arg(milliseconds(c.busiestCpuNs), milliseconds(c.busiestNs));
    if (!c.longWork.isEmpty()) line += QStringLiteral(" long_work=\"%1\"").arg(c.longWork.join(QStringLiteral("; ")));
    write(line);
}

// On the application object the filter sees an event before its receiver does. It only watches:
// the base class returns false, and the event goes on its way. A held key's repeats and the second
// press of a double click count as presses too.
bool EventLoopLog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: pressed(watched); break;
    case QEvent::Show:
        if (auto* window = qobject_cast<LongWorkWindow*>(watched)) {
            longWorkShown(window->windowTitle());
            // Its counts from now on, for how often they move.
            progressShown(window->caption());
            // A window shown again would otherwise be connected twice and log each change twice;
            // Qt can check this only for a member function, not for a lambda.
            connect(window, &LongWorkWindow::captionChanged, this, &EventLoopLog::progressShown, Qt::UniqueConnection);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void EventLoopLog::write(const QString& line)
{
    if (!m_file.isOpen()) return;
    QTextStream out(&m_file);
    out << line << '\n';
    // Two buffers to empty, the stream's into the file object and the file object's to the system,
    // so that the lines written so far survive if the process is killed.
    out.flush();
    m_file.flush();
}

QString EventLoopLog::nameOf(const QObject* receiver)
{
    auto named = [](const QObject* o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    };
    if (!receiver) return {};
    // A widget's window, not the owner a dialog has as its parent.
    const QObject* top = receiver;
    // A button in a dialog owned by the main window gives "cmdOK (frmVerifyList)", where following
    // the parents would end at the main window. An object that is its own top is named alone.
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        top = widget->window();
    else
        while (top->parent()) top = top->parent();
    return top == receiver ? named(receiver) : named(receiver) + QStringLiteral(" (") + named(top) + QLatin1Char(')');
}

QString EventLoopLog::seconds(qint64 ns)
{
    return QString::number(double(ns) / 1e9, 'f', 3);
}

QString EventLoopLog::milliseconds(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

} // namespace zamo::ui
