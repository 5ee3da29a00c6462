/*
 * Runs the verification on small networks and checks its boundary cases: how event times fall on
 * whole minutes, when flow and non-water violations open and close, and what the trace files
 * receive. Most tests build a site with one controller, add events or windows, call verify for a
 * day, then read the violation list, the result code or the traces. Events and recorded violations
 * stay with the network between calls, so a second verify on the same network builds on the first.
 */
#include "TestFiles.h"
#include "VerificationNetwork.h"

#include "zamplatform/ZamError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zam;
using namespace vnet;

namespace {

// One site (limit 100) with one controller (limit 20).
struct OneController {
    // Runs anew for each case of a loop, so the trace lines a test reads come from its own engine.
    // The controller has ID 7 but number 3, which is why rows carry 7 beside the text "(3) Front
    // lawn".
    OneController(float controllerLimit = 20.0f, qint32 siteLimit = 100)
    {
        // No trace of an earlier test's engine.
        QFile::remove(ProgramFolder::file(QStringLiteral("Analysis.DAT")));
        QFile::remove(ProgramFolder::file(QStringLiteral("Benchmark.DBG")));
        site = net.site(1, 1, QStringLiteral("Site"), siteLimit);
        controller = net.controller(7, 1, 3, QStringLiteral("Front lawn"), controllerLimit);
    }
    Network net;
    std::shared_ptr<cSite> site;
    std::shared_ptr<cController> controller;
};

// Minute 1440 gives midnight of the next day, the form in which an event cut off by the window's
// end is traced.
QString minuteText(qint64 minute)
{
    return Regional::toText(day(0).addMinutes(minute));
}

QStringList linesStartingWith(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const auto& l : lines)
        if (l.startsWith(prefix)) out << l;
    return out;
}

} // namespace

// Starts are rounded up to a whole minute, while durations are rounded to the nearest minute with
// halves going to even: 150 seconds is 2.5 and gives 2, 90 seconds is 1.5 and also gives 2. A
// duration that rounds to 0 still occupies one minute.
TEST(VerificationEdge, eventStartsAtTheFirstMinuteAtOrAfterItsStart_andRunsItsRoundedMinutes)
{
    const struct Case {
        qint32 startSeconds;
        qint32 durationSeconds;
        qint64 startMinute;
        qint64 endMinute; // 1440: ended by the window's end
    } cases[] = {
        {30, 60, 1, 2}, // 30 seconds after the start: the second simulated minute
        {0, 150, 0, 2}, // 2.5 minutes: 2
        {0, 90, 0, 2},  // 1.5 minutes: 2
        {0, 20, 0, 1},  // 0 minutes: runs one minute
        {600, 0, 10, 11},
        {599, 61, 10, 11}, // 1 minute from 09:59, ends 11:00
        {1439 * 60, 600, 1439, 1440},
    };
    for (const auto& c : cases) {
        OneController n;
        n.net.event(n.controller, 55, day(0).addSeconds(c.startSeconds), c.durationSeconds, 3, 57);
        QString list;
        ASSERT_EQ(n.net.verify(day(0), list), cVerFunctions::vrDone);
        // Read while the engine is still alive, so verify must have its lines in the file by the
        // time it returns.
        const QStringList lines = traceLines(QStringLiteral("Analysis.DAT"));
        const QStringList expected{
            QStringLiteral("[Adding Event] @ (%1) 55, StationID = 57 : q = 3 : Ctlr Desc = Front lawn")
                .arg(minuteText(c.startMinute)),
            QStringLiteral("[Expiring Event] @ (%1) 55, StationID = 57 : q = 3 : Ctlr Desc = Front lawn")
                .arg(minuteText(c.endMinute)),
        };
        EXPECT_EQ(lines, expected) << c.startSeconds << " " << c.durationSeconds;
    }
}

// The end of the window belongs to it when events are selected, hence vrDone and not
// vrAllOutsideWindow, but no minute is simulated there. A flow of 50 against a limit of 1 would
// give a row if the event started.
TEST(VerificationEdge, eventAtTheWindowEnd_isInsideButNeverStarts)
{
    OneController n(1.0f);
    n.net.event(n.controller, 1, day(1), 600, 50);
    QString list;
    EXPECT_EQ(n.net.verify(day(0), list), cVerFunctions::vrDone);
    expectRows(list, {});
    EXPECT_TRUE(linesStartingWith(traceLines(QStringLiteral("Analysis.DAT")), QStringLiteral("[Adding")).isEmpty());
}

TEST(VerificationEdge, noEventAnywhere_resultOneAndNoEventTrace)
{
    OneController n;
    // A violation recorded earlier is still in the list handed out.
    QString type = QStringLiteral("Maximum Flow");
    n.controller->AddViolation("Controller", 7, "Controller", type, at(0, 1, 0), at(0, 1, 5));
    QString list;
    // No events at all counts as done; the result for events outside the window needs at least one
    // event.
    EXPECT_EQ(n.net.verify(day(0), list), cVerFunctions::vrDone);
    expectRows(list, {{"Controller", 7, "(3) Front lawn", at(0, 1, 0), at(0, 1, 5), "Maximum Flow"}});
    EXPECT_TRUE(linesStartingWith(traceLines(QStringLiteral("Analysis.DAT")), QStringLiteral("[Adding")).isEmpty());
}

TEST(VerificationEdge, benchmarkTrace_namesEachStepReached)
{
    // What follows the step's name must be a whole number, with no unit or sign.
    const QRegularExpression ms(QStringLiteral("^\\d+$"));
    const struct Case {
        // The window is 1440 minutes long, so -2000 lies well before it. That case stops once the
        // event array is built, and the steps after it leave no line.
        qint32 eventMinute; // from the window start; -2000: all outside
        qint32 options;
        qint32 result;
        QStringList steps;
    } cases[] = {
        {60,
         0,
         1,
         {"Verify Predicted Starts: ", "Verify Build Simulated Event Array: ", "Verify Invalidate Events: ",
          "Verify Simulate: "}},
        {60,
         cVerFunctions::vfPredictionOnly,
         1,
         {"Verify Predicted Starts: ", "Verify Build Simulated Event Array: ", "Verify Invalidate Events: "}},
        {-2000, 0, 2, {"Verify Predicted Starts: ", "Verify Build Simulated Event Array: "}},
    };
    for (const auto& c : cases) {
        OneController n;
        n.net.event(n.controller, 1, day(0).addMinutes(c.eventMinute), 60, 1);
        QString list;
        EXPECT_EQ(n.net.verify(day(0), list, 24, c.options), c.result);
        const QStringList lines = traceLines(QStringLiteral("Benchmark.DBG"));
        // Must stop the test on a mismatch, because the loop below indexes the expected steps by
        // line number.
        ASSERT_EQ(lines.size(), c.steps.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(lines[i].startsWith(c.steps[i])) << lines[i].toStdString();
            EXPECT_TRUE(ms.match(lines[i].mid(c.steps[i].size())).hasMatch()) << lines[i].toStdString();
        }
    }
    // The engine keeps its files open: a second call adds its lines to the same file.
    OneController n;
    QString list;
    n.net.verify(day(0), list);
    n.net.verify(day(0), list);
    // Both calls reach the four steps even without events, so 8 lines show that the second call
    // added to the file and did not start it again.
    EXPECT_EQ(traceLines(QStringLiteral("Benchmark.DBG")).size(), 8);
}

// The trace files are written afresh in the program folder, but never through a link planted at
// their names (its target is left as it was) and never waiting on a named pipe.
TEST(VerificationEdge, traceFiles_aLinkOrAPipeAtTheirNames_isLeftAlone)
{
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious.txt"));
    ASSERT_NO_FATAL_FAILURE(zamtest::writeFile(victim, "precious\n"));
    // Comes before the link and the pipe are made, since its constructor removes the files at
    // these names.
    OneController n;
    const QString benchmark = ProgramFolder::file(QStringLiteral("Benchmark.DBG"));
    const QString analysis = ProgramFolder::file(QStringLiteral("Analysis.DAT"));
    ASSERT_TRUE(QFile::link(victim, benchmark));
    // Opening a pipe for writing normally blocks until someone reads it, so an engine that waited
    // would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(analysis).constData(), 0600), 0);
    n.net.event(n.controller, 1, day(0).addMinutes(60), 60, 1);
    QString list;
    EXPECT_EQ(n.net.verify(day(0), list), 1);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious\n"));
    EXPECT_TRUE(QFileInfo(benchmark).isSymLink());
    // Takes away the link itself and not its target, so later tests find neither name occupied.
    QFile::remove(benchmark);
    QFile::remove(analysis);
}

// With zero hours the start and end of the window coincide. An event at that instant is inside,
// giving vrDone, yet its flow of 50 against a limit of 1 opens nothing as no minute is run. One
// minute later is already outside, and the list passed in is left as it was.
TEST(VerificationEdge, zeroHours_onlyEventsExactlyAtTheStartCount_andNothingIsSimulated)
{
    {
        OneController n(1.0f);
        n.net.event(n.controller, 1, day(0), 600, 50);
        QString list;
        EXPECT_EQ(n.net.verify(day(0), list, 0), cVerFunctions::vrDone);
        expectRows(list, {});
        EXPECT_FALSE(n.controller->FlowViolation());
    }
    {
        OneController n(1.0f);
        n.net.event(n.controller, 1, day(0).addMinutes(1), 600, 50);
        QString list = QStringLiteral("kept");
        EXPECT_EQ(n.net.verify(day(0), list, 0), cVerFunctions::vrAllOutsideWindow);
        EXPECT_EQ(list, QStringLiteral("kept"));
    }
}

// A violation opens above the limit and closes below it, so a flow equal to the limit changes
// nothing. The flow is 10 at 06:00, 25 at 06:05, 20 at 06:10 and 10 again at 06:20, which closes
// the rows for site and controller.
TEST(VerificationEdge, flowAtTheLimit_neverOpens_andKeepsAnOpenViolationOpen)
{
    OneController n(20.0f, 20);
    n.net.event(n.controller, 1, at(0, 5, 0), 600, 20); // exactly the limit: nothing
    n.net.event(n.controller, 2, at(0, 6, 0), 1800, 10);
    n.net.event(n.controller, 3, at(0, 6, 5), 300, 15);  // 25: opens at 06:05
    n.net.event(n.controller, 4, at(0, 6, 10), 600, 10); // 20 from 06:10: stays open
    QString list;
    n.net.verify(day(0), list);
    expectRows(list, {
                         {"Site", 1, "(1) Site", at(0, 6, 5), at(0, 6, 20), "Maximum Flow"},
                         {"Controller", 7, "(3) Front lawn", at(0, 6, 5), at(0, 6, 20), "Maximum Flow"},
                     });
}

TEST(VerificationEdge, controllerFlowIsRoundedHalfToEven)
{
    // A limit of 20.5 is 20 (so 21 exceeds it); 21.5 is 22 (so 22 does not).
    const struct Case {
        float limit;
        qint32 flow;
        size_t rows;
    } cases[] = {{20.5f, 21, 1}, {21.5f, 22, 0}, {20.5f, 20, 0}};
    // The first case would fail if halves were rounded up (21 is not above 21), the second if they
    // were cut off (22 is above 21).
    for (const auto& c : cases) {
        OneController n(c.limit);
        n.net.event(n.controller, 1, at(0, 6, 0), 600, c.flow);
        QString list;
        n.net.verify(day(0), list);
        EXPECT_EQ(ViolationList::fromXml(list)->size(), c.rows) << c.limit;
    }
}

// Zero switches the check off for site and controller alike; taken as a real limit, it would make
// a flow of 500 a violation.
TEST(VerificationEdge, limitZero_isNoLimit)
{
    OneController n(0.0f, 0);
    n.net.event(n.controller, 1, at(0, 6, 0), 600, 500);
    QString list;
    n.net.verify(day(0), list);
    expectRows(list, {});
    EXPECT_FALSE(n.controller->FlowViolation());
    EXPECT_FALSE(n.site->FlowViolation());
}

// A window is matched by its device type and ID, not by the collection it is found in. The event
// runs inside the first three windows, none of which names controller 7 or site 1. The high limits
// keep flow rows out of the result.
TEST(VerificationEdge, windowsApplyOnlyToTheirOwnDevice)
{
    OneController n(1000.0f, 1000);
    auto other = n.net.controller(8, 1, 4, QStringLiteral("Other"), 1000.0f);
    // Windows for another site and another controller, found in every collection scanned.
    Network::window(n.net.system->NonWaterBlocks(), 1, eLocationType, 2, at(0, 6, 0), at(0, 7, 0));
    Network::window(n.site->NonWaterBlocks(), 2, eControllerType, 8, at(0, 6, 0), at(0, 7, 0));
    Network::window(n.controller->NonWaterBlocks(), 3, eControllerType, 8, at(0, 6, 0), at(0, 7, 0));
    // A window over the whole day while the controller waters nothing: no violation.
    Network::window(other->NonWaterBlocks(), 4, eControllerType, 8, at(0, 0, 0), at(1, 0, 0));
    n.net.event(n.controller, 1, at(0, 6, 10), 600, 1);
    QString list;
    n.net.verify(day(0), list);
    expectRows(list, {});
}

// What counts is whether any event is still running. The events end at 06:10, 06:12 and 06:25, so
// the violation opens with the window at 06:12 and closes at 06:25, well before the window does.
// Ending it with the first event to finish would lose the row.
TEST(VerificationEdge, overlappingEvents_keepTheControllerWateringUntilTheLastEnds)
{
    OneController n(1000.0f, 1000);
    Network::window(n.controller->NonWaterBlocks(), 1, eControllerType, 7, at(0, 6, 12), at(0, 6, 40));
    n.net.event(n.controller, 1, at(0, 6, 0), 600, 1);  // 06:00-06:10
    n.net.event(n.controller, 2, at(0, 6, 5), 1200, 1); // 06:05-06:25
    n.net.event(n.controller, 3, at(0, 6, 8), 240, 1);  // 06:08-06:12
    QString list;
    n.net.verify(day(0), list);
    expectRows(list, {{"Controller", 7, "(3) Front lawn", at(0, 6, 12), at(0, 6, 25), "Non Water Window"}});
    // Each start must be matched by one end, or the controller would seem to be watering in the
    // next run.
    EXPECT_EQ(n.controller->RunningCount(), 0);
}

// The daily repeat does not reach back before the first occurrence, so 01:00 on day 0 is allowed.
// On day 1 the occurrence begun the evening before still holds, and as its last minute 02:00
// counts, the violation ends at 02:01.
TEST(VerificationEdge, windowCrossingMidnight_overTwoDaysOfOneVerification)
{
    OneController n(1000.0f, 1000);
    // Daily from 22:00 to 02:00 the next morning.
    Network::window(n.site->NonWaterBlocks(), 1, eLocationType, 1, at(0, 22, 0), at(1, 2, 0), 1);
    n.net.event(n.controller, 1, at(0, 1, 0), 600, 1);   // before the first occurrence: allowed
    n.net.event(n.controller, 2, at(0, 21, 55), 600, 1); // enters at 22:00
    n.net.event(n.controller, 3, at(0, 12, 0), 600, 1);  // outside
    QString list;
    n.net.verify(day(0), list);
    n.net.event(n.controller, 4, at(1, 1, 58), 600, 1); // leaves after 02:00
    // The first day's row was recorded by the earlier call and is handed out again, so the list
    // ends with both.
    n.net.verify(day(1), list);
    expectRows(list, {
                         {"Controller", 7, "(3) Front lawn", at(0, 22, 0), at(0, 22, 5), "Non Water Window"},
                         {"Controller", 7, "(3) Front lawn", at(1, 1, 58), at(1, 2, 1), "Non Water Window"},
                     });
}

// The window belongs to the site, but the rows name the controllers, one for each that waters in
// it. Every row has its own span, cut by that controller's events: controller 8 stops at 06:05
// while controller 7 goes on to 06:11, past the window's last minute.
TEST(VerificationEdge, oneWindowSharedByControllers_isJudgedForEachOfThem)
{
    OneController n(1000.0f, 1000);
    auto second = n.net.controller(8, 1, 4, QStringLiteral("Back lawn"), 1000.0f);
    auto third = n.net.controller(9, 1, 5, QStringLiteral("Side"), 1000.0f);
    Network::window(n.site->NonWaterBlocks(), 1, eLocationType, 1, at(0, 6, 0), at(0, 6, 10));
    n.net.event(n.controller, 1, at(0, 6, 5), 900, 1); // 06:05-06:20
    n.net.event(second, 2, at(0, 5, 50), 900, 1);      // 05:50-06:05
    n.net.event(third, 3, at(0, 6, 10), 60, 1);        // 06:10-06:11: the window's last minute
    QString list;
    n.net.verify(day(0), list);
    expectRows(list, {
                         {"Controller", 7, "(3) Front lawn", at(0, 6, 5), at(0, 6, 11), "Non Water Window"},
                         {"Controller", 8, "(4) Back lawn", at(0, 6, 0), at(0, 6, 5), "Non Water Window"},
                         {"Controller", 9, "(5) Side", at(0, 6, 10), at(0, 6, 11), "Non Water Window"},
                     });
}

TEST(VerificationEdge, unwritableProgramFolder_changesNothingButTheTraces)
{
    // A program folder that cannot hold files: below a plain file.
    const QByteArray home = qgetenv("ZAMO_HOME");
    const QString blocker = QString::fromUtf8(home) + QStringLiteral("/not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Set before the network is built, so that the program folder is looked up below the plain
    // file, where no folder can be created.
    qputenv("ZAMO_HOME", (blocker + QStringLiteral("/home")).toUtf8());
    OneController n(20.0f, 100);
    n.net.event(n.controller, 1, at(0, 6, 0), 600, 25);
    QString list;
    const qint32 result = n.net.verify(day(0), list);
    // Put back before the checks, so that a failed expectation cannot leave later tests with the
    // unusable folder.
    qputenv("ZAMO_HOME", home);
    QFile::remove(blocker);
    EXPECT_EQ(result, cVerFunctions::vrDone);
    expectRows(list, {{"Controller", 7, "(3) Front lawn", at(0, 6, 0), at(0, 6, 10), "Maximum Flow"}});
}

// The two events overlap from 06:05, when the sum of 4000000000 passes the limit of 2147483647.
// The limits are 0, so the error comes from the adding and not from a limit check.
TEST(VerificationEdge, flowBeyond32Bits_endsTheRunWithOverflow_andLeavesNoFlowBehind)
{
    OneController n(0.0f, 0);
    n.net.event(n.controller, 1, at(0, 6, 0), 600, 2000000000);
    n.net.event(n.controller, 2, at(0, 6, 5), 600, 2000000000);
    QString list = QStringLiteral("kept");
    try {
        n.net.verify(day(0), list);
        FAIL() << "no error";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errOverflow);
    }
    // The list is filled only by a run that completes. The flows and running counts must be back
    // at zero even though the run was broken off with both events under way, or the next verify
    // would start from leftovers.
    EXPECT_EQ(list, QStringLiteral("kept"));
    EXPECT_EQ(n.controller->SimFlow(), 0);
    EXPECT_EQ(n.controller->RunningCount(), 0);
    EXPECT_EQ(n.site->SimFlow(), 0);
    EXPECT_EQ(n.site->RunningCount(), 0);
}
