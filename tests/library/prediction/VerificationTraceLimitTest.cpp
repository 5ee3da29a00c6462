/*
 * Checks the event trace that a verification writes to a file: how it ends when it reaches a byte
 * limit, and the exact text of its lines. Overlapping deletes the old trace and builds a small
 * network; verifyDays then replays its days on one engine, and the tests read the file back. A run
 * without a lowered limit serves as the reference, and runs with a lower one must give the same
 * results and the same first lines. The limit has to be set on an engine before its first run.
 */
#include "VerFunctionsInternals.h"
#include "VerificationNetwork.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zam;
using namespace vnet;

namespace {

const QString kTrace = QStringLiteral("Analysis.DAT");

// One site with one controller (limit 20) whose events overlap: eight events a day, four of them at
// once, so the run records flow violations; the events of the second day repeat the first's.
struct Overlapping {
    Overlapping()
    {
        // Deletes what an earlier run left, so that the lines read later come from this run alone.
        QFile::remove(ProgramFolder::file(kTrace));
        net.site(1, 1, QStringLiteral("Site"), 100);
        controller = net.controller(7, 1, 3, QStringLiteral("Front lawn"), 20.0f);
        qint32 id = 1;
        // Starts are 10 * (k % 4) + k minutes after six: k = 5 gives 6:15, while the 30-minute
        // events of 6:00, 6:04 and 6:11 still run. Four flows of 6 make 24, above the limit of 20.
        // IDs run on over both days, from 1 to 16.
        for (int d = 0; d < 2; ++d)
            for (int k = 0; k < 8; ++k) net.event(controller, id++, at(d, 6, 10 * (k % 4) + k), 1800, 6, k + 1);
    }
    Network net;
    std::shared_ptr<cController> controller;
};

qint64 traceSize()
{
    // QFile::size needs no open file and gives 0 when the file does not exist.
    return QFile(ProgramFolder::file(kTrace)).size();
}

} // namespace

TEST(VerificationTraceLimit, belowTheLimit_theWholeTraceIsWrittenAndNoCutLine)
{
    Overlapping n;
    n.net.verifyDays(2);
    const QStringList lines = traceLines(kTrace);
    EXPECT_EQ(lines.size(), 32); // 16 events, each added and expired
    for (const auto& l : lines) EXPECT_FALSE(l.startsWith(QStringLiteral("[Trace cut]"))) << l.toStdString();
}

TEST(VerificationTraceLimit, atTheLimit_theTraceEndsWithACutLine_andTheResultsStayTheSame)
{
    Overlapping whole;
    const QStringList wholeLists = whole.net.verifyDays(2);
    // Read now, because each Overlapping built in the loop below deletes this file.
    const QStringList wholeLines = traceLines(kTrace);
    ASSERT_EQ(wholeLines.size(), 32);

    // Limits that cut within the first day's lines, exactly after a line, and within the second
    // day (the trace of one engine runs on from call to call).
    auto bytesOf = [&](int lineCount) {
        // Counts UTF-8 bytes, not characters, plus one for each newline, since the limit is in
        // bytes.
        qint64 n = 0;
        for (int i = 0; i < lineCount; ++i) n += wholeLines[i].toUtf8().size() + 1;
        return n;
    };
    const qint64 fiveLines = bytesOf(5);
    // A line is kept only if it fits whole, newline included: ten bytes more than five lines still
    // keep five, one byte less keeps four, and a limit of 1 keeps none. Of the 20 lines in the
    // last case, four belong to the second day.
    const struct Case {
        qint64 limit;
        int keptLines;
    } cases[] = {
        {fiveLines + 10, 5},   {fiveLines, 5}, {fiveLines - 1, 4}, {1, 0},
        {bytesOf(20) + 3, 20}, // the first day wrote 16 lines
    };
    for (const auto& c : cases) {
        Overlapping cut;
        VerFunctionsInternals::setAnalysisLimit(cut.net.engine, c.limit);
        EXPECT_EQ(cut.net.verifyDays(2), wholeLists) << c.limit;
        const QStringList lines = traceLines(kTrace);
        // One more than the kept lines, for the cut line. A wrong count must end the test here, as
        // last() below needs a list that is not empty.
        ASSERT_EQ(lines.size(), c.keptLines + 1) << c.limit;
        EXPECT_EQ(lines.mid(0, c.keptLines), wholeLines.mid(0, c.keptLines)) << c.limit;
        EXPECT_TRUE(
            lines.last().startsWith(QStringLiteral("[Trace cut] The event trace stops here: it reached its limit of ") +
                                    QString::number(c.limit) + QStringLiteral(" bytes.")))
            << lines.last().toStdString();
        // The cut line and its newline come on top of the limit, so they are taken off before
        // comparing.
        EXPECT_LE(traceSize() - (lines.last().toUtf8().size() + 1), c.limit) << c.limit;
        // Nothing more is written once the trace was cut.
        QString list;
        EXPECT_EQ(cut.net.verify(day(0), list), cVerFunctions::vrDone);
        EXPECT_EQ(traceLines(kTrace), lines) << c.limit;
    }
}

TEST(VerificationTraceLimit, theLimitIsOneGibibyte)
{
    EXPECT_EQ(cVerFunctions::kAnalysisLimit, qint64(1) << 30);
}

TEST(VerificationTraceLimit, traceLines_writeNegativeAndLargeNumbersAsTheyAre)
{
    QFile::remove(ProgramFolder::file(kTrace));
    Network net;
    net.site(1, 1, QStringLiteral("Site"), 100);
    auto c = net.controller(7, 1, 3, QStringLiteral("Ünter Lawn"), 20.0f);
    // After the start come the length in seconds, the flow and the station: 60 puts the expiry at
    // 6:01, and 3 and -3 appear as q and StationID.
    net.event(c, -55, at(0, 6, 0), 60, 3, -3);
    net.event(c, 2147483647, at(0, 7, 0), 60, 0, 0);
    QString list;
    ASSERT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    const QString six = Regional::toText(at(0, 6, 0)), seven = Regional::toText(at(0, 7, 0));
    const QStringList expected{
        QStringLiteral("[Adding Event] @ (%1) -55, StationID = -3 : q = 3 : Ctlr Desc = Ünter Lawn").arg(six),
        QStringLiteral("[Expiring Event] @ (%1) -55, StationID = -3 : q = 3 : Ctlr Desc = Ünter Lawn")
            .arg(Regional::toText(at(0, 6, 1))),
        QStringLiteral("[Adding Event] @ (%1) 2147483647, StationID = 0 : q = 0 : Ctlr Desc = Ünter Lawn").arg(seven),
        QStringLiteral("[Expiring Event] @ (%1) 2147483647, StationID = 0 : q = 0 : Ctlr Desc = Ünter Lawn")
            .arg(Regional::toText(at(0, 7, 1))),
    };
    EXPECT_EQ(traceLines(kTrace), expected);
}

TEST(VerificationTraceLimit, traceLines_writeNumbersOfEveryWidth)
{
    // IDs, stations and flows of one to ten digits, around each step of two digits, and the
    // extremes of 32 bits: written as QString::number writes them.
    QFile::remove(ProgramFolder::file(kTrace));
    Network net;
    net.site(1, 1, QStringLiteral("Site"), 1000000);
    auto c = net.controller(7, 1, 3, QStringLiteral("Lawn"), 1000000.0f);
    const qint32 numbers[] = {
        0,      1,       9,        10,        99, 100, 101,  999,      1000,       99999,
        100000, 1234567, 98765432, 999999999, -1, -10, -100, -1000000, 2147483647, -2147483647 - 1};
    // Holds minutes after midnight, in steps of 2: each event of 60 seconds ends before the next
    // starts, so the lines follow the order of numbers.
    int hour = 0;
    for (const qint32 n : numbers) {
        // Negative values and those from 1000000 up get a flow of 5, which keeps each flow below
        // the 1000000 given to site and controller.
        const qint32 flow = n >= 0 && n < 1000000 ? n : 5;
        net.event(c, n, at(0, hour / 60, hour % 60), 60, flow, -n / 3);
        hour += 2;
    }
    QString list;
    ASSERT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    QStringList lines = traceLines(kTrace);
    // Leaves one line per event, so that lines[i] belongs to numbers[i].
    lines.removeIf([](const QString& l) { return !l.startsWith(QStringLiteral("[Adding")); });
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(numbers)));
    for (size_t i = 0; i < std::size(numbers); ++i) {
        const qint32 n = numbers[i];
        const qint32 flow = n >= 0 && n < 1000000 ? n : 5;
        // The bracket and space in front fix where the ID starts, so a lost sign or an extra digit
        // fails although only the end of the line is compared.
        const QString tail = QStringLiteral(") %1, StationID = %2 : q = %3 : Ctlr Desc = Lawn")
                                 .arg(QString::number(n), QString::number(-n / 3), QString::number(flow));
        EXPECT_TRUE(lines[static_cast<qsizetype>(i)].endsWith(tail)) << lines[static_cast<qsizetype>(i)].toStdString();
    }
}
