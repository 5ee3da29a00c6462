#pragma once

// Small networks for the compile tests: a system with one site and the controllers a test adds, a
// recording of what the compile handed to the controller buffers, and a recording report.

#include "MapSettings.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "sync/CompileReport.h"
#include "sync/RomGen.h"
#include "sync/SyncCommands.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace zamtest {

using Nibbles = std::vector<std::pair<int, int>>;

inline zamo::WordList wordsOf(const Nibbles& nibbles)
{
    zamo::WordList w;
    for (const auto& [a, v] : nibbles) w.push_back(zamo::ROMData(a, v));
    return w;
}

struct ReportRow {
    QString device, deviceType, message;
    bool ok;
};

class RecordingReport : public zamo::CompileReport {
public:
    void addRow(const QString& device, const QString& deviceType, const QString& message, bool ok) override
    {
        rows.push_back({device, deviceType, message, ok});
    }
    std::vector<ReportRow> rows;
};

struct SensorCall {
    qint16 sensor, response, type, trigger, shutdown;
    bool operator==(const SensorCall&) const = default;
};

// Records what a compile hands over; each operation can be made to fail.
class RecordingBuffers : public zamo::ControllerBuffers {
public:
    bool AddControllerToHub(qint32 controllerID, bool asRemote) override
    {
        assigned.push_back(controllerID);
        remote.push_back(asRemote);
        data.clear();
        sensors.clear();
        return !failAssign;
    }
    bool AddDataToControllerBuffer(const zamo::WordList& words, const QString& controllerKey) override
    {
        data.push_back(words);
        keys << controllerKey;
        return !failData;
    }
    bool AddCommandsToControllerBuffer(qint32 controllerID, qint16 sensor, qint16 response, qint16 type, qint16 trigger,
                                       qint16 shutdown) override
    {
        sensorControllers.push_back(controllerID);
        sensors.push_back({sensor, response, type, trigger, shutdown});
        return true;
    }

    std::vector<qint32> assigned;
    std::vector<bool> remote;
    std::vector<zamo::WordList> data;
    QStringList keys;
    std::vector<SensorCall> sensors;
    std::vector<qint32> sensorControllers; // the controller of each sensor call
    bool failAssign = false;
    bool failData = false;
};

// A system with one site (ID 1) and the program's services with scripted boxes, a pinned clock and
// the report texts the compile uses.
class CompileFixture {
public:
    static constexpr int kFirstRefusalText = 1840, kLastRefusalText = 1862;
    CompileFixture()
    {
        clock = std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2005, 3, 14, 15, 7));
        zam::setClock(clock);
        texts = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{
            {831, QStringLiteral("Controller Interface")},
            {834, QStringLiteral("Problems with program download")},
            {1085, QStringLiteral("Station delay of %1 s is longer than the station settings hold; %2 s was sent.")}});
        // The reasons of a refusal or a failed run, as the English table words them.
        const auto english = zamo::createTextProvider(0);
        for (int n = kFirstRefusalText; n <= kLastRefusalText; ++n) texts->set(n, english->text(n));
        boxes = std::make_shared<ScriptedBoxes>(texts);
        services.texts = texts;
        services.boxes = boxes;
        services.clock = clock;
        services.system = std::make_shared<zam::cSystem>();
        site = services.system->Sites()->Add(1, 1, 1, services.system->SystemID(), QStringLiteral("North Field"), 0,
                                             QString(), 0, 0, zam::eHardwireComm, QString(), false, zam::DateTime(),
                                             zam::DateTime(), false, std::make_shared<zam::NonWaterWindows>());
    }
    ~CompileFixture() { zam::setClock(nullptr); }

    std::shared_ptr<zam::cController> addController(qint32 id, qint32 localID, zam::EnumControllerType type,
                                                    const QString& name)
    {
        auto c = std::make_shared<zam::cController>();
        c->setControllerID(id);
        c->setLocalID(localID);
        c->setLocationID(1);
        c->setControllerType(type);
        c->setControllerName(name);
        c->setSeasonAdjust(100);
        c->setPowerState(true);
        services.system->Controllers()->AddByObject(c);
        return c;
    }

    // Stations 1..count with IDs from firstID; master valve on the given station numbers.
    void addStations(zam::cController& c, qint32 firstID, int count, std::vector<int> masterValve = {},
                     qint16 cycle = 0, qint16 soak = 0)
    {
        for (int s = 1; s <= count; ++s) {
            const bool mv = std::find(masterValve.begin(), masterValve.end(), s) != masterValve.end();
            c.Stations()->Add(firstID + s - 1, s, c.ControllerID(), QStringLiteral("Station %1").arg(s), 0.0f, 0, mv,
                              cycle, soak, true, false);
        }
    }

    // Programs 1..count (A, B, ...) with IDs from firstID, weekday schedule with no days, no mark,
    // each with `slotCount` start times "OFF" (IDs from firstID * 10) and no run times.
    std::vector<std::shared_ptr<zam::cProgram>> addPrograms(zam::cController& c, qint32 firstID, int count,
                                                            int slotCount)
    {
        std::vector<std::shared_ptr<zam::cProgram>> out;
        for (int p = 1; p <= count; ++p) {
            const qint32 id = firstID + p - 1;
            auto starts = std::make_shared<zam::StartTimes>();
            for (int k = 1; k <= slotCount; ++k) starts->Add(id * 10 + k, k, id, QStringLiteral("OFF"), false);
            out.push_back(c.Programs()->Add(id, p, c.ControllerID(), true, false, false, false, false, false, false,
                                            false, false, false, false, false, 0, zam::DateTime::today(), false, starts,
                                            std::make_shared<zam::RunTimes>(), nullptr));
        }
        return out;
    }

    zamo::AppServices services;
    std::shared_ptr<zam::FixedClock> clock;
    std::shared_ptr<zamo::MapTextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    std::shared_ptr<zam::cSite> site;
};

} // namespace zamtest
