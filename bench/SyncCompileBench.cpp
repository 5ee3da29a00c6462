// The compile and packing of a whole site for a full synchronization: 100 Vosk controllers of 48
// stations and 4 programs (8 start times and 48 run times each, every item flagged), compiled into
// their interfaces' buffers and framed into packets. The counter "txSeconds9600" is how long the
// packed buffers take on the line at 9600 baud (10 bits a byte), the time the compile must stay
// well below.

#include "core/AppServices.h"
#include "core/CommLog.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "link/LinkClock.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "link/clsHub.h"
#include "support/BenchMain.h"
#include "support/Sizes.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

const int kControllers = zambench::scaled(100, 2);
const int kStations = zambench::scaled(48, 4);
constexpr int kPrograms = 4;
constexpr int kStarts = 8;

class MemorySettings : public zam::SettingsStore {
public:
    // A pair never written reads as a null string, the default of QHash::value, so callers that
    // need to tell unset from empty must ask contains.
    QString readString(const QString& key, const QString& name) const override { return m_v.value(key + name); }
    void writeString(const QString& key, const QString& name, const QString& value) override
    {
        m_v.insert(key + name, value);
    }
    bool contains(const QString& key, const QString& name) const override { return m_v.contains(key + name); }

private:
    QHash<QString, QString> m_v;
};

// A refused item would show a box; none is expected here, so any box just counts.
class CountingBoxes : public zamo::MessageBoxes {
public:
    // The comma operator counts the box first and then returns Ok, so the compile goes on with
    // nobody there to answer.
    int msgBox(const QString&, Buttons, Icon, const QString&) override { return ++shown, Ok; }
    int showDialog(const QString&, const QString&, int, int, int, int) override { return ++shown, Ok; }
    int shown = 0;
};

struct Site100 {
    zamo::AppServices services;

    Site100()
    {
        // Time stands still here, so whatever reads this clock gets the same moment in every pass.
        auto clock = std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2026, 12, 12, 10, 0));
        services.clock = clock;
        services.texts = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{});
        services.commLog = std::make_shared<zamo::MemoryCommLog>();
        services.boxes = std::make_shared<CountingBoxes>();
        auto settings = std::make_shared<MemorySettings>();
        services.settings = settings;
        services.linkControls = std::make_shared<zamo::LinkControls>(std::make_shared<zamo::QtLinkPort>(settings),
                                                                     std::make_shared<zamo::QtLinkClock>());
        services.system = std::make_shared<zam::cSystem>();
        services.system->setBaseUnitPort(1);
        services.system->Sites()->AddDefault(services.system->SystemID(), 1, 1, QStringLiteral("Big Field"),
                                             zam::eHardwireComm);
        // One running number, passed by reference, keeps station, program, start time and run time
        // IDs distinct across the whole site. With 48 stations a controller uses 48 + 4 * (1 + 8 +
        // 48) = 276 of them: the first controller's stations start at 1001, the second's at 1277.
        qint32 id = 1000;
        for (int n = 1; n <= kControllers; ++n) addController(n, id);
    }

    void addController(int local, qint32& id)
    {
        auto c = std::make_shared<zam::cController>();
        // ID and local number are the same, so the benchmark can count from 1 to kControllers to
        // name a controller.
        const qint32 cid = local;
        c->setControllerID(cid);
        c->setLocalID(local);
        c->setLocationID(1);
        c->setControllerType(zam::eVoskController);
        c->setControllerName(QStringLiteral("Controller %1").arg(local));
        c->setSeasonAdjust(100);
        c->setValveDelay(30);
        c->setModifiedFlag(true);
        services.system->Controllers()->AddByObject(c);
        for (int s = 1; s <= kStations; ++s)
            c->Stations()->Add(++id, s, cid, QStringLiteral("Station %1").arg(s), 10.0f, 1, false, 5, 10, true, true);
        for (int p = 1; p <= kPrograms; ++p) {
            // Taken before the starts and runs are built, because each of them carries its
            // program's ID.
            const qint32 pid = ++id;
            auto starts = std::make_shared<zam::StartTimes>();
            // Gives 1:15 AM to 8:15 AM; the text stays a valid morning time only while kStarts is
            // below 12.
            for (int k = 1; k <= kStarts; ++k) starts->Add(++id, k, pid, QStringLiteral("%1:15 AM").arg(k), true);
            auto runs = std::make_shared<zam::RunTimes>();
            for (int s = 1; s <= kStations; ++s) runs->Add(++id, s, pid, 10 + s, 1);
            c->Programs()->Add(pid, p, cid, true, false, false, true, false, true, false, true, false, true, false,
                               false, 0, zam::DateTime::fromParts(2026, 1, 1), true, starts, runs, nullptr);
        }
    }
};

void BM_CompileAndPackSite(benchmark::State& state)
{
    // Declared before the manager, so it is destroyed after it, and built outside the timed loop.
    Site100 site;
    zamo::SyncMgr mgr(zamo::syncMgrPortsOf(site.services));
    qint64 bytes = 0;
    qint64 words = 0;
    for (auto _ : state) {
        mgr.ResetSyncCounters();
        mgr.AddHubToBuffer(1, false);
        // Zeroed in each pass, so the counters describe one site however many passes the library
        // chooses to run.
        bytes = 0;
        words = 0;
        for (int n = 1; n <= kControllers; ++n) {
            const auto r = mgr.compiler().CompileController(n);
            if (!r.ok) state.SkipWithError("a controller did not compile");
            words += qint64(r.words.size());
            bytes +=
                zamo::SyncMgr::hubOf(*site.services.system->Sites()->Item(QStringLiteral("SIT1")))->GetPktBufSize(n);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["words"] = double(words);
    state.counters["packedBytes"] = double(bytes);
    // For example, 96,000 packed bytes are 960,000 bits, which gives 100 seconds.
    state.counters["txSeconds9600"] = double(bytes) * 10.0 / 9600.0;
}
BENCHMARK(BM_CompileAndPackSite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
