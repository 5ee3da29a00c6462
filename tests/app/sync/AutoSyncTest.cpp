// The automatic synchronization on a pinned clock: the due rule, the notice, the log lines, the
// stamps, a failed history and the synchronization itself against the simulated site interface; and
// the history of the day with its Detail file.

#include "SyncRunSupport.h"

#include "sync/AutoSync.h"
#include "sync/HistoryMgr.h"
#include "sync/SyncServices.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cEvent.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zamtest;
using BoxAnswer = zamo::MessageBoxes::Answer;

namespace {

// A time on the one fixed day these tests use, so that the start time and the current time differ
// only in hours, minutes and seconds.
zam::DateTime at(int h, int m, int s = 0)
{
    return zam::DateTime::fromParts(2026, 3, 5, h, m, s);
}

// One question to the due rule: the period code, the start time, the current time and the expected
// answer.
struct DueCase {
    int period;
    int startH, startM;
    int h, m, s;
    bool due;
};

// The period is a code, not a number of hours: with a start at 0:00, period 3 is due at 4:00 and
// not at 3:00, and period 5 is due 8 and 16 hours after its start but not 4. Period 0 is not due
// even at the start time. Seconds do not count within a due minute, so 7:00:45 is due and 7:01:05
// is not. Times before the start are not due either, midnight included.
TEST(AutoSyncDue, byPeriodAndStart)
{
    const std::vector<DueCase> cases = {
        {1, 6, 0, 6, 0, 0, true},    {1, 6, 0, 7, 0, 0, true},    {1, 6, 0, 23, 0, 0, true},
        {1, 6, 0, 5, 59, 0, false},  {1, 6, 0, 0, 0, 0, false},   {1, 6, 0, 7, 0, 45, true},
        {1, 6, 0, 7, 1, 5, false},   {7, 6, 30, 6, 30, 0, true},  {7, 6, 30, 18, 30, 0, false},
        {5, 6, 30, 14, 30, 0, true}, {5, 6, 30, 22, 30, 0, true}, {5, 6, 30, 10, 30, 0, false},
        {0, 6, 0, 6, 0, 0, false},   {9, 6, 0, 6, 0, 0, true},    {9, 6, 0, 7, 0, 0, false},
        {3, 0, 0, 4, 0, 0, true},    {3, 0, 0, 3, 0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(zamo::AutoSync::isDue(at(c.h, c.m, c.s), at(c.startH, c.startM), c.period), c.due)
            << "period " << c.period << " start " << c.startH << ":" << c.startM << " at " << c.h << ":" << c.m << ":"
            << c.s;
}

// The English name is part of the log's stem, as in "March_2026".
TEST(AutoSyncDue, englishMonthNames)
{
    EXPECT_EQ(zamo::AutoSync::GetEnglishMonthName(zam::DateTime::fromParts(2026, 3, 1)), QStringLiteral("March"));
    EXPECT_EQ(zamo::AutoSync::GetEnglishMonthName(zam::DateTime::fromParts(2026, 12, 1)), QStringLiteral("December"));
}

// The automatic synchronization's stamps and monthly log lines ("stem|text"), kept in memory.
struct RecordedMarks final : zamo::AutoSyncRecords {
    // Keeps one entry for each call, so the size of the list tells how often stamps were written.
    void writeStamps(zam::DateTime t, zam::DateTime d) override { stamps.emplace_back(t, d); }
    void log(const QString& stem, const QString& text) override { lines << stem + QStringLiteral("|") + text; }
    std::vector<std::pair<zam::DateTime, zam::DateTime>> stamps;
    QStringList lines;
};

// The fixture is itself the day's history handed to `AutoSync`, which lets a test count the calls
// and make them fail. `SetUp` builds one site with one controller due each hour from 6:00; a test
// then calls `check` with a time and reads the stamps, the log lines and the transfers.
class AutoSyncTest : public SyncRunFixture, private zamo::DayHistory {
protected:
    void SetUp() override
    {
        SyncRunFixture::SetUp();
        // A skip in the base set-up only leaves that function, so it has to be asked about here
        // before going on with what the base may not have built.
        if (IsSkipped()) return;
        vosk = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
        addStations(*vosk, 100, 2);
        // Period 1 from 6:00 makes each full hour from then on due, as the table above shows for
        // 7:00 and 23:00.
        services.system->setSyncPeriod(1);
        services.system->setSyncStartTime(zam::DateTime::fromTimeOfDay(6, 0));
        autoSync = std::make_unique<zamo::AutoSync>(zamo::autoSyncPortsOf(services), *mgr, *commands);
        // The base class is private, so the conversion to `DayHistory` is possible only from
        // inside the class.
        autoSync->setHistory(*this);
        autoSync->setRecords(marks);
    }
    // Sets the clock first, because the check takes its time from there. Each call starts with the
    // flag the test passes, so nothing carries over from an earlier check.
    void check(zam::DateTime when, bool showNotice = false)
    {
        clock->set(when);
        bool notice = showNotice;
        autoSync->AutoSyncCheck(notice);
    }

    // The day's history: counted, and failing when the test says so.
    void SaveHistory() override
    {
        // Counted before the error is raised, so a failed attempt counts as well.
        ++histories;
        if (historyFails) zam::raise(53, QStringLiteral("HistoryMgr"), QStringLiteral("Error in Saving History: x"));
    }

    std::unique_ptr<zamo::AutoSync> autoSync;
    std::shared_ptr<zam::cController> vosk;
    int histories = 0;
    bool historyFails = false;
    RecordedMarks marks;
    // Short names for the two lists in `marks`. As references they must be declared after it.
    std::vector<std::pair<zam::DateTime, zam::DateTime>>& dbStamps = marks.stamps;
    QStringList& autoLog = marks.lines;
};

TEST_F(AutoSyncTest, aDueMinute_stampsLogsKeepsHistoryAndSynchronizesTheSystem)
{
    if (IsSkipped()) return;
    // Eight hours after the start and 12 seconds into the minute, so still due.
    check(zam::DateTime::fromParts(2026, 3, 5, 14, 0, 12));
    EXPECT_EQ(histories, 1);
    ASSERT_EQ(dbStamps.size(), 1u);
    // Compared as text, which leaves the date out; the date is checked on its own in the next
    // line.
    EXPECT_EQ(zam::Regional::longTime(services.system->LastSyncTime()), zam::Regional::longTime(at(14, 0, 12)));
    EXPECT_EQ(services.system->LastSyncDate(), zam::DateTime::fromParts(2026, 3, 5));
    ASSERT_EQ(autoLog.size(), 1);
    EXPECT_TRUE(autoLog[0].startsWith(QStringLiteral("March_2026| *** Performing System Sync @ ")));
    EXPECT_TRUE(autoLog[0].endsWith(QStringLiteral(" ***")));
    EXPECT_EQ(windows.statusCalls.size(), 1u);
    // 2 is the number the controller was given in `SetUp`.
    EXPECT_EQ(transfers(2), 1);
    EXPECT_TRUE(log->lines().first().startsWith(QStringLiteral("Entering AutoSyncCheck: ")));
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
}

TEST_F(AutoSyncTest, aMinuteNotDue_onlyWritesTheCommunicationLogLine)
{
    if (IsSkipped()) return;
    // One minute past a due hour: the check is noted in the communication log, and that one line
    // is all it leaves.
    check(zam::DateTime::fromParts(2026, 3, 5, 14, 1, 5));
    EXPECT_EQ(histories, 0);
    EXPECT_TRUE(dbStamps.empty());
    EXPECT_TRUE(autoLog.isEmpty());
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(log->lines().size(), 1);
}

TEST_F(AutoSyncTest, cancellingTheNotice_logsItAndChangesNothing)
{
    if (IsSkipped()) return;
    // 0 is the answer of a user who cancels. The notice comes before everything else, so neither
    // history nor stamps may exist afterwards, just the line about the cancelling.
    windows.autoSyncAnswer = 0;
    check(at(7, 0));
    EXPECT_EQ(histories, 0);
    EXPECT_TRUE(dbStamps.empty());
    ASSERT_EQ(autoLog.size(), 1);
    EXPECT_TRUE(autoLog[0].startsWith(QStringLiteral("March_2026|AutoSync was cancelled by user @ ")));
    EXPECT_EQ(windows.dialogsShown, 0);
}

TEST_F(AutoSyncTest, theFirstHomeDisplayAtADueMinute_tellsOfMissedSynchronizations)
{
    if (IsSkipped()) return;
    // Cancelling the notice ends the check right after the message under test, so no
    // synchronization follows.
    windows.autoSyncAnswer = 0;
    // Text 796 is expected because the flag is set at a due minute; the other tests leave the flag
    // off.
    boxes->expectBox(BoxKind::Standard, 796, BoxAnswer::Ok);
    check(at(6, 0), true);
}

TEST_F(AutoSyncTest, aFailedHistory_isLogged_andTheSynchronizationStillRuns)
{
    if (IsSkipped()) return;
    historyFails = true;
    check(at(9, 0));
    // The order of the lines shows the order of the work: the history is tried first, its failure
    // is logged, and the synchronization follows regardless.
    ASSERT_EQ(autoLog.size(), 2);
    EXPECT_TRUE(autoLog[0].contains(QStringLiteral("History not saved")));
    EXPECT_TRUE(autoLog[1].contains(QStringLiteral("Performing System Sync")));
    EXPECT_EQ(transfers(2), 1);
}

TEST_F(AutoSyncTest, aSystemWithoutSites_saysSo_andStampsNothing)
{
    if (IsSkipped()) return;
    services.system->Sites()->clear();
    boxes->expectBox(BoxKind::Standard, 795, BoxAnswer::Ok);
    check(at(9, 0));
    // The history is saved before the sites are looked at, so it runs even here, while the stamps
    // are left alone because nothing was synchronized.
    EXPECT_EQ(histories, 1);
    EXPECT_TRUE(dbStamps.empty());
    EXPECT_EQ(windows.dialogsShown, 0);
}

// ---- history and Detail file ----------------------------------------------------------------------

// The history needs no line: the network and the program's English texts only.
class HistoryTest : public ::testing::Test, public CompileFixture {
protected:
    void SetUp() override
    {
        // The program's real texts in language 0, shared with the services, so that the tests and
        // the code under test look up the same wording.
        programTexts = zamo::createTextProvider(0);
        services.texts = programTexts;
        services.system->setSystemName(QStringLiteral("Valley Farm"));
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        ASSERT_TRUE(home.isValid());
        // Sends the program's folder to a temporary one, so the Detail files land there. This has
        // to happen before a test asks for a path.
        qputenv("ZAMO_HOME", home.path().toLocal8Bit());
        clock->set(zam::DateTime::fromParts(2026, 3, 5, 5, 0));
    }

    void TearDown() override
    {
        qputenv("ZAMO_HOME", previousHome); // the folder of this test goes with it
    }
    // Expected lines are put together from the program's own texts, so the tests fix the order of
    // the parts and the values between them, not the wording.
    QString T(int n) const { return programTexts->text(n); }

    std::shared_ptr<zamo::TextProvider> programTexts;
    QTemporaryDir home;
    // Read while the fixture is being constructed, that is, before `SetUp` overwrites the
    // variable.
    QByteArray previousHome = qgetenv("ZAMO_HOME");
};

TEST(DetailFileName, neverLeavesTheFolder)
{
    EXPECT_EQ(zamo::HistoryMgr::safeFileStem(QStringLiteral("Thursday, 5/3/2026")),
              QStringLiteral("Thursday, 5-3-2026"));
    // Worked through: the leading dot becomes a dash, the second dot stays, and the backslash, the
    // colon and the line break each become a dash.
    EXPECT_EQ(zamo::HistoryMgr::safeFileStem(QStringLiteral("..\\x:y\n")), QStringLiteral("-.-x-y-"));
    EXPECT_FALSE(zamo::HistoryMgr::safeFileStem(QStringLiteral("../../etc")).contains(QLatin1Char('/')));
}

TEST_F(HistoryTest, saveHistory_writesTheDayDetailFile_withSettingsAndEvents)
{
    auto c = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
    addStations(*c, 100, 2);
    c->setValveDelay(30);
    c->setWaterFlow(12.5f);
    // Unit 0 stands for a station without a unit; the save has to turn it into 1, in the file and
    // in the station.
    c->Stations()->Item(1)->setWaterFlowUnits(0);
    auto starts = std::make_shared<zam::StartTimes>();
    starts->Add(501, 1, 50, QStringLiteral("6:00 AM"), false);
    auto runs = std::make_shared<zam::RunTimes>();
    // The 90 is a run time in minutes and comes back in the file as "1:30".
    runs->Add(601, 1, 50, 90, 0);
    // The program goes in with an empty event list, so the events found later must have been
    // worked out by `SaveHistory`.
    c->Programs()->Add(50, 1, 11, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                       zam::DateTime::fromParts(2026, 1, 1), false, starts, runs, std::make_shared<zam::Events>());
    // Takes the place of the database and just counts: one history must reach the store exactly
    // once.
    struct CountingStore : zamo::HistoryStore {
        int stored = 0;
        void SaveHistoricalEvents(zam::cSystem&) override { ++stored; }
    } store;
    zamo::HistoryMgr history(zamo::historyPortsOf(services));
    history.setEventStore(store);
    history.SaveHistory();
    EXPECT_EQ(store.stored, 1);

    const QString path = zamo::HistoryMgr::detailFilePath(clock->now().datePart());
    EXPECT_TRUE(path.startsWith(home.path() + QStringLiteral("/Detail/")));
    QFile file(path);
    // Opened without text mode, so the line ends arrive as they were written and the check for
    // "\r\n" means something.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString date = zam::Regional::shortDate(clock->now().datePart());
    // `value()` gives an empty string past the end, so a file that is too short fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(lines.value(1), T(976) + date);
    // Controller and site appear with two-digit numbers before their names; 30 and 12.5 are the
    // valve delay and the flow set above.
    EXPECT_EQ(lines.value(4), QStringLiteral("(02)Front Lawn (01)North Field") + T(988) + QStringLiteral("100") +
                                  T(989) + QStringLiteral("30") + T(990) + QStringLiteral("12.5") + T(949));
    // A station without a unit is written (and kept) as the first unit.
    EXPECT_EQ(lines.value(5), QStringLiteral("(01)Station 1") + T(981) + QStringLiteral("0") + T(980) +
                                  QStringLiteral("0") + T(982) + QStringLiteral("0") + T(949));
    EXPECT_EQ(c->Stations()->Item(1)->WaterFlowUnits(), 1);
    EXPECT_TRUE(lines.contains(T(991) + date));
    EXPECT_TRUE(lines.contains(T(977) + QStringLiteral("Front Lawn") + T(978) + QStringLiteral("North Field")));
    const auto events = c->Programs()->Item(1)->Events_prg();
    ASSERT_TRUE(events);
    ASSERT_GE(events->count(), 1);
    QString eventLine;
    for (const auto& l : lines)
        if (l.startsWith(T(984))) eventLine = l;
    EXPECT_TRUE(eventLine.startsWith(T(984) + T(363) + T(979) + QStringLiteral("Station 1") + T(985)))
        << eventLine.toStdString();
    EXPECT_TRUE(eventLine.contains(T(986) + QStringLiteral("1:30") + T(987))) << eventLine.toStdString();

    // A second history on the same day replaces the file.
    c->setValveDelay(45);
    // Called directly, so the store is not involved. The path depends on the date alone and the
    // clock has not moved, so the new file takes the old one's place: the delay reads 45 and the
    // folder still holds one file.
    history.WriteDetailFile();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(again.readAll()).contains(T(989) + QStringLiteral("45") + T(990)));
    EXPECT_EQ(QDir(home.path() + QStringLiteral("/Detail")).entryList(QDir::Files).size(), 1);
}

// A site a verification set-up left unticked still has its day's watering stored.
TEST_F(HistoryTest, saveHistory_storesTheWateringOfASiteAVerificationLeftOut)
{
    auto c = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
    addStations(*c, 100, 1);
    auto starts = std::make_shared<zam::StartTimes>();
    starts->Add(501, 1, 50, QStringLiteral("6:00 AM"), false);
    auto runs = std::make_shared<zam::RunTimes>();
    runs->Add(601, 1, 50, 10, 0);
    c->Programs()->Add(50, 1, 11, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                       zam::DateTime::fromParts(2026, 1, 1), false, starts, runs, std::make_shared<zam::Events>());
    // Excludes the sites and the controller too, so that the one event is at risk at both levels.
    for (const auto& site : *services.system->Sites()) site->setExclude(true);
    c->setExclude(true);
    struct EventCountingStore : zamo::HistoryStore {
        // Starts at -1, which tells a store that was not called from one that was given no events.
        qint64 events = -1;
        // Counts at the moment of storing, so the events must have been worked out before the
        // store is called.
        void SaveHistoricalEvents(zam::cSystem& system) override { events = system.Controllers()->TotalEventCount(); }
    } store;
    zamo::HistoryMgr history(zamo::historyPortsOf(services));
    history.setEventStore(store);
    history.SaveHistory();
    EXPECT_EQ(store.events, 1);
    // The marks are cleared by the save and not put back afterwards.
    for (const auto& site : *services.system->Sites()) EXPECT_FALSE(site->Exclude());
}

TEST_F(HistoryTest, aFailingStore_raisesTheHistoryError)
{
    struct FailingStore : zamo::HistoryStore {
        void SaveHistoricalEvents(zam::cSystem&) override
        {
            zam::raise(3044, QStringLiteral("SaveHistoricalEvents"), QStringLiteral("Not a valid path"));
        }
    } store;
    zamo::HistoryMgr history(zamo::historyPortsOf(services));
    history.setEventStore(store);
    // Runs the lambda at once to turn the exception into a value. If nothing is thrown, the result
    // carries number 0 and the check for 3044 fails.
    const auto error = [&] {
        try {
            history.SaveHistory();
        } catch (const zam::ZamError& e) {
            return e;
        }
        return zam::ZamError(0, {}, {});
    }();
    EXPECT_EQ(error.number(), 3044);
    // The error keeps its number, and its text gains the words in front.
    EXPECT_EQ(error.description(), QStringLiteral("Error in Saving History: Not a valid path"));
}

} // namespace

namespace {

class ModemPortTest : public SyncRunFixture {
protected:
    // Starts the simulation behind a modem in place of the base set-up.
    void SetUp() override { startSim(behindAModem()); }
};

TEST_F(ModemPortTest, testModemPort_findsTheModem_orSaysNothingWithoutAPort)
{
    if (IsSkipped()) return;
    zamo::AutoSync autoSync(zamo::autoSyncPortsOf(services), *mgr, *commands);
    services.system->setModemPort(0);
    // No box is announced for port 0; the count of one after the next call confirms that this one
    // stayed silent.
    autoSync.TestModemPort(); // no port configured: no box
    services.system->setModemPort(1);
    boxes->expectBox(BoxKind::Dialog, 847, BoxAnswer::Ok);
    autoSync.TestModemPort();
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].title, T(848));
    services.system->setModemPort(2); // a device that does not exist
    // The message names the port that failed, here 2.
    boxes->expectBoxText(BoxKind::Dialog, T(255) + QStringLiteral("2: "), BoxAnswer::Ok);
    autoSync.TestModemPort();
}

} // namespace
