#include "ui/EventLoopLog.h"

#include "core/TextProvider.h"
#include "ui/LongWorkWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <initializer_list>
#include <thread>

using zamo::ui::EventLoopLog;

namespace {

constexpr qint64 kMs = 1'000'000;

// Clocks the test moves by hand: the time that passes and the thread's processor time.
struct FakeClocks final : EventLoopLog::Clocks {
    qint64 now() const override { return at; }
    qint64 threadCpu() const override { return cpu; }
    qint64 at = 0;
    qint64 cpu = 0;
    // Time passes, the thread working for part of it.
    void pass(qint64 ms, qint64 cpuMs)
    {
        at += ms * kMs;
        cpu += cpuMs * kMs;
    }
};

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1Char('#')); });
    return lines;
}

// A number after "name=" or before " name" in a line; -1 when it has none.
double figure(const QString& line, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(line);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec);
}

struct EventLoopLogTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("loop.log"));

    // A wait between two turns of the loop: its time and the thread's own processor time in it.
    struct Wait {
        qint64 ms;
        qint64 cpuMs;
    };
    // The log's lines after a press of the control named `name` and a turn of the loop after each
    // of `waits`, on clocks the test moves.
    QStringList linesAfterOnePress(const char* name, std::initializer_list<Wait> waits)
    {
        FakeClocks clock;
        QObject control;
        control.setObjectName(QLatin1String(name));
        {
            EventLoopLog log(path, clock, 1000);
            log.pressed(&control);
            for (const Wait& w : waits) {
                clock.pass(w.ms, w.cpuMs);
                log.turn();
            }
        }
        return linesOf(path);
    }
};

} // namespace

TEST_F(EventLoopLogTest, fakeClocks_waitsOver200msAndLongCommandsAreWritten_shortOnesAreNot)
{
    FakeClocks clock;
    QObject mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    QObject button(&mainWindow);
    button.setObjectName(QStringLiteral("cmdVerify"));
    QObject other;
    other.setObjectName(QStringLiteral("tvwTree"));
    {
        EventLoopLog log(path, clock, 1000);
        ASSERT_TRUE(log.isOpen());
        // Command 1: held 300 ms (250 of it the thread's own work), then long work under its window.
        log.pressed(&mainWindow);
        log.pressed(&button); // the same press reaching the widget: renames the command
        clock.pass(5, 1);
        log.turn();
        clock.pass(300, 250);
        log.turn();
        log.longWorkShown(QStringLiteral("Verify"));
        clock.pass(120, 10);
        log.turn();
        // Command 2: short waits only and no long work: not written.
        log.pressed(&other);
        clock.pass(30, 30);
        log.turn();
        // Command 3: a 60 ms wait, written at the log's end.
        log.pressed(&other);
        clock.pass(60, 55);
        log.turn();
    }
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("wait at 0.005 s: 300.0 ms, cpu 250.0 ms, command 1"));
    EXPECT_EQ(lines[1], QStringLiteral("command 1 at 0.000 s \"cmdVerify (frmMain)\": longest_wait_ms=300.0 "
                                       "cpu_ms=250.0 at_s=0.005 waits_over_200ms=1 most_cpu_ms=250.0 "
                                       "in_wait_ms=300.0 long_work=\"Verify\""));
    // The last command is written when the log ends; the earlier ones when the next press comes.
    EXPECT_TRUE(
        lines[2].startsWith(QStringLiteral("command 3 at 0.455 s \"tvwTree\": longest_wait_ms=60.0 cpu_ms=55.0")))
        << lines[2].toStdString();
}

TEST_F(EventLoopLogTest, fakeClocks_lastCommandWrittenAtTheEnd_withItsCpu)
{
    const QStringList lines = linesAfterOnePress("tvwTree", {{60, 55}, {10, 1}});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("command 1 at 0.000 s \"tvwTree\": longest_wait_ms=60.0 cpu_ms=55.0 at_s=0.000 "
                                       "waits_over_200ms=0 most_cpu_ms=55.0 in_wait_ms=60.0"));
}

// On a busy machine the longest wait of a command may be one the thread spent waiting, its own work in
// a shorter one: the command's line gives both.
TEST_F(EventLoopLogTest, fakeClocks_theWaitWithTheMostOwnWork_isWrittenBesideTheLongest)
{
    const QStringList lines =
        linesAfterOnePress("cmdPrint", {{150, 120}, {400, 3}}).filter(QRegularExpression(QStringLiteral("^command ")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("command 1 at 0.000 s \"cmdPrint\": longest_wait_ms=400.0 cpu_ms=3.0 at_s=0.150 "
                                       "waits_over_200ms=1 most_cpu_ms=120.0 in_wait_ms=150.0"));
}

// The start is command 0 up to the first press, which begins command 1 at once (the loop has not
// turned since the start began or has: either way the press is a command of its own).
TEST_F(EventLoopLogTest, fakeClocks_startUpIsCommandZeroUntilTheFirstPress)
{
    FakeClocks clock;
    QObject tree;
    tree.setObjectName(QStringLiteral("tvwTree"));
    {
        EventLoopLog log(path, clock, 1000);
        log.beginStartUp();
        clock.pass(120, 100);
        log.turn();
        log.longWorkShown(QStringLiteral("Opening the Network"));
        clock.pass(250, 20);
        log.turn();
        log.pressed(&tree);
        clock.pass(60, 55);
        log.turn();
    }
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("wait at 0.120 s: 250.0 ms, cpu 20.0 ms, command 0"));
    EXPECT_EQ(lines[1], QStringLiteral("command 0 at 0.000 s \"start-up\": longest_wait_ms=250.0 cpu_ms=20.0 "
                                       "at_s=0.120 waits_over_200ms=1 most_cpu_ms=100.0 in_wait_ms=120.0 "
                                       "long_work=\"Opening the Network\""));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("command 1 at 0.370 s \"tvwTree\": longest_wait_ms=60.0")))
        << lines[2].toStdString();
}

TEST_F(EventLoopLogTest, realLoop_aStallOfWorkAndOneOfSleep_eachWithItsThreadCpu)
{
    QDialog window;
    window.setObjectName(QStringLiteral("frmVerifyList"));
    auto* ok = new QPushButton(&window);
    ok->setObjectName(QStringLiteral("cmdOK"));
    {
        EventLoopLog log(path);
        log.watchInput();
        // A press reaches the button: it begins a command; the loop is then held twice.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(ok, &press);
        QEventLoop loop;
        QTimer::singleShot(20, &loop, [] {
            // 250 ms of the thread's own work.
            const qint64 until = threadCpuNs() + 250 * kMs;
            while (threadCpuNs() < until) {}
        });
        QTimer::singleShot(60, &loop, [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QStringList lines = linesOf(path);
    QStringList waits = lines.filter(QStringLiteral("wait at"));
    ASSERT_EQ(waits.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    const double workMs = figure(waits[0], QStringLiteral(": ([0-9.]+) ms,"));
    const double workCpuMs = figure(waits[0], QStringLiteral("cpu ([0-9.]+) ms"));
    EXPECT_GE(workMs, 250.0);
    EXPECT_GE(workCpuMs, 250.0);
    EXPECT_LE(workCpuMs, workMs);
    const double sleepMs = figure(waits[1], QStringLiteral(": ([0-9.]+) ms,"));
    const double sleepCpuMs = figure(waits[1], QStringLiteral("cpu ([0-9.]+) ms"));
    EXPECT_GE(sleepMs, 250.0);
    EXPECT_LT(sleepCpuMs, sleepMs / 2);
    EXPECT_TRUE(waits[0].endsWith(QStringLiteral("command 1")));
    const QStringList commands = lines.filter(QStringLiteral("command 1 at"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_TRUE(commands[0].contains(QStringLiteral("\"cmdOK (frmVerifyList)\"")));
    EXPECT_EQ(figure(commands[0], QStringLiteral("waits_over_200ms=([0-9]+)")), 2.0);
    EXPECT_GE(figure(commands[0], QStringLiteral("longest_wait_ms=([0-9.]+)")), 250.0);
}

TEST_F(EventLoopLogTest, longWorkWindowShown_itsTitleIsTheCommandsLongWork)
{
    const zamo::MapTextProvider texts(QHash<int, QString>{{125, QStringLiteral("&Cancel")}});
    zamo::ui::WindowLongWork runner(texts);
    runner.setShowAfter(0);
    QObject tree;
    tree.setObjectName(QStringLiteral("tvwTree"));
    {
        EventLoopLog log(path);
        log.watchInput();
        log.pressed(&tree);
        runner.run({QStringLiteral("Update Overview"), {QStringLiteral("Predicting")}, zamo::Cancel::Allowed},
                   [](zam::WorkProgress&) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    }
    // A loaded machine may add a line for a long wait of its own; the command's line is the one read.
    const QStringList lines = linesOf(path).filter(QRegularExpression(QStringLiteral("^command ")));
    ASSERT_EQ(lines.size(), 1) << linesOf(path).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("command 1 at ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("long_work=\"Update Overview\""))) << lines[0].toStdString();
}

// The window's counts are written as it shows them: the one it opens with and each change, so that how
// long a count stands still can be read from the log.
TEST_F(EventLoopLogTest, longWorkWindowShown_eachCountItShowsIsWritten)
{
    const zamo::MapTextProvider texts(QHash<int, QString>{{125, QStringLiteral("&Cancel")}});
    zamo::ui::WindowLongWork runner(texts);
    runner.setShowAfter(0);
    runner.setRefreshEvery(10);
    {
        EventLoopLog log(path);
        log.watchInput();
        runner.run({QStringLiteral("Update Overview"), {QStringLiteral("Reading: %1 of %2")}, zamo::Cancel::Allowed},
                   [](zam::WorkProgress& progress) {
                       progress.setStage(0, 3);
                       for (int done = 1; done <= 3; ++done) {
                           std::this_thread::sleep_for(std::chrono::milliseconds(150));
                           progress.setDone(done);
                       }
                       std::this_thread::sleep_for(std::chrono::milliseconds(150));
                   });
    }
    const QStringList lines = linesOf(path).filter(QRegularExpression(QStringLiteral("^progress at [0-9.]+ s: ")));
    QStringList captions;
    for (const QString& line : lines) captions << line.section(QStringLiteral(" s: "), 1);
    // Before the work names its total the window may say "0 of 0", then "0 of 3".
    captions.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Reading: 0 of")); });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Reading: 1 of 3"), QStringLiteral("Reading: 2 of 3"),
                                     QStringLiteral("Reading: 3 of 3")}))
        << linesOf(path).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EventLoopLogTest, noVariable_noLog)
{
    qunsetenv(EventLoopLog::kVariable);
    EXPECT_EQ(EventLoopLog::fromEnvironment(), nullptr);
    qputenv(EventLoopLog::kVariable, path.toUtf8());
    {
        const auto log = EventLoopLog::fromEnvironment();
        ASSERT_NE(log, nullptr);
    }
    qunsetenv(EventLoopLog::kVariable);
    EXPECT_TRUE(QFile::exists(path));
}
