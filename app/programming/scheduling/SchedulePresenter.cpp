/*
 * Holds the rules behind a controller's schedule tab: it copies the model into m_content, takes
 * edits, and hands the content to the view. ShowSchedule comes first, since it sets the controller
 * ID that later calls look up and lays out the grids they write to. An edit passes the rights and
 * range checks, changes the model, marks verification due where needed, reports the change,
 * refreshes the affected parts of m_content and then draws. The water-day setters stop after
 * writing the model; the report and redraw come when their editor closes.
 */
#include "SchedulePresenter.h"

#include "core/BusyState.h"
#include "core/ControllerModels.h"
#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/SeasonAdjustLimit.h"
#include "core/TextProvider.h"
#include "core/TypedEntry.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/SeasonAdjust.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Regional.h"

#include <limits>

namespace zamo::programming {

SchedulePresenter::SchedulePresenter(ScreenPorts ports, zam::cVerFunctions& prediction, Seams seams, ScheduleView& view)
    : m_ports(ports), m_prediction(prediction), m_seams(std::move(seams)), m_view(view)
{}

// Looked up again at every call from the stored ID, so no controller pointer is kept between
// calls. ID 0 stands for no controller, and callers take null as nothing to do.
zam::cController* SchedulePresenter::controller() const
{
    if (m_controllerID == 0) return nullptr;
    return m_ports.system.Controllers()->findByID(m_controllerID).get();
}

// Local IDs count from 1, so grid column 1 is program A. Null means either no controller or no
// program with that number.
zam::cProgram* SchedulePresenter::program(int localID) const
{
    zam::cController* c = controller();
    if (!c) return nullptr;
    for (const auto& p : *c->Programs())
        if (p->LocalID() == localID) return p.get();
    return nullptr;
}

// The right is asked for at each call, so an edit is judged by the present answer. The editable
// flag in m_content is just the answer at the last refresh.
bool SchedulePresenter::editable() const
{
    return m_seams.mayAdminister(false);
}

// Once this has returned true, the editing methods dereference controller() without a further null
// test. An edit that skips this check loses that guarantee.
bool SchedulePresenter::mayCommit() const
{
    return controller() && editable();
}

// The verify manager is optional; without one the mark is dropped and the edit goes on.
void SchedulePresenter::markVerificationDue()
{
    if (zam::CVerifyMgr* verify = m_ports.verifyMgr) verify->setNeedToRunVer(true);
}

// Call this after the model has been written, because listeners to scheduleChanged may read it at
// once. It draws nothing: the caller still has to call show.
void SchedulePresenter::scheduleEdited()
{
    markUnsaved(m_ports.system, &m_ports.notifier);
    emit m_ports.notifier.scheduleChanged(m_controllerID);
}

// ---- layout and fill ---------------------------------------------------------------------------------

void SchedulePresenter::ShowSchedule(qint32 controllerID)
{
    // The ID must be set before the lookup, which reads it. If no controller is found, the content
    // and the view stay as they were.
    m_controllerID = controllerID;
    zam::cController* c = controller();
    if (!c) return;
    const TextProvider& t = *m_seams.texts;
    const zam::EnumControllerType model = c->ControllerType();
    const int stations = c->Stations() ? int(c->Stations()->count()) : 0;
    // The serial is saved across the reset of the content and rises by one with each layout, so
    // the view can tell a newly laid out tab from one whose figures alone changed.
    const int serial = m_content.layoutSerial + 1;
    m_content = {};
    m_content.layoutSerial = serial;
    m_content.layout = scheduleLayoutOf(model, stations);
    // The fixed captions of the layout, replaced where the fill has more to say.
    static const std::pair<QString ScheduleContent::*, int> kCaptions[] = {
        {&ScheduleContent::nameLine, 640},     {&ScheduleContent::modelLine, 129},
        {&ScheduleContent::stationsLine, 128}, {&ScheduleContent::offText, 1533},
        {&ScheduleContent::onText, 1534},      {&ScheduleContent::emptyStartText, 1300},
        {&ScheduleContent::totalCaption, 774}, {&ScheduleContent::effectiveCaption, 775},
    };
    // The static table holds member pointers and text numbers but no words, so the captions are
    // fetched afresh at every call.
    for (const auto& [member, number] : kCaptions) m_content.*member = t.text(number);
    // The grid's headings, from its columns.
    const auto heading = [&t](RunColumnKind kind, int program = 0) {
        // The column table supplies the text number, which keeps a heading tied to its column. The
        // run-time columns share one heading, taken from program 1.
        return t.text(runGridColumns()[size_t(runColumnIndex(kind, program))].headerText);
    };
    m_content.stationHeading = heading(RunColumnKind::Station);
    m_content.runTimeHeading = heading(RunColumnKind::RunTime, 1);
    m_content.masterValveHeading = heading(RunColumnKind::MasterValve);
    m_content.cycleHeading = heading(RunColumnKind::Cycle);
    m_content.soakHeading = heading(RunColumnKind::Soak);
    m_content.runGrid = layoutRunTimeGrid(m_content.layout, stations);
    m_content.startGrid = layoutStartTimeGrid(m_content.layout, t);
    // Only index 3, the fourth program, can be disabled by the layout. The flags are set before
    // the refresh, which carries them over when it replaces the tiles.
    for (int i = 0; i < 4; ++i) {
        m_content.tiles[size_t(i)].disabled = i == 3 && m_content.layout.tileDDisabled;
        m_content.used[size_t(i)].disabled = i == 3 && m_content.layout.tileDDisabled;
    }
    // Passing false fills both grids, which so far have only their layout.
    RefreshSummaryData(false);
}

void SchedulePresenter::fillHeader(zam::cController& c)
{
    const TextProvider& t = *m_seams.texts;
    m_content.nameLine = t.text(640) + QStringLiteral("  (") + GlobalValues::FormatID2(c.LocalID()) +
                         QStringLiteral(") ") + c.ControllerName();
    m_content.modelLine = t.text(759) + QStringLiteral("  ") + GlobalValues::GetControllerTypeName(c.ControllerType());
    m_content.stationsLine = t.text(770) + QStringLiteral("  ") + QString::number(c.Stations()->count());
}

// Local IDs 1 to 4 go to array places 0 to 3, and other programs are skipped to stay inside the
// arrays. The places of programs the controller lacks are not touched.
void SchedulePresenter::rewriteTotals(zam::cController& c)
{
    for (const auto& p : *c.Programs()) {
        const int i = int(p->LocalID()) - 1;
        if (i < 0 || i > 3) continue;
        const qint64 minutes = perStartMinutesOf(c, *p);
        m_content.perStart[size_t(i)] = hoursMinutes(minutes);
        m_content.programTotal[size_t(i)] = programTotalText(minutes, *p);
    }
}

// With keepGrids true the cells of both grids stay as they are, while the header, tiles, totals
// and boxes are still renewed.
void SchedulePresenter::RefreshSummaryData(bool keepGrids)
{
    if (refresh(keepGrids)) show();
}

// Updates the content without drawing, so an edit can join several updates and draw once. Returns
// false, with nothing changed, when there is no controller.
bool SchedulePresenter::refresh(bool keepGrids)
{
    zam::cController* c = controller();
    if (!c) return false;
    const TextProvider& t = *m_seams.texts;
    const zam::EnumControllerType model = c->ControllerType();
    fillHeader(*c);
    int n = 0;
    for (const auto& p : *c->Programs()) {
        const int i = int(p->LocalID()) - 1;
        if (i < 0 || i > 3) continue;
        // The letter follows the order in which programs are met, not their local ID, and n rises
        // only for programs that are accepted. Three programs get A, B and C and leave n at 3.
        const QString letter(QLatin1Char(char('A' + n++)));
        // tileContentOf builds a whole new tile, so the layout's disabled flag is saved here and
        // put back after it. The used-start indicator is handled the same way.
        const bool disabled = m_content.tiles[size_t(i)].disabled;
        m_content.tiles[size_t(i)] = tileContentOf(*p, letter, t);
        m_content.tiles[size_t(i)].disabled = disabled;
        const bool usedDisabled = m_content.used[size_t(i)].disabled;
        m_content.used[size_t(i)] = usedStartsOf(*p);
        m_content.used[size_t(i)].disabled = usedDisabled;
    }
    rewriteTotals(*c);
    if (isVosk(model)) {
        m_content.used[3].startVisible = true;
    } else {
        // Must follow the loop, whose final n gives the next free letter: after three programs the
        // fourth tile is headed D although no program fills it.
        m_content.tiles[3].header = QString(QLatin1Char(char('A' + n)));
        m_content.used[3].startVisible = false;
    }
    if (isDax(model)) {
        // This model's season and delay boxes are blank and closed, and both step methods turn it
        // away as well.
        m_content.boxesEnabled = false;
        m_content.seasonAdjust.reset();
        m_content.delayText.clear();
        m_content.delayUnit.clear();
        m_content.seasonShade = Shade::White;
    } else {
        m_content.boxesEnabled = true;
        m_content.seasonAdjust = c->SeasonAdjust();
        // Any adjust other than 100 percent is shaded yellow, so 99 and 101 both stand out.
        m_content.seasonShade = c->SeasonAdjust() != 100 ? Shade::Yellow : Shade::White;
        const DelayDisplay d = valveDelayDisplay(model, c->ValveDelay());
        m_content.delayText = d.text;
        m_content.delayUnit = t.text(d.unitText);
    }
    m_content.editable = editable();
    if (!keepGrids) {
        displayPredictedStartTimes(m_content.startGrid, *c, m_prediction, shortFormat());
        fillRunTimeGrid(m_content.runGrid, *c, m_content.runTimePercent(), t);
    }
    return true;
}

void SchedulePresenter::DisplayPredictedStartTimes()
{
    if (predictRows()) show();
}

// Refills the predicted rows without drawing, for edits that have more to update before their
// single show.
bool SchedulePresenter::predictRows()
{
    zam::cController* c = controller();
    if (!c) return false;
    displayPredictedStartTimes(m_content.startGrid, *c, m_prediction, shortFormat());
    return true;
}

// Falls back to a 24-hour format when no source for the setting was supplied.
QString SchedulePresenter::shortFormat() const
{
    return m_seams.shortTimeFormat ? m_seams.shortTimeFormat() : QStringLiteral("HH:mm");
}

// ---- editors ------------------------------------------------------------------------------------------

EditorChoice SchedulePresenter::editorAt(WhichGrid grid, int row, int col) const
{
    // Without a controller or the right to edit, an empty choice comes back. The commit methods
    // ask here too, so the rule that opens an editor also decides whether its value is accepted.
    zam::cController* c = controller();
    if (!c || !editable()) return {};
    const ScheduleGrid& cells = grid == WhichGrid::Start ? m_content.startGrid : m_content.runGrid;
    return editorFor(grid, cells, row, col, c->ControllerType());
}

// Each start slot takes three rows: the start itself and two predicted rows below it. Row 0 is
// slot 1, row 3 is slot 2 and row 6 is slot 3; rows such as 1 or 2 belong to no editable slot and
// give null. The column is the program's local ID.
zam::cStartTime* SchedulePresenter::slotAt(int row, int col) const
{
    if (!m_content.startGrid.contains(row, col) || row % 3 != 0) return nullptr;
    zam::cProgram* p = program(col);
    if (!p) return nullptr;
    const int slot = row / 3 + 1;
    zam::cStartTime* st = nullptr;
    for (const auto& s : *p->StartTimes())
        if (s->LocalID() == slot) st = s.get();
    return st;
}

// An empty result covers both a cell without a slot and a slot that is off.
std::optional<zam::MinuteOfDay> SchedulePresenter::startTimeOnOpening(int row, int col) const
{
    const zam::cStartTime* st = slotAt(row, col);
    return st ? st->StartMinute() : std::nullopt;
}

void SchedulePresenter::refuse(const QString& text)
{
    m_seams.boxes->msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_seams.texts->text(792));
}

// False means nothing was written: either the cell takes no start time, which is silent, or the
// text was refused with a box. An entry read as off is passed on as no minute, so minuteOfDay is
// read only for a real time.
bool SchedulePresenter::CommitStartTime(int row, int col, const QString& typed)
{
    if (!mayCommit() || editorAt(WhichGrid::Start, row, col).kind != EditorKind::StartTime) return false;
    const TimeOfDayReading time = readTimeOfDay(typed, zam::Regional::locale());
    if (!time.ok()) {
        refuse(timeOfDayRefusalText(*m_seams.texts, typed, time));
        return false;
    }
    EditSummaryStartTime(row, col, time.off ? std::nullopt : zam::MinuteOfDay::of(*time.minuteOfDay));
    return true;
}

// No minute turns the slot off. The checks are repeated here, so a call that does not come through
// CommitStartTime is held to them too.
void SchedulePresenter::EditSummaryStartTime(int row, int col, std::optional<zam::MinuteOfDay> minute)
{
    if (!mayCommit()) return;
    zam::cStartTime* st = slotAt(row, col);
    if (!st) return;
    zam::cController& c = *controller();
    zam::cProgram& p = *program(col);
    // The minute a slot already holds leaves it as it is, seconds and all.
    const zam::SlotTime time =
        minute && st->StartMinute() == minute ? st->slotTime() : zam::SlotTime::minuteOrOff(minute);
    // The comparison has to come before the write, after which the two would be equal. Storing an
    // unchanged time therefore does not make verification due.
    if (time != st->slotTime()) markVerificationDue();
    st->setSlotTime(time, shortFormat());
    scheduleEdited();
    ScheduleGrid& g = m_content.startGrid;
    // The text is read back from the slot, so the cell shows the stored time in the short format
    // rather than what was typed.
    g.at(row, col).text = st->StartTime();
    const qint64 minutes = perStartMinutesOf(c, p);
    if (minute) {
        // The slot's own rows at once, predicted at a season adjust of 100; the whole grid at the
        // controller's season adjust when the edit ends.
        m_prediction.SetPredictedStartTimes(c.Programs(), c.Stations(), zam::PredictedStartsRequest{});
        fillPredictedRows(g, row, col, *st, minutes, shortFormat());
    } else {
        // A slot that is off has no predicted times, so the two rows under it are emptied.
        g.at(row + 1, col).text.clear();
        g.at(row + 2, col).text.clear();
    }
    // Columns count from 1 and the arrays from 0: column 2, program B, writes place 1.
    const int i = col - 1;
    m_content.perStart[size_t(i)] = hoursMinutes(minutes);
    m_content.programTotal[size_t(i)] = programTotalText(minutes, p);
    // Only the filled marks are replaced; assigning the whole result would lose the disabled and
    // startVisible settings.
    m_content.used[size_t(i)].filled = usedStartsOf(p).filled;
    show();
}

// Sorting waits until the edit is over, so a commit by itself never moves times between slots
// while the user is still in the grid. The indicators and predicted rows are then renewed for all
// programs, since any of them may have been sorted.
void SchedulePresenter::EndStartTimeEdit()
{
    zam::cController* c = controller();
    if (!c) return;
    const QString format = m_seams.timeFormatSetting ? m_seams.timeFormatSetting() : QString();
    // Without the right to edit, nothing is sorted and the list of refused programs is empty, but
    // the display is still renewed.
    const QStringList refused = editable() ? sortStartTimes(*c, format, shortFormat()) : QStringList();
    for (const auto& p : *c->Programs()) {
        const int i = int(p->LocalID()) - 1;
        if (i >= 0 && i < 4) m_content.used[size_t(i)].filled = usedStartsOf(*p).filled;
    }
    displayPredictedStartTimes(m_content.startGrid, *c, m_prediction, shortFormat());
    show();
    // The boxes come after show, so the tab behind them is already up to date. Each refused
    // program gets its own box.
    for (const QString& letter : refused)
        m_seams.boxes->msgBox(m_seams.texts->text(1114).arg(letter), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              m_seams.texts->text(792));
}

std::optional<qint64> SchedulePresenter::runTimeOnOpening(int row, int col) const
{
    // The editor starts from the cell's text, not from the model: a cell showing 1:30 opens at 90
    // minutes.
    if (!m_content.runGrid.contains(row, col)) return std::nullopt;
    // The cell shows h:mm of any length; an empty cell is no time.
    return readDuration(m_content.runGrid.at(row, col).text, std::numeric_limits<qint64>::max()).minutes;
}

// The column number doubles as the program number: it selects the maximum and, in a refusal, the
// letter, so column 2 gives B. As with start times, false means the model was left alone.
bool SchedulePresenter::CommitRunTime(int row, int col, const QString& typed)
{
    if (!mayCommit() || editorAt(WhichGrid::Run, row, col).kind != EditorKind::RunTime) return false;
    const zam::EnumControllerType model = controller()->ControllerType();
    const qint32 maximum = runTimeMaximum(model, col);
    const DurationReading entered = readDuration(typed, maximum);
    if (!entered.ok()) {
        const QString letter(QLatin1Char(char('A' + col - 1)));
        refuse(durationRefusalText(*m_seams.texts, typed, entered, maximum, letter,
                                   GlobalValues::GetControllerTypeName(model)));
        return false;
    }
    EditSummaryRunTime(row, col, *entered.minutes);
    return true;
}

// Takes whole minutes and tests the range again, so a direct call cannot store a run beyond the
// maximum for this model and program.
void SchedulePresenter::EditSummaryRunTime(int row, int col, qint64 entered)
{
    if (!mayCommit() || col < 1 || col > 4 || entered < 0 ||
        entered > runTimeMaximum(controller()->ControllerType(), col))
        return;
    // There are three outcomes: empty means no cell was written, false means it was written, and
    // true means it was written and verification is due.
    const auto due = setRunCell(row, col, entered);
    if (!due) return;
    if (*due) markVerificationDue();
    scheduleEdited();
    // The order matters: the totals are renewed with the grids kept, then the cells of this row
    // that exclude each other are settled, then the start predictions that depend on run times are
    // redone, and all of it is drawn once.
    refresh(true);
    setVoskExclusiveCells(m_content.runGrid, row, controller()->ControllerType());
    predictRows();
    show();
}

// Writes one cell through its column's setter and returns whether verification is due, or empty
// when the station, program or run time is not found. Row 0 is station 1, and a run time is
// matched by that same number within its program. The caller must have passed mayCommit, since the
// controller is dereferenced here.
std::optional<bool> SchedulePresenter::setRunCell(int row, int col, const CellValue& value)
{
    const auto& columns = runGridColumns();
    if (!m_content.runGrid.contains(row, col) || col >= int(columns.size())) return std::nullopt;
    zam::cController& c = *controller();
    const RunGridColumn& column = columns[size_t(col)];
    for (const auto& s : *c.Stations()) {
        if (s->LocalID() != row + 1) continue;
        zam::cRunTime* runTime = nullptr;
        if (column.kind == RunColumnKind::RunTime) {
            zam::cProgram* p = program(column.program);
            if (!p) return std::nullopt;
            for (const auto& r : *p->RunTimes())
                if (r->LocalID() == row + 1) runTime = r.get();
            if (!runTime) return std::nullopt;
        }
        const RunCellContext cell{c, *s, runTime, m_content.runTimePercent(), *m_seams.texts};
        const bool due = column.set(cell, value);
        // The cell is read back after the write, so it shows what the model now holds. A column
        // that returns nothing leaves the cell as it was, and a missing shade keeps the old one.
        if (const auto fill = column.get(cell)) {
            m_content.runGrid.at(row, col).text = fill->text;
            if (fill->shade) m_content.runGrid.at(row, col).shade = *fill->shade;
        }
        return due;
    }
    return std::nullopt;
}

void SchedulePresenter::EditSummaryStationName(int row, const QString& name)
{
    // The negation tests whether the optional holds a result, not the bool inside it: false still
    // means the name was written.
    if (!mayCommit() || !setRunCell(row, runColumnIndex(RunColumnKind::Station), name)) return;
    scheduleEdited();
    show();
}

void SchedulePresenter::EditSummaryMasterValve(int row, bool on)
{
    if (!mayCommit() || !setRunCell(row, runColumnIndex(RunColumnKind::MasterValve), on)) return;
    scheduleEdited();
    // The whole tab follows.
    refresh(false);
    predictRows();
    show();
}

void SchedulePresenter::EditSummaryCycleSoak(int row, int col, int value)
{
    // Columns other than cycle and soak are turned away, because setRunCell would otherwise write
    // the value to whatever column was passed.
    const bool cycleSoak = col == runColumnIndex(RunColumnKind::Cycle) || col == runColumnIndex(RunColumnKind::Soak);
    if (!mayCommit() || !cycleSoak) return;
    if (value < kCycleSoakLeast || value > kCycleSoakMost) return;
    const auto due = setRunCell(row, col, qint64(value));
    if (!due) return;
    scheduleEdited();
    // The totals are renewed after every accepted value, even if verification is not due; the
    // costlier predictions below run only when it is.
    rewriteTotals(*controller());
    if (*due) {
        markVerificationDue();
        // Every controller's stored predicted starts follow, then this tab's predicted rows.
        std::optional<BusyScope> busy;
        // The optional keeps the busy state until the end of this block, so it spans both
        // prediction steps, and stays empty when no busy state was supplied.
        if (m_seams.busy) busy.emplace(*m_seams.busy, QStringLiteral("predicted start times"));
        m_prediction.SetAllPredictedStartTimes(m_ports.system.Controllers(), zam::PredictedStartsRequest{});
        predictRows();
    }
    show();
}

// ---- the boxes ----------------------------------------------------------------------------------------

void SchedulePresenter::StepSeasonAdjust(int direction)
{
    if (!mayCommit()) return;
    zam::cController& c = *controller();
    if (isDax(c.ControllerType())) return;
    // Steps from the value on display and falls back to the controller's own when none is shown.
    const int v = steppedSeasonAdjust(m_content.seasonAdjust.value_or(c.SeasonAdjust()), direction);
    // Tested before anything is written, so a refused step leaves both the model and the box at
    // the old percentage.
    if (refusedSeasonAdjust(c, v)) return;
    if (v != c.SeasonAdjust()) markVerificationDue();
    c.setSeasonAdjust(qint16(v));
    scheduleEdited();
    m_content.seasonAdjust = qint16(v);
    RefreshSummaryData(false);
    // Runs last because it reads the new adjust from the controller. Unlike the refusal above it
    // only informs; the new value stays.
    warnSeasonPastMaximum(c);
}

// True means the step must be dropped and the user has been told. The box names the run that would
// not fit, its minutes at the new percentage, the most that can be sent, and the percentage still
// in force.
bool SchedulePresenter::refusedSeasonAdjust(zam::cController& c, int percent)
{
    const std::optional<RunPastImage> past = runPastImage(c, percent);
    if (!past) return false;
    refuse(m_seams.texts->text(1860).arg(
        QString::number(percent), past->station, past->program, QString::number(past->minutes),
        QString::number(sentRunMinutesMost(c.ControllerType())), QString::number(c.SeasonAdjust())));
    return true;
}

// Compares each run, scaled by the controller's current adjust, with the maximum for its program.
// The return leaves all three loops at the first run past it, so at most one box appears however
// many runs are too long.
void SchedulePresenter::warnSeasonPastMaximum(zam::cController& c)
{
    const zam::EnumControllerType model = c.ControllerType();
    for (const auto& s : *c.Stations()) {
        for (const auto& p : *c.Programs()) {
            for (const auto& rt : *p->RunTimes()) {
                if (rt->LocalID() != s->LocalID()) continue;
                if (zam::SentRunMinutes(rt->RunTime(), c.SeasonAdjust()) <= runTimeMaximum(model, p->LocalID()))
                    continue;
                const QString station = stationLabel(s->LocalID(), s->StationName());
                const QString letter(QLatin1Char(char('A' + p->LocalID() - 1)));
                m_seams.boxes->msgBox(m_seams.texts->text(1112).arg(station, letter), MessageBoxes::OkOnly,
                                      MessageBoxes::Exclamation, m_seams.texts->text(650));
                return;
            }
        }
    }
}

void SchedulePresenter::StepValveDelay(int direction)
{
    if (!mayCommit()) return;
    zam::cController& c = *controller();
    const zam::EnumControllerType model = c.ControllerType();
    if (isDax(model)) return;
    // The old delay is kept because the notice at the end depends on crossing the limit: it
    // appears when a step goes from at or below it to above it, and not again for further steps
    // higher up.
    const qint32 before = c.ValveDelay();
    const qint32 s = steppedValveDelay(model, c.NewVoskFlag(), before, direction);
    c.setValveDelay(s);
    scheduleEdited();
    RefreshSummaryData(false);
    markVerificationDue();
    if (isVosk(model) && before <= kVoskStationDelayField && s > kVoskStationDelayField)
        m_seams.boxes->msgBox(m_seams.texts->text(1113), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              m_seams.texts->text(650));
}

// ---- water days ----------------------------------------------------------------------------------------

void SchedulePresenter::WaterDayEditorOpened()
{
    // Verification is marked due as soon as the editor opens, whether or not a day is changed
    // afterwards.
    if (!mayCommit()) return;
    markVerificationDue();
}

// The setters below write straight to the model, so the change is reported even when ok is false;
// only the redraw depends on ok.
void SchedulePresenter::WaterDayEditorClosed(bool ok)
{
    if (!controller()) return;
    if (editable()) scheduleEdited();
    if (ok) RefreshSummaryData(false);
}

void SchedulePresenter::SetWaterdayType(int localID, int type)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    // The range is checked before the cast, so no number outside 0 to 3 becomes a schedule type.
    if (!p || type < 0 || type > 3) return;
    markVerificationDue();
    p->setScheduleType(zam::ScheduleTypes_ZAM(type));
}

// Toggles the day rather than setting it, so a second call with the same day restores the first
// state. Days run from 0 to 6.
void SchedulePresenter::SetWaterDay(int localID, int day)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    if (!p || day < 0 || day > 6) return;
    markVerificationDue();
    p->setWaterDay(zam::EnumDayNames(day), !p->WaterDay(zam::EnumDayNames(day)));
}

// Closing is free when there is no such program, no right to edit, or a next water day exists.
// Otherwise the user is asked, and anything but Yes keeps the editor open.
bool SchedulePresenter::mayCloseWaterDays(int localID)
{
    const zam::cProgram* p = program(localID);
    if (!p || !editable() || p->nextWaterDay()) return true;
    const QString letter(QLatin1Char(char('A' + localID - 1)));
    return m_seams.boxes->msgBox(m_seams.texts->text(2136).arg(letter), MessageBoxes::YesNo, MessageBoxes::Question,
                                 m_seams.texts->text(422)) == MessageBoxes::Yes;
}

void SchedulePresenter::SetIntervalDay(int localID, int direction)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    if (!p) return;
    markVerificationDue();
    // From the model's values, whatever the box shows.
    const int remaining = p->IntervalDays() > 0 ? p->RemainingDays() : 0;
    // Interval and remaining days are worked out together from the old pair, before either is
    // written, so that the remaining days fit the new interval.
    const IntervalStep step = steppedInterval(p->IntervalDays(), remaining, direction);
    p->setIntervalDays(step.interval);
    // The box keeps what it showed unless the interval no longer leaves room for it.
    p->setRemainingDays(qint16(step.remaining));
}

void SchedulePresenter::SetRemainingDay(int localID, int direction)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    if (!p) return;
    // With an interval of 0 the stored remaining days are ignored and the step starts from 0.
    const int remaining = p->IntervalDays() > 0 ? p->RemainingDays() : 0;
    p->setRemainingDays(qint16(steppedRemaining(remaining, p->IntervalDays(), direction)));
}

void SchedulePresenter::TypeIntervalDays(int localID, int days)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    // A typed number outside 0 to the longest interval is ignored without a box.
    if (!p || days < 0 || days > kLongestInterval) return;
    markVerificationDue();
    const int remaining = p->IntervalDays() > 0 ? p->RemainingDays() : 0;
    const IntervalStep settled = settledInterval(days, remaining);
    p->setIntervalDays(settled.interval);
    p->setRemainingDays(qint16(settled.remaining));
}

void SchedulePresenter::TypeRemainingDays(int localID, int days)
{
    zam::cProgram* p = mayCommit() ? program(localID) : nullptr;
    // The upper bound comes from the interval stored now, so when both are typed the interval has
    // to be written first.
    if (!p || days < 0 || days > mostRemaining(p->IntervalDays())) return;
    p->setRemainingDays(qint16(days));
}

} // namespace zamo::programming
