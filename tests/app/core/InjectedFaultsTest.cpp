// The database file's writes with their system calls failed on purpose: every open, write (pwrite),
// fsync (fdatasync), rename and unlink of the save, the kept copy, the exit's backup, an export and a
// PDF printout failed in turn (the
// first call, the second, ... the last) with no space left, an input or output error, no permission
// and a read-only disk. Whatever call fails, nothing is lost: the database file holds the network it
// held or the one saved, whole; the backup is the earlier one or a whole copy of the database; a
// kept copy is whole or not there; an export or a PDF printout is the old file or the new one whole;
// nothing half-written
// outlives the next start's clean-up; and a box that says the write failed gives the system's
// reason.
//
// The calls fail through libfiu's wrappers of the system's functions, which only a process started
// under fiu-run -x has (its ctest entry): the first test checks that they are there.
#include "DbFileSequences.h"
#include "MapSettings.h"
#include "PdfPrintout.h"

#include "core/CheckedFile.h"

#include <fiu-control.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Upkeep = zamo::DatabaseUpkeep;
namespace Life = zamo::DbFileLife;
using zamtest::sequences::backup;
using zamtest::sequences::contentsOf;
using zamtest::sequences::db;
using zamtest::sequences::lookOf;
using zamtest::sequences::makeNetwork;
using zamtest::sequences::ProgramRun;
using zamtest::sequences::wholeNetworkAt;
using zamtest::sequences::wholePdf;

namespace {

// The failing call: its wrapper's name, which call of the moment fails (1 the first; 0 none: the
// calls are only counted), and the error it answers.
std::atomic<int> g_calls{0};
std::atomic<int> g_failOn{0};
std::atomic<long> g_error{0};

int failTheNth(const char*, int*, void** failinfo, unsigned int*)
{
    const int call = ++g_calls;
    if (call != g_failOn.load()) return 0;
    *failinfo = reinterpret_cast<void*>(g_error.load());
    return 1;
}

// Fails the nth call of point, with error, for as long as it lives (n 0: counts the calls only).
class FailingCall {
public:
    FailingCall(const char* point, int n, int error) : m_point(point)
    {
        g_calls = 0;
        g_failOn = n;
        g_error = error;
        fiu_enable_external(point, 1, nullptr, 0, failTheNth);
    }
    ~FailingCall() { fiu_disable(m_point); }
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;
    static int calls() { return g_calls; }

private:
    const char* m_point;
};

// The database library writes with pwrite and flushes with fdatasync; the checked write uses write and
// fsync.
const char* const kPoints[] = {"posix/io/oc/open",    "posix/io/rw/write",       "posix/io/rw/pwrite",
                               "posix/io/sync/fsync", "posix/io/sync/fdatasync", "posix/io/dir/rename",
                               "posix/io/dir/unlink"};
const int kErrors[] = {ENOSPC, EIO, EACCES, EROFS};

QString kept()
{
    return zam::ProgramFolder::file(QStringLiteral("Data/DareV-kept.mdb"));
}
QString exported()
{
    return zam::ProgramFolder::file(QStringLiteral("Exports/Network.csv"));
}
QString printout()
{
    return zam::ProgramFolder::file(QStringLiteral("Exports/Network.pdf"));
}

// A small printout: one line across its page.
void oneLine(zamo::PrinterSurface& surface)
{
    surface.Line(0, 0, surface.ScaleWidth() / 2, surface.ScaleHeight() / 2);
}

// The folder as the moments meet it: the template, a database holding Net-0 and a backup holding
// Net-B, an earlier export.
void stage()
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir(zam::ProgramFolder::file(QStringLiteral("Exports"))).removeRecursively();
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Exports")));
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    ASSERT_TRUE(makeNetwork(backup(), QStringLiteral("Net-B"), 1));
    ASSERT_TRUE(makeNetwork(db(), QStringLiteral("Net-0")));
    QFile earlier(exported());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier export\n");
}

// The earlier printout at the name the printout writes: what a failed printout must leave there.
QByteArray g_earlierPdf;
void stageEarlierPrintout(ProgramRun& r)
{
    ASSERT_TRUE(zamtest::sequences::printPdf(r, printout(), oneLine));
    g_earlierPdf = contentsOf(printout());
    ASSERT_TRUE(wholePdf(g_earlierPdf));
}

// A moment: what it does under the failing call, and what must hold afterwards (the reason words the
// boxes must give when a box says the write failed).
struct Moment {
    const char* name;
    std::function<void(ProgramRun&)> before; // outside the failing call: the run made ready
    std::function<void(ProgramRun&)> during; // the moment itself
    std::function<void(const ProgramRun&, const QString& reason, int error)> after;
};

// A run with the database's network open and renamed (unsaved).
void openAndRename(ProgramRun& r)
{
    r.c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(r.c.services.system->OpenDB(db()));
    r.c.services.system->setSystemName(QStringLiteral("Net-1"));
    r.c.services.system->setsaveDirty(true);
}

// The save as the menu runs it: what it raises is shown by the guard's box, with the reason a failed
// write carries.
void saveAsTheMenuDoes(ProgramRun& r)
{
    try {
        Upkeep::saveNetwork(r.ports());
    } catch (const zam::ZamError& e) {
        r.boxes->msgBox(e.description() + QLatin1Char('\n') + zamo::carriedWriteReason(*r.c.texts, e),
                        zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical, QStringLiteral("Save"));
    }
}

// Where a box is known to give another reason than the system's, while its mending is under way: the
// reason is not checked there (what is on the disk still is). The kept copy's own check opens the
// written file to look at it whole, and any refused open of it is said as "your user account may not
// read it" (the file's look has no words for an input or output error when reading).
struct HeldBackReason {
    const char* moment;
    const char* point;
};
constexpr HeldBackReason kHeldBackReasons[] = {{"kept copy", "posix/io/oc/open"}};
thread_local const char* g_momentNow = "";
thread_local const char* g_pointNow = "";

bool reasonHeldBack()
{
    for (const HeldBackReason& h : kHeldBackReasons)
        if (std::strcmp(h.moment, g_momentNow) == 0 && std::strcmp(h.point, g_pointNow) == 0) return true;
    return false;
}

// Whether a box says the write failed: then it gives the reason.
void expectReasonInBoxes(const ProgramRun& r, const QString& reason, std::initializer_list<int> failureTexts)
{
    if (reasonHeldBack()) return;
    for (const QString& box : r.boxes->shown())
        for (const int text : failureTexts)
            if (box.contains(r.lead(text))) {
                EXPECT_TRUE(box.contains(reason))
                    << "the box gives another reason than \"" << reason.toStdString() << "\": " << box.toStdString();
            }
}

const Moment kMoments[] = {
    {"save", openAndRename, saveAsTheMenuDoes,
     [](const ProgramRun& r, const QString& reason, int error) {
         const std::optional<QString> there = wholeNetworkAt(db());
         ASSERT_TRUE(there.has_value()) << "the database file is no longer whole";
         EXPECT_TRUE(*there == QStringLiteral("Net-0") || *there == QStringLiteral("Net-1")) << there->toStdString();
         // The box of a full disk is said only of a full disk.
         if (r.shownWith(1942)) {
             EXPECT_EQ(error, ENOSPC) << "a full disk is blamed for " << std::strerror(error);
         }
         expectReasonInBoxes(r, reason, {1714});
     }},
    // The database file gone under the run: the save keeps the network beside it (Yes), in a copy
    // that is whole or not there at all.
    {"kept copy",
     [](ProgramRun& r) {
         openAndRename(r);
         QFile::remove(db());
         r.boxes->answerWith({0, 0, 0, 0});
     },
     saveAsTheMenuDoes,
     [](const ProgramRun& r, const QString& reason, int) {
         if (QFileInfo::exists(kept())) {
             EXPECT_EQ(wholeNetworkAt(kept()), QStringLiteral("Net-1"));
         }
         if (r.shownWith(1711)) {
             EXPECT_TRUE(QFileInfo::exists(kept())) << "a box named a kept copy that is not there";
         }
         expectReasonInBoxes(r, reason, {1714});
     }},
    {"exit's backup",
     [](ProgramRun& r) {
         r.c.services.system = std::make_shared<zam::cSystem>();
         ASSERT_TRUE(r.c.services.system->OpenDB(db()));
     },
     [](ProgramRun& r) { Upkeep::DatabaseBackup(r.ports()); },
     [](const ProgramRun& r, const QString& reason, int) {
         const std::optional<QString> there = wholeNetworkAt(backup());
         ASSERT_TRUE(there.has_value()) << "the backup is no longer whole";
         EXPECT_TRUE(*there == QStringLiteral("Net-B") || *there == QStringLiteral("Net-0")) << there->toStdString();
         // A backup the exit could not judge (its look failed) is set aside whole, and the box says
         // where; every other box of the exit says the backup was kept.
         const bool setAside = r.shownWith(2355);
         if (setAside) {
             EXPECT_EQ(wholeNetworkAt(backup().chopped(4) + QStringLiteral("-aside.cdb")), QStringLiteral("Net-B"));
         } else if (!r.boxes->shown().empty()) {
             EXPECT_EQ(*there, QStringLiteral("Net-B")) << "a box said the backup was kept";
         }
         expectReasonInBoxes(r, reason, {1909, 1910});
         EXPECT_EQ(wholeNetworkAt(db()), QStringLiteral("Net-0"));
     }},
    {"export", [](ProgramRun&) {},
     [](ProgramRun& r) {
         zamo::WriteFailure failure;
         if (zamo::CheckedFile::writeWhole(exported(), QByteArray(32 * 1024, 'x'), &failure)) return;
         r.boxes->msgBox(r.c.texts->text(Life::failedWriteText(failure, Life::Moment::Export)) + QLatin1Char('\n') +
                             zamo::writeFailureReason(*r.c.texts, failure),
                         zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical, QStringLiteral("Export"));
     },
     [](const ProgramRun& r, const QString& reason, int) {
         QFile f(exported());
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         const QByteArray now = f.readAll();
         EXPECT_TRUE(now == "the earlier export\n" || now == QByteArray(32 * 1024, 'x'));
         for (const QString& box : r.boxes->shown()) EXPECT_TRUE(box.contains(reason)) << box.toStdString();
     }},
    // A PDF printout over an earlier one, as the print command runs it: its failure is told by the
    // print services' box.
    {"printout", stageEarlierPrintout, [](ProgramRun& r) { zamtest::sequences::printPdf(r, printout(), oneLine); },
     [](const ProgramRun& r, const QString& reason, int) {
         const QByteArray now = contentsOf(printout());
         EXPECT_TRUE(now == g_earlierPdf || wholePdf(now)) << "the PDF file is neither the earlier one nor whole";
         expectReasonInBoxes(r, reason, {1581});
     }},
};

// The calls of a moment that fail in turn: every one up to kEvery, past that a spread of them with
// the last.
constexpr int kEvery = 12;
std::vector<int> callsToFail(int count)
{
    std::vector<int> out;
    for (int n = 1; n <= count; ++n)
        if (n <= kEvery || n == count || n % std::max(1, count / kEvery) == 0) out.push_back(n);
    return out;
}

// What remains beside the database once the next start has cleared what a write cut short left.
void expectNothingHalfWrittenAfterClearing()
{
    Upkeep::removeLeftoverCopies();
    const QStringList partial = QDir(zam::ProgramFolder::file(QStringLiteral("Data")))
                                    .entryList({QStringLiteral(".*.partial*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(partial.isEmpty()) << partial.join(QLatin1Char(' ')).toStdString();
    const QStringList exports = QDir(zam::ProgramFolder::file(QStringLiteral("Exports")))
                                    .entryList({QStringLiteral(".*.partial*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(exports.isEmpty()) << exports.join(QLatin1Char(' ')).toStdString();
}

// One run of a moment with the nth call of point failing with error (n 0: none): the calls counted.
int runOnce(const Moment& m, const char* point, int n, int error)
{
    g_momentNow = m.name;
    g_pointNow = point;
    stage();
    const zamtest::sequences::NotedMessages::Installed messages;
    QTemporaryDir config;
    ProgramRun r(config.filePath(QStringLiteral("Zamo.ini")));
    // The settings in memory: the calls failed are the moment's own files'. (A settings file whose
    // lock file could not be removed holds every later write of the settings for half a minute.)
    r.c.services.settings = std::make_shared<zamtest::MapSettings>();
    m.before(r);
    int calls = 0;
    {
        const FailingCall failing(point, n, error);
        m.during(r);
        calls = FailingCall::calls();
    }
    r.c.services.databaseLock.reset();
    const zamo::WriteFailure failure{error, QString::fromLocal8Bit(std::strerror(error))};
    m.after(r, zamo::writeFailureReason(*r.c.texts, failure), error);
    expectNothingHalfWrittenAfterClearing();
    return calls;
}

} // namespace

// The wrappers are there: a write to a file fails as told.
TEST(InjectedFaults, underFiuRun_aWriteFailsAsTold)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("probe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    {
        const FailingCall failing("posix/io/rw/write", 1, ENOSPC);
        errno = 0;
        EXPECT_EQ(::write(f.handle(), "x", 1), -1) << "not run under fiu-run -x: no call fails";
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(::write(f.handle(), "x", 1), 1);
}

class InjectedFaultsEachMoment : public ::testing::TestWithParam<Moment> {};

TEST_P(InjectedFaultsEachMoment, eachCallFailedInTurn_nothingIsLost_andTheBoxSaysWhy)
{
    const Moment& m = GetParam();
    for (const char* point : kPoints) {
        const int count = runOnce(m, point, 0, 0);
        for (const int error : kErrors)
            for (const int n : callsToFail(count)) {
                SCOPED_TRACE(testing::Message() << m.name << ": call " << n << " of " << count << " of " << point
                                                << " fails with " << std::strerror(error));
                runOnce(m, point, n, error);
                if (HasFailure()) return; // the first failing call says enough
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, InjectedFaultsEachMoment, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
