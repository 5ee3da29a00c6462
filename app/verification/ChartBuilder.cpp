/*
 * Turns a system's schedule and its list of violations into rows and bars on a chart. BuildReport
 * picks a report by kind; the report clears the chart, adds its rows and passes the row numbers to
 * the helpers for violations, windows and program runs, whose bars go through AddBar. Days travel
 * as offsets from the chart's first day, so the chart's date range has to be set before a report
 * is drawn. The site, controller and program bodies run inside caught, which turns one kind of
 * error into the "no events" notice.
 */
#include "ChartBuilder.h"

#include "core/Labels.h"
#include "core/TextProvider.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <cmath>

namespace zamo::verification {

namespace {
// Every bar of this window carries this further setting.
constexpr int kBarSetting = 2;

// The integer division drops the seconds left over: 06:30:59 gives 390.
qint32 minuteOfDay(zam::DateTime t)
{
    return t.secondsOfDay() / 60;
}

// The end minute of a run of `seconds` from a start minute, to the nearest whole minute, an exact
// half to the even number.
qint32 endMinute(qint32 start, qint32 seconds)
{
    // The sum is rounded, not the length. From minute 600, 90 seconds give 601.5 and so 602, and
    // 150 seconds give 602.5 and also 602. The result is not brought back below 1440: 1430 with
    // 1200 seconds gives 1450.
    return qint32(std::nearbyint(double(start) + double(seconds) / 60.0));
}

// Local IDs count from 1, so program 1 is 65, the letter A, and program 2 is B.
QChar programLetter(const zam::cProgram& program)
{
    return QChar(64 + program.LocalID());
}
} // namespace

RowCaptions rowCaptions(const TextProvider& texts)
{
    return {texts.text(textNo(1303)), texts.text(textNo(144)),
            labelled(texts, texts.text(textNo(2253)), QStringLiteral("%1"))};
}

qint32 startMinuteOf(const zam::cStartTime& slot, bool fallBack)
{
    // The predicted start wins over the set one even with fallBack. Callers read a negative result
    // as no bar, because 0 is a real start at midnight.
    if (const std::optional<zam::MinuteOfDay> predicted = slot.PredictedStartMinute()) return predicted->minutes();
    if (!fallBack) return -1;
    const std::optional<zam::MinuteOfDay> start = slot.StartMinute();
    return start ? start->minutes() : -1;
}

ChartBuilder::ChartBuilder(IScheduleChart& chart, ResultsChartView& view, const zam::cSystem& system,
                           const zam::ViolationRows* rows, zam::DateTime verificationDay, Seams seams)
    : m_chart(chart), m_view(view), m_system(system), m_violations(rows), m_verificationDay(verificationDay),
      m_seams(std::move(seams))
{}

// The clearing happens inside the reports, so a request that lacks a needed ID, or has an unknown
// kind, leaves the earlier rows standing. The time position is set in those cases too.
void ChartBuilder::BuildReport(const ReportRequest& request, std::optional<qint32> programID)
{
    switch (request.kind) {
    case kProgramReport:
        if (request.controllerID) DisplayProgramReport(*request.controllerID, programID);
        break;
    case kControllerReport:
        if (request.siteID && request.controllerID) DisplayControllerReport(*request.siteID, *request.controllerID);
        break;
    case kSiteReport:
        if (request.siteID) DisplaySiteReport(*request.siteID, true);
        break;
    case kSystemReport: DisplaySystemReport(); break;
    default: break;
    }
    // Minutes from the start day's midnight to the start of the verified period.
    m_chart.setTimePosition(minuteOfDay(m_verificationDay));
}

// With a first day of 100, an offset of 2 and a span of 1, the bar runs from startMinute on day
// 102 to endMinute on day 103. The end minute may therefore be smaller than the start minute when
// days is above 0.
void ChartBuilder::AddBar(int row, qint32 startMinute, qint32 endMinute, int style, const QString& text,
                          qint64 dayOffset, qint64 days)
{
    const qint64 first = L();
    const int bar = m_chart.addBar(row, startMinute, endMinute, first + dayOffset, first + dayOffset + days);
    m_chart.setBarStyle(row, bar, style);
    if (!text.isEmpty()) m_chart.setBarText(row, bar, text);
    m_chart.setBarSetting(row, bar, kBarSetting);
}

void ChartBuilder::AddNonWinBars(int row, const zam::NonWaterWindows& windows, qint64 dayIndex)
{
    // A ZamError is handled here and does not reach caught, so the report goes on with its next
    // day or row.
    try {
        const zam::DateTime d = zam::DateTime(double(L())).addDays(dayIndex);
        for (const auto& window : windows) {
            if (!window->RunsOnDate(d)) continue;
            // The span comes from the dates stored in the window itself, while the day drawn comes
            // from dayIndex. A window from 22:00 to 04:00 on the following date has span 1 and is
            // drawn from minute 1320 to minute 240 of the next day.
            const qint64 span = zam::DateTime::dayDiff(window->StartTime().datePart(), window->EndTime().datePart());
            AddBar(row, minuteOfDay(window->StartTime()), minuteOfDay(window->EndTime()), kWindowStyle, {}, dayIndex,
                   span);
        }
    } catch (const zam::ZamError& e) {
        // The step's name ends the sentence here, unlike a report's.
        if (m_seams.boxes)
            ui::showError(
                *m_seams.boxes, ui::BoxShape::ReceivedIn, QStringLiteral("AddNonWinBars."), e,
                {MessageBoxes::Critical, textOr(m_seams.boxes->texts(), textNo(2266), QStringLiteral("Error"))});
    }
}

void ChartBuilder::windowBars(int row, const std::shared_ptr<zam::NonWaterWindows>& windows)
{
    if (!windows) return;
    // Both ends count: a first day of 100 and a last day of 107 give k from 0 to 7, eight days.
    for (qint64 k = 0; k <= N() - L(); ++k) AddNonWinBars(row, *windows, k);
}

// Without a level the row gets the whole list, including violations that have no level themselves;
// the index leaves those out. The index keeps positions in the list, so the list must not change
// once a lookup has filled it.
void ChartBuilder::violationBars(int row, ViolationsOf whose)
{
    const zam::ViolationRows* all = violations();
    if (!all) return;
    if (!whose.level) {
        for (const zam::ViolationRow& v : *all) violationBar(row, v);
        return;
    }
    // A site's or a controller's own violations, in the list's order, found through the index made
    // once a builder: a whole network's report asks for every site's.
    if (m_byDevice.empty() && !all->empty())
        for (size_t i = 0; i < all->size(); ++i)
            if (const zam::ViolationRow& v = (*all)[i]; v.level) m_byDevice[{*v.level, v.entityid}].push_back(i);
    // The level is part of the key because a site and a controller may carry the same ID.
    const auto found = m_byDevice.find({*whose.level, whose.entityID});
    if (found == m_byDevice.end()) return;
    for (const size_t i : found->second) violationBar(row, (*all)[i]);
}

void ChartBuilder::violationBar(int row, const zam::ViolationRow& v)
{
    const zam::DateTime start = v.startDateTime();
    const zam::DateTime end = v.violationend;
    // A violation that runs past midnight is drawn across the days it covers; one that ends where it
    // starts draws nothing.
    if (end <= start) return;
    // Both counts are in calendar days, not in spans of 24 hours. A violation from 23:00 on the
    // chart's second day to 02:00 on the third has offset 1 and days 1, and runs from minute 1380
    // to minute 120.
    const qint64 offset = start.dayNumber() - L();
    const qint64 days = end.dayNumber() - start.dayNumber();
    const int style = v.kind == zam::verify::MarkKind::Window ? kWindowViolationStyle : kFlowViolationStyle;
    AddBar(row, minuteOfDay(start), minuteOfDay(end), style, {}, offset, days);
}

// Draws one program's starts on each water day it finds, going from water day to water day instead
// of testing every date. The walk decides two things: whether bars without length are drawn, and
// how far past the last day the search goes.
void ChartBuilder::programBars(int row, zam::cController& controller, zam::cProgram& program, Walk walk)
{
    const qint64 first = L();
    const qint64 stop = N() + 2;
    const QString letter = programLetter(program);
    // One start's length does not depend on the day: asked once for the whole walk.
    const qint32 total = program.ReturnTotalRunTime(controller.Stations(), 2, controller.ValveDelay(),
                                                    zam::DateTime::noDate(), controller.SeasonAdjust());
    zam::DateTime from{double(first)};
    for (;;) {
        const std::optional<zam::DateTime> water = program.nextWaterDay(from);
        // A program with no further water day ends the walk here, which may be before the first
        // bar.
        if (!water) return;
        const qint64 day = water->dayNumber();
        for (const auto& slot : *program.StartTimes()) {
            if (slot->isOff()) continue;
            const qint32 start = startMinuteOf(*slot, true);
            if (start < 0) continue;
            const qint32 end = endMinute(start, total);
            // A run that rounds to no length, such as 20 seconds from minute 600, still gets a bar
            // in the Controller walk and none in the Site walk.
            if (walk == Walk::Controller || start < end) AddBar(row, start, end, kProgramStyle, letter, day - first, 0);
        }
        // The test follows the drawing, so the water day that ends the walk is drawn as well. With
        // a last day of 100, stop is 102: the Site walk ends at the first water day from 102 on,
        // the Controller walk at the first from 103 on.
        if (walk == Walk::Controller ? day > stop : day >= stop) return;
        // Searching from the day after the one just drawn keeps the loop moving; the same day
        // would be found again otherwise.
        from = zam::DateTime(double(day + 1));
    }
}

void ChartBuilder::caught(const char* report, const std::function<void()>& body)
{
    try {
        body();
    } catch (const zam::ZamError& e) {
        // An invalid procedure call counts as nothing to show, not as a failure. Rows and bars
        // added before the error stay on the chart, and errors of other types pass through to the
        // caller.
        if (e.number() == zam::errInvalidProcedureCall) {
            m_view.showNoEvents(true);
        } else if (m_seams.boxes) {
            ui::showError(*m_seams.boxes, ui::BoxShape::ReceivedIn, QLatin1String(report), e);
        }
    }
}

void ChartBuilder::DisplaySystemReport()
{
    m_chart.clear();
    const int row = m_chart.addRow(m_captions.system);
    violationBars(row, ViolationsOf{});
    windowBars(row, m_system.NonWaterBlocks());
    // The chart was cleared above, so each site adds its rows below the ones already there.
    for (const auto& site : *m_system.Sites()) DisplaySiteReport(site->sitEID(), false);
}

// The chart's rows name a device by its name alone (a controller's row after one blank under its
// site's), as the window's selectors do, not by the numbered device label of the lists and printouts.
void ChartBuilder::DisplaySiteReport(qint32 siteID, bool clearFirst)
{
    if (clearFirst) m_chart.clear();
    // The notice is hidden before the body runs, because caught may show it again.
    m_view.showNoEvents(false);
    caught("DisplaySiteReport", [&] {
        const auto site = m_system.Sites()->byID(siteID);
        const int siteRow = m_chart.addRow(site->SiteName());
        m_chart.setRowEmphasis(siteRow, true);
        violationBars(siteRow, ViolationsOf{zam::verify::MarkLevel::Site, siteID});
        windowBars(siteRow, site->NonWaterBlocks());
        for (const auto& controller : *m_system.Controllers()) {
            // Controllers come from the whole system's collection and are matched to the site by
            // location; entries of type eNoController get no row.
            if (controller->ControllerType() == zam::eNoController || controller->LocationID() != siteID) continue;
            const int row = m_chart.addRow(QStringLiteral(" ") + controller->ControllerName());
            m_chart.setRowEmphasis(row, true);
            windowBars(row, controller->NonWaterBlocks());
            // The programs of a controller share its row, so the letter on a bar is what tells
            // them apart.
            for (const auto& program : *controller->Programs()) programBars(row, *controller, *program, Walk::Site);
        }
    });
}

// Unlike the Site report, this one gives each program a row of its own and draws the controller's
// own violations.
void ChartBuilder::DisplayControllerReport(qint32 siteID, qint32 controllerID)
{
    m_chart.clear();
    m_view.showNoEvents(false);
    caught("DisplayControllerReport", [&] {
        const auto site = m_system.Sites()->byID(siteID);
        const int siteRow = m_chart.addRow(site->SiteName());
        m_chart.setRowEmphasis(siteRow, true);
        // A failure among the site's violations ends that step only.
        try {
            violationBars(siteRow, ViolationsOf{zam::verify::MarkLevel::Site, siteID});
        } catch (const zam::ZamError&) {}
        windowBars(siteRow, site->NonWaterBlocks());
        const auto controller = m_system.Controllers()->byID(controllerID);
        const int row = m_chart.addRow(QStringLiteral(" ") + controller->ControllerName());
        violationBars(row, ViolationsOf{zam::verify::MarkLevel::Controller, controllerID});
        windowBars(row, controller->NonWaterBlocks());
        for (const auto& program : *controller->Programs()) {
            const int programRow =
                m_chart.addRow(QStringLiteral("   ") + m_captions.program + QLatin1Char(' ') + programLetter(*program));
            programBars(programRow, *controller, *program, Walk::Controller);
        }
    });
}

void ChartBuilder::DisplayProgramReport(qint32 controllerID, std::optional<qint32> programID)
{
    const qint64 first = L();
    m_chart.clear();
    m_view.showNoEvents(false);
    caught("DisplayProgramReport", [&] {
        const auto controller = m_system.Controllers()->byID(controllerID);
        const int row = m_chart.addRow(controller->ControllerName());
        m_chart.setRowEmphasis(row, true);
        if (controller->NonWaterBlocks()) {
            // The windows are drawn for the chart's first two days, whatever its date range.
            AddNonWinBars(row, *controller->NonWaterBlocks(), 0);
            AddNonWinBars(row, *controller->NonWaterBlocks(), 1);
        }
        // Raised inside caught, so a report without a program ends in the "no events" notice, with
        // the controller's row and windows already drawn.
        if (!programID) zam::raiseRuntime(zam::errInvalidProcedureCall, QStringLiteral("Programs.Item [get]"));
        const auto program = controller->Programs()->byID(*programID);
        // The search has no start date, and the single water day it returns is the day used for
        // the bars below. Without one, the program gets no row.
        const std::optional<zam::DateTime> water = program->nextWaterDay(zam::DateTime::noDate());
        if (!water) return;
        const qint64 offset = water->dayNumber() - first;
        const QString letter = programLetter(*program);
        m_chart.addRow(QLatin1Char(' ') + m_captions.program + QLatin1Char(' ') + letter);
        const qint32 total = program->ReturnTotalRunTime(controller->Stations(), 2, controller->ValveDelay(),
                                                         zam::DateTime::noDate(), controller->SeasonAdjust());
        for (const auto& slot : *program->StartTimes()) {
            if (slot->isOff()) continue;
            // The row is added before the start is known, so a slot without a predicted start
            // keeps an empty row. Its set start time is not used here.
            const int slotRow = m_chart.addRow(QStringLiteral("  ") + m_captions.startTime.arg(slot->LocalID()));
            const qint32 start = startMinuteOf(*slot, false);
            if (start < 0) continue;
            const qint32 end = endMinute(start, total);
            if (start < end) AddBar(slotRow, start, end, kProgramStyle, letter, offset, 0);
        }
    });
}

void ChartBuilder::AddDeviceWindowBars(const zam::NonWaterWindows& windows, qint32 deviceType, qint32 deviceID)
{
    // The row numbers are fixed, so the site's and the device's rows must already stand at 1 and
    // 2.
    const int row = deviceType == zam::eLocationType ? 1 : 2;
    for (const auto& window : windows) {
        if (window->DeviceType() != deviceType || window->DeviceID() != deviceID) continue;
        AddBar(row, minuteOfDay(window->StartTime()), minuteOfDay(window->EndTime()), kWindowStyle, {}, 0, 0);
    }
}

qint64 ChartBuilder::DaysSince1900(const QString& dateText)
{
    zam::DateTime date;
    if (!zam::Regional::tryParse(dateText, date))
        zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("frmVerResults.DaysSince1900"));
    // 1 January 1900 itself gives 0, the next day 1, and earlier dates are negative.
    return date.dayNumber() - zam::DateTime::fromParts(1900, 1, 1).dayNumber();
}

void ChartBuilder::setupStyles(IScheduleChart& chart)
{
    // Bars refer to styles by ChartStyleNumber, so the order of the colours matters and the chart
    // must have no styles yet: the first one made has to be number 1, the program style.
    for (quint32 colour : kStyleColours) {
        const int style = chart.addStyle(0, 0);
        chart.setStyleColour(style, colour);
    }
}

void ChartBuilder::LoadStyles2(IScheduleChart& chart)
{
    static constexpr quint32 kColours[3] = {0x00C4FFFF, 0x000000FF, 0x0080FFFF};
    for (quint32 colour : kColours) chart.setStyleColour(chart.addStyle(1, 0), colour);
    chart.addStyle(1, 0); // the fourth has no colour of its own
}

} // namespace zamo::verification
