// Opening with the largest tables read on helper threads: the model, the rows left out, every error
// and what is kept after one are those of an opening on the calling thread alone.
#include "DbTestUtil.h"
#include "NetworkFixture.h"
#include "TestEnvironment.h"

#include "zamcore/DbSchema.h"
#include "zamplatform/Clock.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zam;
using zamtest::dump;
using zamtest::errorOf;
using zamtest::exec;

namespace {

// Checks that the number of threads used for an opening makes no visible difference. The fixture
// saves a generated network into a database file, then adds events and ownerless rows by plain
// SQL. Each test opens that file once with one thread as the baseline and again with each larger
// count. The model is flattened into text lines, so two openings compare as strings together with
// their errors and left-out rows. The second test first damages the file with one statement per
// case, always starting from an undamaged copy.
const DateTime kNow = DateTime::fromParts(2024, 3, 7, 14, 5, 9);
// One thread is absent because it is the baseline that these counts are compared with.
constexpr unsigned kThreadCounts[] = {2, 3, 5, 8};

// Every field the opening sets below the controllers, a line per item, in collection order.
QStringList describe(const cSystem& sys)
{
    QStringList out;
    for (const auto& c : *sys.Controllers()) {
        // The leading letter and indentation mark the kind of line. The tests count items by
        // patterns such as "^C " and "^  R ", so a changed prefix must be changed there too.
        out << QStringLiteral("C %1 %2 %3").arg(c->ControllerID()).arg(c->LocalID()).arg(c->ControllerName());
        for (const auto& s : *c->Stations())
            out << QStringLiteral(" S %1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(s->StationID())
                       .arg(s->LocalID())
                       .arg(s->ControllerID())
                       .arg(s->StationName())
                       .arg(static_cast<double>(s->WaterFlow()))
                       .arg(s->WaterFlowUnits())
                       .arg(s->CycleTime())
                       .arg(s->SoakTime())
                       .arg(QStringLiteral("%1%2%3").arg(s->MasterValve()).arg(s->ActiveFlag()).arg(s->ModifiedFlag()));
        for (const auto& p : *c->Programs()) {
            out << QStringLiteral(" P %1 %2 %3 %4 %5")
                       .arg(p->ProgramID())
                       .arg(p->LocalID())
                       .arg(p->ControllerID())
                       .arg(p->IntervalDays())
                       .arg(p->FirstDate().value());
            for (const auto& r : *p->RunTimes())
                out << QStringLiteral("  R %1 %2 %3 %4 %5")
                           .arg(r->RunTimeID())
                           .arg(r->LocalID())
                           .arg(r->ProgramID())
                           .arg(r->RunTime())
                           .arg(r->ModifiedFlag());
            for (const auto& t : *p->StartTimes())
                out << QStringLiteral("  T %1 %2 %3 %4 %5")
                           .arg(t->StartTimeID())
                           .arg(t->LocalID())
                           .arg(t->ProgramID())
                           .arg(t->StartTime())
                           .arg(t->ModifiedFlag());
            // Events are read by position, and positions start at 1, so the loop runs up to and
            // including the count.
            const auto events = p->Events_prg();
            for (qint32 i = 1; i <= events->count(); ++i) {
                const auto e = events->Item(i);
                out << QStringLiteral("  E %1 %2 %3 %4 %5 %6 %7 %8")
                           .arg(e->EventID())
                           .arg(e->LocalID())
                           .arg(e->StationID())
                           .arg(e->ProgramLocalID())
                           .arg(e->EventDate().value())
                           .arg(e->StartTime().value())
                           .arg(e->Duration())
                           .arg(e->WaterFlowFactor());
            }
        }
        // Alarms and windows are compared by number only; a difference inside one of them would
        // not show here.
        out << QStringLiteral(" A %1 W %2").arg(c->Alarms()->count()).arg(c->NonWaterBlocks()->count());
    }
    return out;
}

// What an opening leaves: the model, whether it is whole, its first problem, the rows left out.
struct Opened {
    QStringList model;
    bool inPart = false;
    // Number of the error thrown out of OpenDB, 0 when none was. It is kept apart from the problem
    // text below, which comes from what the model itself recorded.
    qint32 raised = 0;
    QString problem;
    QStringList orphans;
};

// Uses a new model for each call, so nothing carries over from one thread count to the next.
Opened open(const QString& path, unsigned threads)
{
    cSystem sys;
    sys.setOpenThreads(threads);
    Opened o;
    // The error is caught and reduced to its number, so the lines below still describe what the
    // model holds after a failed opening.
    o.raised = errorOf([&] { sys.OpenDB(path); }).number();
    o.model = describe(sys);
    o.inPart = sys.LoadedInPart();
    const ZamError p = sys.LoadProblem();
    // Source and description go in with a single arg call, so a percent marker inside the source
    // text is not taken for a place to fill. With no problem the result is "0" followed by two
    // spaces.
    o.problem = QStringLiteral("%1 %2 %3").arg(p.number()).arg(p.source(), p.description());
    for (const auto& r : sys.OrphanRows()) o.orphans << QStringLiteral("%1 %2").arg(r.table).arg(r.rows);
    return o;
}

void expectSame(const Opened& threaded, const Opened& one, unsigned threads)
{
    SCOPED_TRACE(testing::Message() << threads << " threads");
    // Lines are joined into one standard string so that a failed comparison prints readable text.
    auto text = [](const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); };
    EXPECT_EQ(text(threaded.model), text(one.model));
    EXPECT_EQ(threaded.inPart, one.inPart);
    EXPECT_EQ(threaded.raised, one.raised);
    EXPECT_EQ(threaded.problem.toStdString(), one.problem.toStdString());
    EXPECT_EQ(text(threaded.orphans), text(one.orphans));
}

class OpenDBThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        zamtest::clearSettings();
        // A save stores its own time in the file, so the clock is pinned to keep files saved at
        // different moments comparable.
        setClock(std::make_shared<FixedClock>(kNow));
        m_path = m_dir.filePath(QStringLiteral("network.mdb"));
        db::Schema::createTemplate(m_path);
        cSystem sys;
        // Gives 2 x 3 = 6 controllers, each with 6 stations and 4 programs. The ID arithmetic in
        // the damaged cases depends on these sizes.
        zamfixture::buildNetwork(sys, zamfixture::NetworkSize{2, 3, 6, 4, 4, 2, 1});
        ASSERT_TRUE(sys.SaveDB(m_path));
        // Events of an older file (a save empties their table) and rows of owners the file lacks.
        for (qint32 i = 1; i <= 30; ++i)
            exec(m_path,
                 QStringLiteral("INSERT INTO Events (EventID, LocalID, StartTimeID, StationID, ProgramLocalID, "
                                "EventDate, StartTime, Duration, WaterFlowFactor) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 7)"),
                 {i, i, i % 6 + 1, i % 5 + 1, DateTime::fromParts(2024, 3, 1 + i % 20).value(),
                  DateTime::fromParts(2024, 3, 1 + i % 20, 6, i).value(), 60 * i});
        // Owner 777 does not exist, and ID 900 lies far above the generated ones, so the row
        // clashes with nothing and can only be left out. The two inserts after it do the same for
        // run times and start times.
        exec(m_path,
             QStringLiteral(
                 "INSERT INTO Stations (StationID, LocalID, ControllerID, StationName) VALUES (900, 1, 777, 'lost')"));
        exec(m_path,
             QStringLiteral("INSERT INTO RunTimes (RunTimeID, LocalID, ProgramID, RunTime) VALUES (900, 1, 777, 5)"));
        exec(m_path,
             QStringLiteral(
                 "INSERT INTO StartTimes (StartTimeID, LocalID, ProgramID, StartTime) VALUES (900, 1, 777, 'OFF')"));
    }
    // Clock and settings are shared by the whole process, so they are reset for the tests that
    // follow.
    void TearDown() override
    {
        setClock(nullptr);
        zamtest::clearSettings();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// Every table filled: the same model and rows left out, and saved back, the same file.
TEST_F(OpenDBThreads, anyThreadCount_opensTheModelOneThreadOpens)
{
    const Opened one = open(m_path, 1);
    ASSERT_FALSE(one.inPart);
    ASSERT_EQ(one.raised, 0);
    EXPECT_EQ(one.orphans.join(QLatin1Char(',')).toStdString(), "Stations 1,RunTimes 1,StartTimes 1");
    EXPECT_EQ(one.model.filter(QRegularExpression(QStringLiteral("^  E "))).size(), 30);
    // Sites x controllers x programs x run times = 144; the ownerless run time 900 must not be
    // among them.
    EXPECT_EQ(one.model.filter(QRegularExpression(QStringLiteral("^  R "))).size(), 2 * 3 * 4 * 6);

    // Saves into a separate file, so the file being opened stays the same for every thread count.
    // The removal of the left-out rows is accepted between the opening and the save.
    auto savedAfterOpening = [&](unsigned threads) {
        cSystem sys;
        sys.setOpenThreads(threads);
        sys.OpenDB(m_path);
        sys.AcceptOrphanRemoval();
        const QString copy = m_dir.filePath(QStringLiteral("saved-%1.mdb").arg(threads));
        db::Schema::createTemplate(copy);
        EXPECT_TRUE(sys.SaveDB(copy));
        return dump(copy);
    };
    const QStringList saved = savedAfterOpening(1);
    for (unsigned threads : kThreadCounts) {
        expectSame(open(m_path, threads), one, threads);
        EXPECT_TRUE(savedAfterOpening(threads) == saved) << threads << " threads";
    }
}

// A row that cannot be read, or a table that cannot, in each table read ahead: the same first
// error, and the same controllers kept (those before the one that failed, none of it half-built).
TEST_F(OpenDBThreads, aBadRowOrTableReadAhead_failsAsOnOneThread)
{
    struct Case {
        const char* name;
        const char* sql;
        bool fails;          // else the row is left out, with its count told
        int controllersKept; // of 6
    };
    // Generated IDs run on from one controller to the next, which gives the number kept. Station
    // 20 with 6 per controller belongs to the fourth, so 3 remain; run time 60 with 24 per
    // controller belongs to the third, so 2 remain. Event 9 was given program 9 % 5 + 1 = 5, the
    // first program of the second controller, so 1 remains. A missing table leaves none.
    const Case cases[] = {
        {"station", "UPDATE Stations SET CycleTime = 'ten' WHERE StationID = 20", true, 3},
        {"station's owner", "UPDATE Stations SET ControllerID = 'x' WHERE StationID = 20", false, 6},
        {"run time", "UPDATE RunTimes SET RunTime = 'long' WHERE RunTimeID = 60", true, 2},
        {"start time", "UPDATE StartTimes SET ModifiedFlag = 'perhaps' WHERE StartTimeID = 40", true, 2},
        {"start time's text", "UPDATE StartTimes SET StartTime = 'noon-ish' WHERE StartTimeID = 70", true, 4},
        {"program", "UPDATE Programs SET IntervalDays = 'many' WHERE ProgramID = 14", true, 3},
        {"event", "UPDATE Events SET Duration = 'an hour' WHERE EventID = 9", true, 1},
        {"no run times", "DROP TABLE RunTimes", true, 0},
        {"no stations", "DROP TABLE Stations", true, 0},
        {"no start times", "DROP TABLE StartTimes", true, 0},
        {"no events", "DROP TABLE Events", true, 0},
    };
    const QString good = m_dir.filePath(QStringLiteral("good.mdb"));
    ASSERT_TRUE(QFile::copy(m_path, good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy refuses to overwrite, so the file damaged by the previous case has to go
        // first.
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::copy(good, m_path));
        exec(m_path, QString::fromLatin1(c.sql));
        const Opened one = open(m_path, 1);
        EXPECT_EQ(one.inPart, c.fails);
        EXPECT_EQ(one.problem != QStringLiteral("0  "), c.fails) << one.problem.toStdString();
        // Only controller lines start with "C" in the first column, so this counts controllers and
        // none of their items.
        EXPECT_EQ(one.model.filter(QRegularExpression(QStringLiteral("^C "))).size(), c.controllersKept);
        for (unsigned threads : kThreadCounts) expectSame(open(m_path, threads), one, threads);
    }
}

} // namespace
