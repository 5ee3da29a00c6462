// The Analysis screen's plot and the Overview's whole-network month under an address-space limit:
// each ends with its result or with the memory guard's message, never with a crash. Each case runs in
// a child process of its own, which builds a large network, limits its own address space
// (setrlimit) and then works; the parent reads how the child ended.
#include "OverviewTestPorts.h"
#include "RecordingOverviewView.h"
#include "analysis/AnalysisData.h"
#include "overview/OverMgr.h"
#include "overview/OverviewMonth.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>

using zam::DateTime;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true; // the sanitizers reserve far more address space than any limit here
#else
constexpr bool kSanitized = false;
#endif

const DateTime kToday = DateTime::fromParts(2025, 6, 10);

// A large network: `sites` sites of 100 controllers, each with 48 stations and 4 programs that water
// every day from 8 start times (some 1,900 events a controller a day).
std::shared_ptr<zam::cSystem> largeNetwork(int sites)
{
    auto system = std::make_shared<zam::cSystem>();
    system->setSystemID(1);
    qint32 nextID = 1000;
    for (int s = 1; s <= sites; ++s) {
        system->Sites()->AddDefault(1, s, s, QStringLiteral("Site %1").arg(s), zam::eHardwireComm);
        for (int k = 1; k <= 100; ++k) {
            const qint32 id = s * 1000 + k;
            qint32 progID = nextID, stationID = nextID, runTimeID = nextID, startTimeID = nextID;
            auto c = system->Controllers()->AddDefault(id, s, k, zam::eVoskController, 1, 1, 1, progID, stationID,
                                                       runTimeID, startTimeID);
            nextID += 10;
            c->setPowerState(true);
            c->setSeasonAdjust(100);
            auto stations = std::make_shared<zam::Stations>();
            for (qint32 st = 1; st <= 48; ++st)
                stations->Add(nextID++, st, id, QStringLiteral("Station"), 3.5f + st % 5, 0, false,
                              qint16(st % 4 == 0 ? 1 : 0), qint16(st % 4 == 0 ? 2 : 0), true, false);
            c->setStations(stations);
            auto programs = std::make_shared<zam::Programs>();
            for (qint32 p = 1; p <= 4; ++p) {
                const qint32 programID = nextID++;
                auto program =
                    programs->Add(programID, p, id, true, false, false, true, true, true, true, true, true, true, false,
                                  false, 0, DateTime::zero(), false, std::make_shared<zam::StartTimes>(),
                                  std::make_shared<zam::RunTimes>(), std::make_shared<zam::Events>());
                for (qint32 slot = 1; slot <= 8; ++slot) {
                    const int minutes = (slot - 1) * 180 + (p - 1) * 20;
                    program->StartTimes()->Add(
                        nextID++, slot, programID,
                        QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')), true);
                }
                for (qint32 st = 1; st <= 48; ++st) program->RunTimes()->Add(nextID++, st, programID, 1 + st % 3, -1);
            }
            c->setPrograms(programs);
        }
    }
    return system;
}

qint64 addressSpaceInUse()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The process's resident memory, in bytes (VmRSS); -1 when the system does not say.
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// How a child ends.
enum ChildEnd { kResult = 10, kGuardMessage = 11, kOtherFailure = 12, kNoLimit = 13, kGuardShrank = 14 };

// The child's work: the network, then the limit (`headroom` bytes beyond what it takes once built),
// then the Analysis screen's opening plot and the Overview's month of the whole network. Answers
// kGuardMessage when either ended with the guard's message, kResult when both gave their result.
int childWork(qint64 headroom)
{
    auto clock = std::make_shared<zam::FixedClock>(kToday.addSeconds(9 * 3600));
    zam::setClock(clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    zam::db::Schema::createTemplate(path);
    auto system = largeNetwork(1);
    auto texts = zamo::createTextProvider(0);
    zam::cVerFunctions engine;
    auto manager = std::make_shared<zam::CVerifyMgr>();

    const rlimit limit{rlim_t(addressSpaceInUse() + headroom), rlim_t(addressSpaceInUse() + headroom)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return kNoLimit;

    bool guarded = false;
    try {
        // The Analysis screen opens on today for the whole network.
        zamo::analysis::EnginePrediction prediction(engine, system, manager);
        zamo::NetworkNotifier notifier;
        zamo::analysis::AnalysisData analysis({*system, prediction, *manager, notifier}, {path, clock});
        // What the guard leaves a prediction before the plot, and after it: the plot built and let go
        // leaves the room it took (its threads' heaps, reserved whole) for the next work to take
        // again, and the guard counts it; less only by what the process now holds (its resident
        // growth) and by the threads' stacks kept for the next threads (some tens of megabytes).
        const qint64 availableBefore = zam::AvailableMemoryBytes();
        const qint64 residentBefore = residentBytes();
        const zamo::analysis::PlotOutcome plot =
            analysis.BuildArray(zamo::analysis::eWaterFlow, zamo::analysis::eHours, kToday, kToday, {});
        // Only where the limit, not the system's free memory, made the guard's answer.
        if (plot.failure == zamo::analysis::PlotFailure::None && availableBefore >= headroom * 9 / 10 &&
            availableBefore - zam::AvailableMemoryBytes() > residentBytes() - residentBefore + (qint64(64) << 20))
            return kGuardShrank;
        // The guard refused the prediction, or memory ran out all the same: the screen says so.
        guarded = plot.failure == zamo::analysis::PlotFailure::MemoryGuard ||
                  plot.failure == zamo::analysis::PlotFailure::OutOfMemory;
        if (!guarded && (plot.failure != zamo::analysis::PlotFailure::None || plot.values.total() <= 0.0))
            return kOtherFailure;

        // The Overview: View All, then Update Overview of the month in the Month view.
        zamtest::RecordingOverviewView window;
        zamtest::OverviewPorts ports;
        zamo::overview::EnginePrediction overviewPrediction(engine, system, manager);
        zamo::overview::OverMgr overview(
            {*system, overviewPrediction, ports.direct, ports.notifier, ports.ops, *ports.busy},
            {texts.get(), nullptr, clock, [&] { return path; }}, window);
        overview.open({zamo::Level::System, 1}, false);
        overview.setAllChecks(true);
        try {
            overview.update();
        } catch (const zam::ZamError& e) {
            // As the screen's guard shows it: the guard's refusal, or memory that ran out all the same.
            if (e.number() != zam::errOutOfMemory) return kOtherFailure;
            guarded = true;
        }
    } catch (const std::bad_alloc&) {
        return kOtherFailure; // memory ran out where nothing caught it
    } catch (const zam::ZamError&) {
        return kOtherFailure;
    }
    return guarded ? kGuardMessage : kResult;
}

// Runs the work in a child process; answers its end (-signal when a signal ended it).
int inChild(qint64 headroom)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(childWork(headroom));
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return 0;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

TEST(MemoryLimit, analysisAndTheWholeNetworksMonth_giveTheirResultOrTheGuardsMessage_neverACrash)
{
    if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under the sanitizers' own reservations";
    // Room enough: the plot and the month, and after the plot the guard still leaves the next work
    // the room the plot let go of.
    EXPECT_EQ(inChild(qint64(1) << 30), kResult);
    // Too little for a day of the network's events: the guard's message, no crash.
    const int tight = inChild(qint64(8) << 20);
    EXPECT_TRUE(tight == kGuardMessage || tight == kResult) << "the child ended with " << tight;
}

} // namespace
