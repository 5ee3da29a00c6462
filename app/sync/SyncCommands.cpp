#include "sync/SyncCommands.h"

#include "core/MessageBoxes.h"
#include "core/SettingsMgr.h"
#include "core/TextProvider.h"
#include "sync/CompileReport.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zamo {

namespace {

bool fits16(qint64 v)
{
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

} // namespace

namespace {
// The maps show their failure boxes through the run's boxes, which every run of the program has.
MessageBoxes& boxesOf(const SyncCommandPorts& ports)
{
    if (!ports.boxes) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncCommands"));
    return *ports.boxes;
}
// The reasons of a refusal are the program's texts, in the user's language.
const TextProvider& textsOf(const SyncCommandPorts& ports)
{
    if (!ports.texts) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncCommands"));
    return *ports.texts;
}
} // namespace

SyncCommands::SyncCommands(const SyncCommandPorts& ports, ControllerBuffers& buffers, CompileReport* report)
    : m_ports(ports), m_buffers(buffers), m_report(report), m_romGen(boxesOf(ports), textsOf(ports))
{
    // The "TimeFormat" setting as start-up reads it (0 when absent or not a number).
    if (ports.settings) m_timeFormat = RegistryMgr::ReadSetting(*ports.settings, Setting::TimeFormat).trimmed().toInt();
}

QString SyncCommands::T(int number) const
{
    return m_ports.texts->text(number);
}

qint32 SyncCommands::waterDayMask(const zam::cProgram& program)
{
    qint32 mask = 0;
    for (int i = zam::eSunday; i <= zam::eIntervalDay; ++i)
        if (program.WaterDay(static_cast<zam::EnumDayNames>(i))) mask |= 1 << i;
    return mask;
}

qint32 SyncCommands::kelvoMasterValveMask(const zam::cController& controller)
{
    qint32 mask = 0;
    qint32 position = 0;
    for (const auto& station : *controller.Stations()) {
        ++position;
        if (position > RomGen::kKelvoStations) break;
        if (!station->MasterValve()) mask |= 1 << (position - 1);
    }
    return mask;
}

void SyncCommands::refused(const zam::cController& controller, const QString& what)
{
    m_failed = true;
    m_notSent << what;
    if (!m_report) return;
    // Texts 831 "Controller Interface" and 834 "Problems with program download".
    m_report->addRow(deviceLabel(controller.LocalID(), controller.ControllerName()), T(831),
                     T(834) + QStringLiteral(" - ") + what, false);
}

void SyncCommands::warned(const zam::cController& controller, const QString& what)
{
    if (!m_report || !m_warned.insert(controller.ControllerID()).second) return;
    // Text 831 "Controller Interface".
    m_report->addRow(deviceLabel(controller.LocalID(), controller.ControllerName()), T(831), what, true);
}

void SyncCommands::addItem(ImageWords& words, const zam::cController& controller, const RomItem& item)
{
    const zam::EnumControllerType type = controller.ControllerType();
    if (type == zam::eNoController) return;
    WordList itemWords;
    const MapResult r = m_romGen.mapFor(type, itemWords, item);
    switch (r.status) {
    case MapStatus::Done: words.appendItem(itemWords); break;
    case MapStatus::NotServed:
        // A model the maps know serves every kind the compile asks of it; only a model without a
        // map lands here, and that is refused before any item is built.
        break;
    case MapStatus::Failed:
        // The map showed its box; the item yields no word.
        m_failed = true;
        break;
    case MapStatus::Refused: refused(controller, r.refusal); break;
    }
}

void SyncCommands::AddStationConfigWords(ImageWords& words, const zam::cController& controller,
                                         const zam::cStation& station, qint32 position)
{
    switch (controller.ControllerType()) {
    case zam::eVoskController:
        // A longer valve delay than the settings' byte holds goes out as the longest it holds (the
        // compile says so once); the controller's own valve-delay item carries the whole value.
        addItem(words, controller,
                StationConfigItem{.station = station.LocalID(),
                                  .masterValve = station.MasterValve(),
                                  .cycleMinutes = station.CycleTime(),
                                  .valveDelay =
                                      std::min<qint64>(controller.ValveDelay(), RomGen::kVoskStationValveDelayMax),
                                  .soakMinutes = station.SoakTime()});
        break;
    case zam::eKelvoController:
        // Every call carries the mask of the whole controller, so the mask goes out once per station.
        addItem(words, controller, MasterValveMaskItem{.mask = kelvoMasterValveMask(controller)});
        if (position == RomGen::kKelvoStations + 1) {
            refused(controller, T(1857).arg(QString::number(position), QString::number(controller.Stations()->count()),
                                            QString::number(RomGen::kKelvoStations)));
        }
        break;
    default: break; // the Dax image has no station settings
    }
}

void SyncCommands::AddStartTimeWords(ImageWords& words, const zam::cController& controller,
                                     const zam::cProgram& program, const zam::cStartTime& startTime)
{
    addItem(words, controller,
            StartTimeItem{.program = program.LocalID() - 1,
                          .slot = startTime.LocalID(),
                          .time = startTime.StartMinute(),
                          .noTime = !startTime.StartMinute() && !startTime.isOff()});
}

void SyncCommands::AddRunTimeWords(ImageWords& words, const zam::cController& controller, const zam::cProgram& program,
                                   const zam::cRunTime& runTime)
{
    // Vosk and Kelvo apply the season adjust themselves; the Dax has none.
    addItem(words, controller,
            RunTimeItem{.program = program.LocalID() - 1,
                        .station = runTime.LocalID(),
                        .minutes = runTime.RunTime(),
                        .seasonAdjust = controller.SeasonAdjust()});
}

void SyncCommands::AddWaterDayWords(ImageWords& words, const zam::cController& controller, const zam::cProgram& program)
{
    const qint64 index = program.LocalID() - 1;
    switch (controller.ControllerType()) {
    case zam::eDaxController:
        addItem(words, controller, WaterDaysItem{.program = index, .days = waterDayMask(program)});
        break;
    case zam::eVoskController:
        addItem(words, controller,
                WaterDaysItem{.program = index,
                              .days = program.Interval() ? 512 : waterDayMask(program),
                              .intervalDays = program.IntervalDays(),
                              .remainingDays = program.RemainingDays()});
        break;
    case zam::eKelvoController:
        switch (program.ScheduleType()) {
        case zam::odd_st:
            addItem(words, controller, WaterDaysItem{.program = index, .days = 767, .intervalDays = 1});
            break;
        case zam::even_st:
            addItem(words, controller, WaterDaysItem{.program = index, .days = 511, .intervalDays = 1});
            break;
        case zam::interval_st:
            addItem(words, controller,
                    WaterDaysItem{.program = index,
                                  .days = 1023,
                                  .intervalDays = program.IntervalDays(),
                                  .remainingDays = program.RemainingDays()});
            break;
        default: addItem(words, controller, WaterDaysItem{.program = index, .days = waterDayMask(program)}); break;
        }
        break;
    default: break;
    }
}

void SyncCommands::AddClockWords(ImageWords& words, const zam::cController& controller, bool clockOnly)
{
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::clock()->now();
    addItem(words, controller, ClockItem{.at = now, .timeFormat = m_timeFormat});
    const zam::EnumControllerType type = controller.ControllerType();
    if (!clockOnly && (type == zam::eVoskController || type == zam::eKelvoController))
        addItem(words, controller,
                SeasonAdjustItem{.seasonAdjust = controller.SeasonAdjust(), .valveDelay = controller.ValveDelay()});
}

void SyncCommands::sendSensors(const zam::cController& controller)
{
    for (qint16 i = 0; i < zam::cController::kSensorSlots; ++i) {
        const qint16 slot = static_cast<qint16>(i + 1);
        const qint64 response = controller.SensorResponse(slot);
        const qint64 trigger = controller.SensorTriggerDelay(slot);
        const qint64 shutdown = controller.SensorShutdownTime(slot);
        if (!fits16(response) || !fits16(trigger) || !fits16(shutdown)) {
            refused(controller, T(1858).arg(slot));
            continue;
        }
        if (!m_buffers.AddCommandsToControllerBuffer(controller.ControllerID(), i, static_cast<qint16>(response),
                                                     controller.SensorType(slot), static_cast<qint16>(trigger),
                                                     static_cast<qint16>(shutdown)))
            m_failed = true;
    }
}

std::optional<WordList> SyncCommands::ItemCommandImage(const zam::cController& controller, const RomItem& item)
{
    const zam::EnumControllerType type = controller.ControllerType();
    if (!RomGen::hasMap(type)) {
        refused(controller, T(1859));
        return std::nullopt;
    }
    // The map fills the list itself (no per-word insertion as in the compile): the words keep the
    // map's order behind the control word.
    WordList words;
    const MapResult r = m_romGen.mapFor(type, words, item);
    if (r.status == MapStatus::Refused) refused(controller, r.refusal);
    if (r.status == MapStatus::Refused || r.status == MapStatus::Failed) return std::nullopt;
    words.insert(words.begin(), ControlWordForType(type));
    return words;
}

std::optional<WordList> SyncCommands::RemoteCommandImage(const zam::cController& controller,
                                                         const RemoteCommand& command, qint32 station)
{
    WordList words;
    const MapResult r = m_romGen.JebCommand(words, command);
    if (r.status == MapStatus::Refused) refused(controller, r.refusal);
    if (!r.ok()) return std::nullopt;
    words.insert(words.begin(), ControlWordForType(controller.ControllerType(), WordListFor::RemoteCommand, station));
    return words;
}

void SyncCommands::addStationWords(ImageWords& words, const zam::cController& controller)
{
    // Read as held (a controller without stations gains no collection). Each item is handed to its
    // builder; the model's current items stay where the screens put them.
    const auto stations = controller.Stations();
    const qint32 stationCount = stations->count();
    if (controller.ControllerType() == zam::eVoskController && stationCount > 0 &&
        controller.ValveDelay() > RomGen::kVoskStationValveDelayMax)
        warned(controller, T(1085).arg(QString::number(controller.ValveDelay()),
                                       QString::number(RomGen::kVoskStationValveDelayMax)));
    for (qint32 pos = 1; pos <= stationCount; ++pos) {
        const auto station = stations->Item(pos);
        AddStationConfigWords(words, controller, *station, pos);
    }
}

void SyncCommands::addProgramWords(ImageWords& words, const zam::cController& controller)
{
    for (const auto& program : *controller.Programs()) {
        auto startTimes = program->StartTimes();
        for (const auto& st : *startTimes) {
            if (!st->ModifiedFlag()) continue;
            AddStartTimeWords(words, controller, *program, *st);
        }
        auto runTimes = program->RunTimes();
        for (const auto& rt : *runTimes) {
            if (rt->ModifiedFlag() == 0) continue;
            AddRunTimeWords(words, controller, *program, *rt);
        }
        if (program->ModifiedFlag()) AddWaterDayWords(words, controller, *program);
    }
}

CompileResult SyncCommands::CompileController(qint32 controllerID)
{
    return compile(controllerID, false);
}

CompileResult SyncCommands::CompileControllerDateTime(qint32 controllerID)
{
    return compile(controllerID, true);
}

CompileResult SyncCommands::compile(qint32 controllerID, bool clockOnly)
{
    CompileResult result;
    m_failed = false;
    m_notSent.clear();
    try {
        const auto& system = m_ports.system;
        if (!system) zam::raiseRuntime(zam::errObjectNotSet);
        const QString controllerKey = zam::Controllers::keyOf(controllerID);
        auto controllers = system->Controllers();
        const auto controller = controllers->Item(controllerKey);
        const zam::EnumControllerType type = controller->ControllerType();

        // A fresh list for every controller: nothing of an earlier compile can reach this one.
        ImageWords words;
        if (!m_buffers.AddControllerToHub(controllerID, false)) return result;

        if (type != zam::eNoController && !RomGen::hasMap(type)) {
            // Another model's words would be wrong for this one: nothing is sent.
            refused(*controller, T(1859));
            result.notSent = m_notSent;
            return result;
        }

        if (!clockOnly) {
            addStationWords(words, *controller);
            addProgramWords(words, *controller);
            if (controller->ModifiedFlag()) AddClockWords(words, *controller, false);
        } else {
            AddClockWords(words, *controller, true);
        }

        words.InsertWord(0, ControlWordForType(type));
        result.words = words.words();
        result.handedOver = m_buffers.AddDataToControllerBuffer(result.words, controllerKey);
        if (!result.handedOver) m_failed = true;

        if (!clockOnly && controller->ModifiedFlag()) sendSensors(*controller);
    } catch (const zam::ZamError&) {
        // The model or the buffers failed: the compile ends here, without a message, as failed.
        m_failed = true;
    }
    result.ok = result.handedOver && !m_failed;
    result.notSent = m_notSent;
    return result;
}

} // namespace zamo
