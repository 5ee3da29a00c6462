#include "OverviewRows.h"

#include "CheckTreeModel.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WaterAmount.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QLocale>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zamo::overview {

using zam::DateTime;
namespace R = zam::Regional;

namespace {

// Columns of the report.
enum Column { kSite, kController, kStation, kStartDate, kStartTime, kEndTime, kRunTime, kDescription, kFlow };

DateTime plusMinutes(DateTime t, qint64 minutes)
{
    return DateTime::fromLinearSeconds(t.linearSeconds() + minutes * 60);
}

QString siteLabel(const zam::cSite& site)
{
    return deviceLabel(site.LocalID(), site.SiteName());
}

QString controllerLabel(const zam::cController& c)
{
    return deviceLabel(c.LocalID(), c.ControllerName());
}

// The label of the site of a controller; empty when no site has its LocationID.
QString siteLabelOf(const zam::cSystem& system, const zam::cController& c)
{
    const auto site = system.Sites()->findByID(c.LocationID());
    return site ? siteLabel(*site) : QString();
}

QString waterCell(const zam::cController& c, qint32 stationID, qint32 duration, double flow)
{
    const auto water = stationWater(c, stationID, duration, flow);
    return water ? numberText(*water) : QString();
}

} // namespace

QString runTimeText(qint64 minutes)
{
    return QString::number(minutes / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString numberText(double value)
{
    QLocale locale = R::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> stationWater(const zam::cController& controller, qint32 stationID, qint32 durationSeconds,
                                   double flow)
{
    const auto station = controller.Stations()->findByID(stationID);
    if (!station) return std::nullopt;
    return zam::StationWaterAmount(durationSeconds, flow, station->WaterFlowUnits());
}

QString stationLabel(const zam::cController& controller, qint32 stationID)
{
    const auto station = controller.Stations()->findByID(stationID);
    return station ? deviceLabel(station->LocalID(), station->StationName()) : QString();
}

// ---- Report view -----------------------------------------------------------------------------------

QStringList reportHeaders(const TextProvider& texts)
{
    QStringList headers;
    for (const int n : {180, 181, 142, 579, 143, 149, 524, 139, 624}) headers << texts.text(n);
    return headers;
}

ReportRow& ReportList::addWhole(RowKind kind, WholeRow texts)
{
    whole.push_back(std::move(texts));
    ReportRow& row = rows.emplace_back();
    row.kind = kind;
    row.whole = qint32(whole.size() - 1);
    return row;
}

QString ReportList::text(const ReportRow& row, int column) const
{
    if (column < 0 || column >= kReportColumns) return {};
    if (row.whole >= 0) return whole[size_t(row.whole)].texts[size_t(column)];
    const auto T = [this](int n) { return m_texts ? m_texts->text(n) : QString(); };
    switch (column) {
    case kStartDate: return R::shortDate(row.start);
    case kStartTime: return row.total ? T(288) : R::longTime(row.start);
    case kEndTime: return row.total ? T(288) : R::longTime(plusMinutes(row.start, row.seconds / 60));
    case kRunTime: return runTimeText(row.seconds / 60);
    case kDescription:
        if (row.total) return T(997);
        return m_texts && row.program >= 1 && row.program <= 4 ? GlobalValues::GetProgramName(*m_texts, row.program - 1)
                                                               : QString();
    case kFlow: return row.hasWater ? numberText(row.water) : QString();
    default: break;
    }
    const zam::cSystem* system = m_system ? m_system() : nullptr;
    const auto controller = system ? system->Controllers()->findByID(row.controllerID) : nullptr;
    if (!controller) return {};
    switch (column) {
    case kSite: return siteLabelOf(*system, *controller);
    case kController: return controllerLabel(*controller);
    case kStation: return row.total ? T(996) : stationLabel(*controller, row.stationID);
    default: return {};
    }
}

QStringList ReportList::texts(const ReportRow& row) const
{
    QStringList out;
    for (int c = 0; c < kReportColumns; ++c) out << text(row, c);
    return out;
}

QVariant ReportList::sortKey(const ReportRow& row, int column) const
{
    if (column < 0 || column >= kReportColumns) return {};
    if (row.whole >= 0) return whole[size_t(row.whole)].sortKeys[size_t(column)];
    switch (column) {
    case kStartDate: return row.start.dayNumber();
    case kStartTime: return row.total ? QVariant() : QVariant(row.start.secondsOfDay());
    case kEndTime: return row.total ? QVariant() : QVariant(plusMinutes(row.start, row.seconds / 60).secondsOfDay());
    case kRunTime: return qint64(row.seconds / 60);
    case kFlow: return row.hasWater ? QVariant(row.water) : QVariant();
    default: return {};
    }
}

bool ReportList::less(const ReportRow& a, const ReportRow& b, int column) const
{
    if (column < 0 || column >= kReportColumns) return false;
    const QVariant ka = sortKey(a, column);
    const QVariant kb = sortKey(b, column);
    if (ka.isValid() && kb.isValid()) return ka.toDouble() < kb.toDouble();
    // A cell with a value sorts after an empty one, and texts among themselves.
    if (ka.isValid() != kb.isValid()) return kb.isValid();
    return QString::localeAwareCompare(text(a, column), text(b, column)) < 0;
}

qint64 ReportList::bytes() const
{
    const size_t held = rows.capacity() * sizeof(ReportRow) + whole.capacity() * sizeof(WholeRow);
    auto n = qint64(held);
    for (const WholeRow& w : whole)
        for (const QString& t : w.texts) n += t.size() * qint64(sizeof(QChar));
    return n;
}

std::optional<std::array<int, 8>> reportColumnTwips(const ReportList& list, int sortColumn,
                                                    const std::function<int(const QString&)>& textTwips)
{
    const auto& walkOrder = list.rows;
    const auto last =
        std::find_if(walkOrder.rbegin(), walkOrder.rend(), [](const ReportRow& r) { return r.kind != RowKind::NonWW; });
    if (last == walkOrder.rend()) return std::nullopt;
    const ReportRow& sizing = *last;
    // The rows in the list when the last sizing row came in, and the first of them in the list's order.
    const auto end = last.base();
    auto first = walkOrder.begin();
    if (sortColumn >= 0)
        first = std::min_element(walkOrder.begin(), end,
                                 [&](const ReportRow& a, const ReportRow& b) { return list.less(a, b, sortColumn); });
    std::array<int, 8> twips{};
    twips[0] = textTwips(list.text(sizing.kind == RowKind::Alarm ? sizing : *first, 0)) + 500;
    for (int c = 1; c < 7; ++c) twips[size_t(c)] = textTwips(list.text(*first, c)) + 200;
    twips[7] = textTwips(list.text(*first, 7)) + (sizing.kind == RowKind::Watering ? 500 : 1500);
    return twips;
}

ReportRowBuilder::ReportRowBuilder(const zam::cSystem& system, const TextProvider& texts, Month month,
                                   std::function<const zam::cSystem*()> model)
    : m_system(system), m_texts(texts), m_month(month),
      m_list(model ? std::move(model) : std::function<const zam::cSystem*()>([s = &system] { return s; }), &texts)
{}

void ReportRowBuilder::setRun(WholeRow& row, DateTime start, qint64 minutes)
{
    row.texts[kStartDate] = R::shortDate(start);
    row.sortKeys[kStartDate] = start.dayNumber();
    row.texts[kStartTime] = R::longTime(start);
    row.sortKeys[kStartTime] = start.secondsOfDay();
    const DateTime end = plusMinutes(start, minutes);
    row.texts[kEndTime] = R::longTime(end);
    row.sortKeys[kEndTime] = end.secondsOfDay();
    row.texts[kRunTime] = runTimeText(minutes);
    row.sortKeys[kRunTime] = minutes;
}

namespace {

// A watering row of the controller; a program without a name raises as its text would.
ReportRow wateringRow(const zam::cController& controller, const TextProvider& texts, DateTime start, qint32 seconds,
                      qint32 stationID, qint32 program, std::optional<double> water)
{
    if (program < 1 || program > 4) GlobalValues::GetProgramName(texts, program - 1);
    ReportRow row;
    row.kind = RowKind::Watering;
    row.controllerID = controller.ControllerID();
    row.stationID = stationID;
    row.start = start;
    row.seconds = seconds;
    row.program = qint16(program);
    row.hasWater = water.has_value();
    row.water = water.value_or(0.0);
    return row;
}

} // namespace

void ReportRowBuilder::historical(const zam::HistoricalEvent& event, const zam::cSite&,
                                  const zam::cController& controller)
{
    if (!m_month.contains(event.StartTime())) return;
    try {
        if (event.StationID() == 0) {
            // A total of the controller: no station, start or program of its own; its water as stored.
            ReportRow row;
            row.kind = RowKind::Watering;
            row.total = true;
            row.controllerID = controller.ControllerID();
            row.start = event.StartTime();
            row.seconds = event.Duration();
            row.hasWater = true;
            row.water = double(event.WaterFlow());
            m_list.rows.push_back(row);
        } else {
            m_list.rows.push_back(wateringRow(
                controller, m_texts, event.StartTime(), event.Duration(), event.StationID(), event.ProgramLocalID(),
                stationWater(controller, event.StationID(), event.Duration(), event.WaterFlow())));
        }
    } catch (const zam::ZamError& e) {
        throw e.prefixed(QStringLiteral("TextViewHistoricalEvent: "));
    }
}

void ReportRowBuilder::predicted(const PredictedMonth::Controller& kept, const zam::cSite&,
                                 const zam::cController& controller)
{
    for (const PredictedRow& event : kept.rows) {
        if (!m_month.contains(event.start)) continue;
        m_list.rows.push_back(
            wateringRow(controller, m_texts, event.start, event.duration, event.stationID, event.programLocalID,
                        stationWater(controller, event.stationID, event.duration, event.waterFlowFactor)));
    }
}

void ReportRowBuilder::alarm(const zam::cAlarm& alarm, const zam::cSite& site, const zam::cController& controller)
{
    const DateTime date = R::parse(alarm.AlarmDate());
    if (!m_month.contains(date)) return;
    const DateTime start = R::parse(alarm.StartTime());
    WholeRow row;
    row.texts[kSite] = siteLabel(site);
    row.texts[kController] =
        controller.ControllerType() == zam::eNoController ? m_texts.text(724) : controllerLabel(controller);
    // An alarm's duration counts minutes.
    setRun(row, start, alarm.Duration());
    row.texts[kStartDate] = R::shortDate(date);
    row.sortKeys[kStartDate] = date.dayNumber();
    const QString key = zam::Controllers::keyOf(controller.ControllerID());
    row.texts[kDescription] = GlobalValues::GetAlarmSensorPrefix(m_system, alarm.AlarmType(), key) +
                              GlobalValues::GetAlarmCodeText(m_texts, alarm.AlarmType());
    m_list.addWhole(RowKind::Alarm, std::move(row));
}

void ReportRowBuilder::window(const zam::NonWaterWindow& window, WindowLevel level, const zam::cSite* site,
                              const zam::cController* controller)
{
    const auto recurrence = windowRecurrence(window.Repeat());
    if (!recurrence || !occursInMonth(*recurrence, window.StartTime(), m_month)) return;
    WholeRow row;
    row.texts[kSite] = level == WindowLevel::System || !site ? m_texts.text(998) : siteLabel(*site);
    if (level == WindowLevel::Controller && controller) row.texts[kController] = controllerLabel(*controller);
    const DateTime start = window.StartTime();
    const DateTime end = window.EndTime();
    if (*recurrence == Recurrence::Weekly) {
        row.texts[kStartDate] = R::format(start, QStringLiteral("dddd"));
        row.sortKeys[kStartDate] = start.weekday();
        row.texts[kEndTime] = R::format(end, QStringLiteral("dddd")) + QLatin1Char(' ') + R::longTime(end);
        row.sortKeys[kEndTime] = qint64(end.weekday()) * 86400 + end.secondsOfDay();
    } else {
        row.texts[kStartDate] = R::shortDate(start);
        row.sortKeys[kStartDate] = start.dayNumber();
        row.texts[kEndTime] = R::shortDate(end) + QLatin1Char(' ') + R::longTime(end);
        row.sortKeys[kEndTime] = double(end.linearSeconds());
    }
    row.texts[kStartTime] = R::longTime(start);
    row.sortKeys[kStartTime] = start.secondsOfDay();
    row.texts[kDescription] = GlobalValues::GetRepeatTypeName(m_texts, window.Repeat()).value_or(QString());
    m_list.addWhole(RowKind::NonWW, std::move(row));
}

void ReportRowBuilder::note(const zam::cNote& note)
{
    const auto recurrence = noteRecurrence(note.Recurrence());
    if (!recurrence || !occursInMonth(*recurrence, note.NoteDate(), m_month)) return;
    WholeRow row;
    row.texts[kSite] = m_texts.text(164);
    row.texts[kStartDate] = R::shortDate(note.NoteDate());
    row.sortKeys[kStartDate] = note.NoteDate().dayNumber();
    row.texts[kDescription] =
        GlobalValues::GetRecurrenceName(m_texts, note.Recurrence()) + QLatin1Char('-') + note.NoteMessage().trimmed();
    m_list.addWhole(RowKind::Note, std::move(row));
}

// ---- Day lists -------------------------------------------------------------------------------------

SensorTexts alarmSensorTexts(const zam::cSystem& system, const TextProvider& texts, qint32 alarmCode,
                             const QString& controllerKey)
{
    int slot = 0;
    if (alarmCode == 1 || alarmCode == 129 || alarmCode == 200)
        slot = 1;
    else if (alarmCode == 2 || alarmCode == 130 || alarmCode == 201)
        slot = 2;
    else if (alarmCode == 3 || alarmCode == 131 || alarmCode == 202)
        slot = 3;
    else
        return {};
    const auto controller = system.Controllers()->Item(controllerKey);
    SensorTexts out;
    const int type = controller->SensorType(qint16(slot));
    out.prefix = GlobalValues::SensorTypeCaption(texts, type) + QStringLiteral(" - ");
    out.response = type == zam::eNoSensor
                       ? texts.text(444)
                       : GlobalValues::GetAlarmActionName(texts, controller->SensorResponse(qint16(slot)));
    return out;
}

namespace {

// The controllers of the checked controller nodes, in tree order.
std::vector<std::shared_ptr<zam::cController>> checkedControllers(const zam::cSystem& system,
                                                                  const CheckTreeModel& tree)
{
    std::vector<std::shared_ptr<zam::cController>> out;
    for (const auto& node : tree.nodes())
        if (node.checked && node.key.startsWith(QLatin1Char('C')))
            out.push_back(system.Controllers()->byID(node.key.mid(1).toInt()));
    return out;
}

AlarmLine alarmLine(const zam::cSystem& system, const TextProvider& texts, const zam::cAlarm& alarm,
                    const zam::cController& controller, const QString& site, DateTime date)
{
    const QString key = zam::Controllers::keyOf(controller.ControllerID());
    const SensorTexts sensor = alarmSensorTexts(system, texts, alarm.AlarmType(), key);
    AlarmLine line;
    line.site = site;
    line.controller = sensor.response == texts.text(952) ? texts.text(997) : controllerLabel(controller);
    line.date = R::shortDate(date);
    line.time = R::longTime(R::parse(alarm.StartTime()));
    line.duration = runTimeText(alarm.Duration());
    line.response = sensor.response;
    line.description = sensor.prefix + GlobalValues::GetAlarmCodeText(texts, alarm.AlarmType());
    return line;
}

} // namespace

namespace {

// The predicted rows of one day, by controller.
std::unordered_map<qint32, std::vector<PredictedRow>>
predictedOfDay(const std::vector<std::shared_ptr<zam::cController>>& controllers, DateTime day,
               const PredictFn& prediction, DateTime today)
{
    std::unordered_map<qint32, std::vector<PredictedRow>> out;
    if (!prediction || controllers.empty() || day.dayNumber() < today.dayNumber()) return out;
    std::unordered_set<qint32> wanted;
    for (const auto& c : controllers) wanted.insert(c->ControllerID());
    struct Keep : zam::PredictedDays::Visitor {
        std::unordered_map<qint32, std::vector<PredictedRow>>& out;
        qint64 day = 0;
        explicit Keep(std::unordered_map<qint32, std::vector<PredictedRow>>& o) : out(o) {}
        void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
        {
            if (e.startDay() == day) out[c.ControllerID()].push_back(PredictedRow::of(e));
        }
    } keep(out);
    keep.day = day.dayNumber();
    zam::PredictedDays::Request request;
    request.first = request.last = day;
    request.included = [&wanted](const zam::cController& c) { return wanted.count(c.ControllerID()) > 0; };
    prediction(request, keep);
    return out;
}

} // namespace

std::vector<EventLine> dayWateringLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                        const TextProvider& texts, const QString& databasePath, DateTime day,
                                        const PredictFn& prediction, DateTime today)
{
    const DateTime first = DateTime::fromDayAndSeconds(day.dayNumber(), 0);
    const auto controllers = checkedControllers(system, tree);
    std::vector<qint32> ids;
    for (const auto& c : controllers) ids.push_back(c->ControllerID());
    const zam::HistoryRange history =
        ids.empty() ? zam::HistoryRange() : zam::HistoryRange::read(databasePath, ids, first, first.addDays(1));
    const auto predicted = predictedOfDay(controllers, first, prediction, today.datePart());
    std::vector<EventLine> lines;
    for (const auto& c : controllers) {
        const QString site = siteLabelOf(system, *c);
        const QString controller = controllerLabel(*c);
        for (const auto& e : history.of(c->ControllerID())) {
            EventLine line{site, controller, {}, R::shortDate(e.StartTime()), {}, runTimeText(e.Duration() / 60),
                           {},   {}};
            if (e.StationID() == 0) {
                line.station = texts.text(996);
                line.time = texts.text(288);
                line.program = texts.text(997);
                line.flow = QString::number(e.WaterFlow());
            } else {
                line.station = stationLabel(*c, e.StationID());
                line.time = R::longTime(e.StartTime());
                line.program = GlobalValues::GetProgramName(texts, e.ProgramLocalID() - 1);
                line.flow = waterCell(*c, e.StationID(), e.Duration(), e.WaterFlow());
            }
            lines.push_back(std::move(line));
        }
        const auto rows = predicted.find(c->ControllerID());
        if (rows == predicted.end()) continue;
        for (const PredictedRow& e : rows->second) {
            const qint64 minutes = e.duration / 60;
            lines.push_back({site, controller, stationLabel(*c, e.stationID), R::shortDate(e.start),
                             R::longTime(e.start) + QStringLiteral(" - ") + R::longTime(plusMinutes(e.start, minutes)),
                             runTimeText(minutes), GlobalValues::GetProgramName(texts, e.programLocalID - 1),
                             waterCell(*c, e.stationID, e.duration, e.waterFlowFactor)});
        }
    }
    return lines;
}

std::vector<AlarmLine> dayAlarmLines(const zam::cSystem& system, const CheckTreeModel& tree, const TextProvider& texts,
                                     DateTime day)
{
    std::vector<AlarmLine> lines;
    const auto add = [&](const zam::cController& c, const QString& site) {
        // Held here: the range of a for statement does not keep the pointer it is read through.
        const auto alarms = c.Alarms();
        for (const auto& a : *alarms) {
            if (R::parse(a->AlarmDate()).dayNumber() != day.dayNumber()) continue;
            AlarmLine line = alarmLine(system, texts, *a, c, site, day);
            if (c.ControllerType() == zam::eNoController && line.controller != texts.text(997))
                line.controller = texts.text(724);
            lines.push_back(std::move(line));
        }
    };
    for (const auto& node : tree.nodes()) {
        if (!node.checked) continue;
        if (node.key.startsWith(QLatin1Char('L'))) {
            // The site interfaces of the site: their alarms are the whole site's.
            const auto site = system.Sites()->byID(node.key.mid(1).toInt());
            for (const auto& c : *system.Controllers())
                if (c->LocationID() == site->sitEID() && c->ControllerType() == zam::eNoController)
                    add(*c, siteLabel(*site));
        } else if (node.key.startsWith(QLatin1Char('C'))) {
            const auto c = system.Controllers()->byID(node.key.mid(1).toInt());
            add(*c, siteLabelOf(system, *c));
        }
    }
    return lines;
}

std::vector<WindowLine> dayWindowLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                       const TextProvider& texts, const QString& keyList)
{
    const QStringList keys = keyList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<WindowLine> lines;
    for (const auto& node : tree.nodes()) {
        if (!node.checked || node.key.isEmpty()) continue;
        std::shared_ptr<zam::NonWaterWindows> windows;
        QString type;
        const qint32 id = node.key.mid(1).toInt();
        switch (node.key.front().unicode()) {
        case 'S':
            windows = system.NonWaterBlocks();
            type = system.SystemName();
            break;
        case 'L': {
            const auto site = system.Sites()->byID(id);
            windows = site->NonWaterBlocks();
            type = siteLabel(*site);
            break;
        }
        case 'C': {
            const auto c = system.Controllers()->byID(id);
            windows = c->NonWaterBlocks();
            type = controllerLabel(*c);
            break;
        }
        default: continue;
        }
        if (!windows) continue;
        for (const auto& w : *windows)
            for (const QString& key : keys)
                if (key == zam::NonWaterWindows::keyOf(w->NonWWID()))
                    lines.push_back({type, R::toText(w->StartTime()), R::toText(w->EndTime()),
                                     GlobalValues::GetRepeatTypeName(texts, w->Repeat()).value_or(QString()),
                                     w->Note()});
    }
    return lines;
}

std::optional<std::vector<AlarmLine>> unreadAlarmLines(const zam::cSystem& system, const TextProvider& texts,
                                                       qint32 siteID, qint32 controllerID)
{
    try {
        const auto controller = system.Controllers()->findByID(controllerID);
        const auto site = system.Sites()->findByID(siteID);
        if (!controller || !site) return std::nullopt;
        const QString label = siteLabel(*site);
        std::vector<AlarmLine> lines;
        for (const auto& a : *controller->Alarms())
            if (a->NotReadFlag())
                lines.push_back(alarmLine(system, texts, *a, *controller, label, R::parse(a->AlarmDate())));
        return lines;
    } catch (const zam::ZamError&) {
        return std::nullopt;
    }
}

} // namespace zamo::overview
