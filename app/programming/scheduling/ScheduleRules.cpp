#include "ScheduleRules.h"

#include "core/ControllerModels.h"
#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/TextProvider.h"

#include "zamcore/ModelShape.h"
#include "zamcore/SeasonAdjust.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

#include <QRegularExpression>
#include <algorithm>

namespace zamo::programming {

namespace {

// Two digits with a leading zero.
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool used(const zam::cStartTime& st)
{
    return !st.isOff();
}

} // namespace

// ---- layout -------------------------------------------------------------------------------------------

namespace {

// What the model offers: program and start slot counts, the greyed columns, and which units,
// totals and tiles show.
void placeModelFlags(ScheduleLayout& l, zam::EnumControllerType model)
{
    l.model = model;
    const bool vosk = isVosk(model);
    l.programColumns = vosk ? 4 : 3;
    l.startSlots = vosk ? 8 : 4;
    l.greyRunColumns.clear();
    const auto& columns = runGridColumns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (!offeredOn(model, columns[c].onDax, columns[c].onKelvo)) l.greyRunColumns.push_back(int(c));
    l.greyStartColumn4 = !vosk;
    l.unitsShown = !isDax(model);
    l.programDTotalsShown = vosk;
    l.minutesShown = vosk;
    l.tileDDisabled = isDax(model) || isKelvo(model);
}

// Header lines and the fixed placements of the window's layout.
void placeHeader(ScheduleLayout& l)
{
    l.nameLine = {120, 240, 5295, 435};
    // The right-hand lines and captions end inside the panel (8775 twips wide), as wide as it lets them.
    l.modelLine = {5520, 240, 3195, 225};
    l.stationsLine = {5520, 480, 3195, 225};
    l.seasonCaption = {6360, 1320, 2355, 420};
    l.seasonBox = {7560, 1710, 855, 285};
    l.percent = {8400, 1755, 255, 255};
    l.delayCaption = {6360, 2040, 2355, 420};
    l.delayBox = {7680, 2445, 735, 285};
    l.delayUnit = {6720, 2520, 975, 255};
}

// The design's panel height, and the room its run-time grid has above the two total lines there.
constexpr int kDesignPanelHeight = 6735;
constexpr int kDesignRunHeight = 2520;

// The run-time grid in the room it has: all its stations where they fit (with a line's margin), the
// room whole and a scroll bar where they do not.
constexpr int kRunGridWidth = 8280, kRunGridWithBar = 8535;

void placeRunGrid(ScheduleLayout& l, int stations, int room)
{
    const int whole = stations * ScheduleLayout::kRowHeight + 45;
    const bool fits = whole <= room;
    l.runGrid = {120, 3360, fits ? kRunGridWidth : kRunGridWithBar, fits ? whole : room};
}

// The two total captions under the run-time grid, and the totals beside them under the tiles.
void placeTotals(ScheduleLayout& l)
{
    const int bottom = l.runGrid.top() + l.runGrid.height();
    l.totalCaption = {l.startGrid.left(), bottom + 50, 1800, 255};
    l.effectiveCaption = {l.startGrid.left(), bottom + 400, 1800, 255};
    for (int i = 0; i < 4; ++i) {
        l.perStartTotals[size_t(i)].moveTop(l.totalCaption.top());
        l.programTotals[size_t(i)].moveTop(l.effectiveCaption.top());
    }
}

// The run-time grid with the start-time grid over it and the two total captions under it.
void placeGrids(ScheduleLayout& l, zam::EnumControllerType model, int stations)
{
    // The run-time grid: eight rows show in the design's panel, a scroll bar beyond.
    placeRunGrid(l, stations, kDesignRunHeight);
    const int runHeight = l.runGrid.height();
    l.stationHeading = {120, 3120, 1815, 255};
    const int x0 = l.stationHeading.left() + 1800;
    l.runTimeHeading = {x0, 3120, isDax(model) ? 4395 : 4410, 255};

    // The start-time grid over it: one slot shows, the rest scrolls.
    const int startTop = l.runGrid.top() - 990 - l.runTimeHeading.height() + 25;
    // Its columns and, beside them, the scroll bar that every model's slots need (four or eight of
    // them, one in sight): the last program's times are not laid under it.
    const int startWidth = 5 * 1035 + 765 + 255;
    l.startGrid = {l.runGrid.left(), startTop, startWidth, 990};
    l.separator = {l.runGrid.left(), startTop - 40, 5970, 60};

    l.totalCaption = {l.startGrid.left(), l.runGrid.top() + runHeight + 50, 1800, 255};
    l.effectiveCaption = {l.startGrid.left(), l.runGrid.top() + runHeight + 400, 1800, 255};
}

// The four schedule tiles over the separator, their used-starts strips, their totals under the run
// grid, and the captions left of them.
void placeTiles(ScheduleLayout& l)
{
    constexpr int kTileHeight = 885, kUsedHeight = 375;
    const int x0 = l.runTimeHeading.left();
    for (int i = 0; i < 4; ++i) {
        l.tiles[size_t(i)] = {x0 + 1035 * i, l.separator.top() - kTileHeight + 15 - kUsedHeight, 1045, kTileHeight};
        const int usedTop = l.separator.top() - kUsedHeight + 15;
        l.usedStarts[size_t(i)] = i == 3 ? QRect(x0 + 3105 - 20, usedTop, 1110, kUsedHeight)
                                         : QRect(x0 + 1035 * i, usedTop, 1045, kUsedHeight);
        const QRect& tile = l.tiles[size_t(i)];
        const int left = tile.left() + (i == 3 ? 120 : 0);
        l.perStartTotals[size_t(i)] = {left, l.totalCaption.top(), tile.width(), 255};
        l.programTotals[size_t(i)] = {left, l.effectiveCaption.top(), tile.width(), 255};
    }
    // The captions end where the first tile begins, so that none runs under it.
    const int captionWidth = x0 - l.runGrid.left();
    l.usedCaption = {l.runGrid.left(), l.usedStarts[1].top(), captionWidth, 375};
    l.pgmCaption = {l.runGrid.left(), l.tiles[1].top(), captionWidth, 375};
    l.schTypeCaption = {l.pgmCaption.left(), l.pgmCaption.top() + l.pgmCaption.height() - 20, captionWidth, 255};
    l.nextDateCaption = {l.schTypeCaption.left(), l.schTypeCaption.top() + l.schTypeCaption.height(), captionWidth,
                         285};
}

// The headings of the run grid's columns right of the run times.
void placeRunHeadings(ScheduleLayout& l, zam::EnumControllerType model)
{
    const int mvLeft = l.runTimeHeading.left() + l.runTimeHeading.width();
    l.masterValveHeading = {mvLeft, 3120, isKelvo(model) ? 675 : 690, 255};
    l.cycleHeading = {mvLeft + l.masterValveHeading.width(), 3120, 690, 255};
    l.soakHeading = {l.cycleHeading.left() + 690, 3120, 690, 255};
    // The unit of the cycle and soak columns heads both, as one cell over their headings: standing
    // apart above them, it read as the unit of the station delay box over it.
    l.minutesNote = {l.cycleHeading.left(), l.cycleHeading.top() - 240,
                     l.soakHeading.right() + 1 - l.cycleHeading.left(), 255};
}

} // namespace

ScheduleLayout scheduleLayoutOf(zam::EnumControllerType model, int stations)
{
    ScheduleLayout l;
    placeModelFlags(l, model);
    placeHeader(l);
    placeGrids(l, model, stations);
    placeTiles(l);
    placeRunHeadings(l, model);
    return l;
}

ScheduleLayout scheduleLayoutIn(const ScheduleLayout& layout, int stations, int panelHeight)
{
    ScheduleLayout l = layout;
    placeRunGrid(l, stations, std::max(kDesignRunHeight, kDesignRunHeight + panelHeight - kDesignPanelHeight));
    placeTotals(l);
    return l;
}

int widenSoakHeading(ScheduleLayout& l)
{
    const int right = l.runGrid.left() + kRunGridWithBar;
    const int gained = l.runGrid.width() < kRunGridWithBar ? kRunGridWithBar - l.runGrid.width() : 0;
    l.runGrid.setWidth(kRunGridWithBar);
    l.soakHeading.setRight(right - 1);
    l.minutesNote.setRight(right - 1);
    return gained;
}

// ---- formats ----------------------------------------------------------------------------------------

QString hoursMinutes(qint64 minutes)
{
    if (minutes < 0) minutes = 0;
    return QString::number(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}

qint64 minutesOfSeconds(qint64 seconds)
{
    if (seconds <= 0) return 0;
    return zam::roundHalfEven(double(seconds) / 60.0);
}

DelayDisplay valveDelayDisplay(zam::EnumControllerType model, qint32 seconds)
{
    const qint32 threshold = isVosk(model) ? 600 : 60;
    if (seconds < threshold) return {QString::number(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60), 940};
    return {QString::number(seconds / 3600) + QLatin1Char(':') + twoDigits((seconds % 3600) / 60), 939};
}

QString programTotalText(qint64 perStartMinutes, zam::cProgram& program)
{
    qint64 n = 0;
    for (const auto& st : *program.StartTimes())
        if (used(*st)) ++n;
    return hoursMinutes(n * perStartMinutes);
}

qint64 perStartMinutesOf(zam::cController& controller, zam::cProgram& program)
{
    const qint32 seconds = program.ReturnTotalRunTime(controller.Stations(), 2, controller.ValveDelay(),
                                                      zam::DateTime::noDate(), controller.SeasonAdjust());
    return minutesOfSeconds(seconds);
}

QString stationLabel(qint32 localID, const QString& name)
{
    return QLatin1Char('(') + GlobalValues::FormatID2(localID) + QStringLiteral(") ") + name;
}

// ---- the column tables ------------------------------------------------------------------------------

namespace {

zam::cRunTime* runTimeOf(zam::cController& controller, int programLocal, qint32 stationLocal)
{
    for (const auto& program : *controller.Programs()) {
        if (program->LocalID() != programLocal) continue;
        for (const auto& rt : *program->RunTimes())
            if (rt->LocalID() == stationLocal) return rt.get();
    }
    return nullptr;
}

std::optional<CellFill> readStation(const RunCellContext& x)
{
    return CellFill{stationLabel(x.station.LocalID(), x.station.StationName()), {}};
}

bool writeStation(const RunCellContext& x, const CellValue& v)
{
    x.station.setStationName(std::get<QString>(v).left(25));
    return false;
}

std::optional<CellFill> readRunTime(const RunCellContext& x)
{
    return CellFill{hoursMinutes(zam::SentRunMinutes(x.runTime->RunTime(), x.seasonAdjust)), {}};
}

// Entered at the season adjust shown; stored at 100 %. Verification is due when the entered time
// differs from the one shown.
bool writeRunTime(const RunCellContext& x, const CellValue& v)
{
    const qint64 entered = std::get<qint64>(v);
    const bool differs = entered != zam::SentRunMinutes(x.runTime->RunTime(), x.seasonAdjust);
    x.runTime->setRunTime(qint32(zam::StoredRunMinutes(entered, x.seasonAdjust)));
    return differs;
}

std::optional<CellFill> readMasterValve(const RunCellContext& x)
{
    if (x.controller.ControllerType() <= zam::eDaxController) return std::nullopt;
    // The grid's own yes and no: the words of the Home list's on and off are too long for the
    // column in some languages.
    return CellFill{GlobalValues::MasterValveText(x.texts, x.station.MasterValve()), {}};
}

bool writeMasterValve(const RunCellContext& x, const CellValue& v)
{
    x.station.setMasterValve(std::get<bool>(v));
    return false;
}

template <bool cycle>
std::optional<CellFill> readCycleSoak(const RunCellContext& x)
{
    if (!isVosk(x.controller.ControllerType())) return std::nullopt;
    const qint64 v = cycle ? x.station.CycleTime() : x.station.SoakTime();
    return CellFill{QString::number(v), cycleSoakShade(v)};
}

template <bool cycle>
bool writeCycleSoak(const RunCellContext& x, const CellValue& v)
{
    const auto value = qint16(std::get<qint64>(v));
    const bool differs = value != (cycle ? x.station.CycleTime() : x.station.SoakTime());
    if (cycle)
        x.station.setCycleTime(value);
    else
        x.station.setSoakTime(value);
    return differs;
}

RunGridColumn runTimeColumn(int program)
{
    return {RunColumnKind::RunTime,    program,     textNo(524), EditorKind::RunTime, program < 4, program < 4,
            program < 4 ? 1035 : 1290, readRunTime, writeRunTime};
}

} // namespace

const std::vector<RunGridColumn>& runGridColumns()
{
    static const std::vector<RunGridColumn> columns = {
        {RunColumnKind::Station, 0, textNo(523), EditorKind::StationName, true, true, 1800, readStation, writeStation},
        runTimeColumn(1),
        runTimeColumn(2),
        runTimeColumn(3),
        runTimeColumn(4),
        {RunColumnKind::MasterValve, 0, textNo(943), EditorKind::MasterValve, false, true, 690, readMasterValve,
         writeMasterValve},
        {RunColumnKind::Cycle, 0, textNo(941), EditorKind::CycleSoak, false, false, 690, readCycleSoak<true>,
         writeCycleSoak<true>},
        {RunColumnKind::Soak, 0, textNo(942), EditorKind::CycleSoak, false, false, 690, readCycleSoak<false>,
         writeCycleSoak<false>},
    };
    return columns;
}

int runColumnIndex(RunColumnKind kind, int program)
{
    const auto& columns = runGridColumns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].kind == kind && (kind != RunColumnKind::RunTime || columns[c].program == program)) return int(c);
    return -1;
}

const std::vector<StartGridColumn>& startGridColumns()
{
    static const std::vector<StartGridColumn> columns = {
        {0, EditorKind::None, true, true, 1800},        {1, EditorKind::StartTime, true, true, 1035},
        {2, EditorKind::StartTime, true, true, 1035},   {3, EditorKind::StartTime, true, true, 1035},
        {4, EditorKind::StartTime, false, false, 1035},
    };
    return columns;
}

int startColumnIndex(int program)
{
    const auto& columns = startGridColumns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].program == program) return int(c);
    return -1;
}

bool offeredOn(zam::EnumControllerType model, bool onDax, bool onKelvo)
{
    if (isDax(model)) return onDax;
    if (isKelvo(model)) return onKelvo;
    return true;
}

Shade cycleSoakShade(qint64 value)
{
    return value != 0 ? Shade::Yellow : Shade::White;
}

// ---- the grids --------------------------------------------------------------------------------------

ScheduleGrid layoutRunTimeGrid(const ScheduleLayout& layout, int stations)
{
    ScheduleGrid g;
    g.reset(std::max(0, stations), 8);
    for (int r = 0; r < g.rows; ++r)
        for (int c : layout.greyRunColumns) g.at(r, c).shade = Shade::Grey;
    return g;
}

ScheduleGrid layoutStartTimeGrid(const ScheduleLayout& layout, const TextProvider& texts)
{
    ScheduleGrid g;
    g.reset(layout.startSlots * 3, 5);
    for (int k = 1; k <= layout.startSlots; ++k) {
        const int r = 3 * (k - 1);
        g.at(r, 0).text = texts.text(1535).arg(k);
        g.at(r + 1, 0) = {colonLabel(texts, texts.text(776)), Shade::Blue};
        g.at(r + 2, 0) = {colonLabel(texts, texts.text(149)), Shade::Blue};
        for (int c = 1; c < 5; ++c) {
            const bool grey = c == 4 && layout.greyStartColumn4;
            for (int d = 0; d < 3; ++d)
                g.at(r + d, c).shade = grey ? Shade::Grey : (d == 0 ? Shade::Window : Shade::Blue);
        }
    }
    return g;
}

void fillRunTimeGrid(ScheduleGrid& grid, zam::cController& controller, qint32 seasonAdjust, const TextProvider& texts)
{
    const zam::EnumControllerType model = controller.ControllerType();
    const auto& columns = runGridColumns();
    int r = -1;
    for (const auto& station : *controller.Stations()) {
        if (++r >= grid.rows) break;
        for (int c = 0; c < grid.cols && c < int(columns.size()); ++c) {
            const RunGridColumn& column = columns[size_t(c)];
            zam::cRunTime* runTime = nullptr;
            if (column.kind == RunColumnKind::RunTime) {
                runTime = runTimeOf(controller, column.program, station->LocalID());
                if (!runTime) continue;
            }
            const auto fill = column.get({controller, *station, runTime, seasonAdjust, texts});
            if (!fill) continue;
            grid.at(r, c).text = fill->text;
            if (fill->shade) grid.at(r, c).shade = *fill->shade;
        }
    }
    for (int row = 0; row < grid.rows; ++row) setVoskExclusiveCells(grid, row, model);
}

void setVoskExclusiveCells(ScheduleGrid& grid, int row, zam::EnumControllerType model)
{
    if (!isVosk(model) || !grid.contains(row, 4)) return;
    const auto zero = [&](int c) { return grid.at(row, c).text == QLatin1String("0:00"); };
    bool anyGrey = false;
    for (int c = 1; c <= 4; ++c) anyGrey = anyGrey || grid.at(row, c).shade == Shade::Grey;
    const bool abcUsed = !zero(1) || !zero(2) || !zero(3);
    if (anyGrey) {
        if (grid.at(row, 4).shade != Shade::Grey) {
            // Programs A to C are the grey ones: lifted once D is back to none.
            if (zero(4))
                for (int c = 1; c <= 3; ++c) grid.at(row, c).shade = Shade::Window;
        } else if (!abcUsed) {
            grid.at(row, 4).shade = Shade::Window;
        }
        return;
    }
    if (!zero(4)) {
        for (int c = 1; c <= 3; ++c) grid.at(row, c).shade = Shade::Grey;
    } else if (abcUsed) {
        grid.at(row, 4).shade = Shade::Grey;
    }
}

QString startTimeText(const zam::cStartTime& slot, const QString& shortTimeFormat)
{
    if (const auto minute = slot.StartMinute()) return minuteText(*minute, shortTimeFormat);
    return slot.StartTime();
}

QString minuteText(zam::MinuteOfDay minute, const QString& shortTimeFormat)
{
    return zam::Regional::startTime(minute.time(), shortTimeFormat);
}

void fillPredictedRows(ScheduleGrid& grid, int row, int col, const zam::cStartTime& slot, qint64 runMinutes,
                       const QString& shortTimeFormat)
{
    // A start the prediction left without a time ("NONE") shows the programmed one.
    const std::optional<zam::MinuteOfDay> start =
        slot.PredictedStartMinute() ? slot.PredictedStartMinute() : slot.StartMinute();
    if (runMinutes == 0 || !start) {
        grid.at(row + 1, col).text.clear();
        grid.at(row + 2, col).text.clear();
        return;
    }
    grid.at(row + 1, col).text = minuteText(*start, shortTimeFormat);
    grid.at(row + 2, col).text = minuteText(start->plus(runMinutes), shortTimeFormat);
}

void displayPredictedStartTimes(ScheduleGrid& grid, zam::cController& controller, zam::cVerFunctions& prediction,
                                const QString& shortTimeFormat)
{
    auto programs = controller.Programs();
    auto stations = controller.Stations();
    prediction.SetPredictedStartTimes(programs, stations,
                                      {.day = std::nullopt, .seasonAdjust = controller.SeasonAdjust()});
    const zam::EnumControllerType model = controller.ControllerType();
    int p = 0;
    for (const auto& program : *programs) {
        ++p;
        if (p >= grid.cols) break;
        // One run of the program, the same for each of its slots.
        std::optional<qint64> runMinutes;
        int j = 0;
        for (const auto& st : *program->StartTimes()) {
            if (st->ProgramID() != program->ProgramID()) continue;
            const int r = 3 * j++;
            if (r + 2 >= grid.rows) break;
            if (!used(*st)) {
                grid.at(r, p).text = QStringLiteral("OFF");
                grid.at(r + 1, p).text.clear();
                grid.at(r + 2, p).text.clear();
                continue;
            }
            grid.at(r, p).text = startTimeText(*st, shortTimeFormat);
            if (!runMinutes) runMinutes = perStartMinutesOf(controller, *program);
            // A run that rounds to no minute is left out of the prediction: its rows stay empty
            // rather than show what an earlier prediction left behind.
            fillPredictedRows(grid, r, p, *st, *runMinutes, shortTimeFormat);
        }
    }
    for (int r = 0; r < grid.rows; ++r) {
        if (r % 3 == 0) continue;
        for (int c = 0; c < grid.cols; ++c)
            if (!(c == 4 && !isVosk(model))) grid.at(r, c).shade = Shade::Blue;
    }
}

// ---- start-time ordering -----------------------------------------------------------------------------

QString normalisedStartTime(const QString& text, const QString& timeFormatSetting)
{
    if (text.count(QLatin1Char(':')) != 1) return text;
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString hourPart = text.left(colon);
    const QString rest = text.mid(colon + 1);
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const auto m = digits.match(hourPart);
    const int hour = m.hasMatch() ? m.captured(1).toInt() : 0;
    const bool hasMarker = rest.contains(QLatin1String("AM"), Qt::CaseInsensitive) ||
                           rest.contains(QLatin1String("PM"), Qt::CaseInsensitive);
    if (timeFormatSetting == QLatin1String("24 Hour")) {
        const QString h = hour > 23 ? QStringLiteral("23") : hourPart;
        return h + QLatin1Char(':') + rest;
    }
    if (timeFormatSetting == QLatin1String("12 Hour")) {
        // Hour 0 is midnight's hour: 12 AM, without a second marker when the text has one already.
        if (hour <= 0) return QStringLiteral("12:") + rest + (hasMarker ? QString() : QStringLiteral(" AM"));
        // From 1 to 12 the text stands; a 24-hour text above 12 is read as it is and so keeps its
        // time of day when written back in the 12-hour format.
        return text;
    }
    return text;
}

namespace {

// A slot's text that holds no time of day as it stands, read once more after the normalising (an
// hour 0 in the 12-hour setting, an hour above 23 in the 24-hour one).
std::optional<zam::SlotTime> normalisedTime(const QString& text, const QString& timeFormatSetting, bool normalise)
{
    zam::DateTime t;
    if (!normalise || !zam::Regional::tryParse(normalisedStartTime(text, timeFormatSetting), t)) return std::nullopt;
    return zam::SlotTime::ofTime(t);
}

} // namespace

QStringList sortStartTimes(zam::cController& controller, const QString& timeFormatSetting,
                           const QString& shortTimeFormat)
{
    QStringList refused;
    const bool normalise =
        timeFormatSetting == QLatin1String("24 Hour") || timeFormatSetting == QLatin1String("12 Hour");
    int letter = 0;
    for (const auto& program : *controller.Programs()) {
        const QChar name(QLatin1Char(char('A' + letter++)));
        auto times = program->StartTimes();
        // Read every slot first: one text that is no time leaves the whole program as it was. A
        // time keeps its seconds as it moves.
        std::vector<zam::SlotTime> slotTimes;
        bool ok = true;
        for (const auto& st : *times) {
            if (!used(*st)) continue;
            const std::optional<zam::SlotTime> time =
                st->StartMinute() ? std::optional(st->slotTime())
                                  : normalisedTime(st->StartTime(), timeFormatSetting, normalise);
            if (!time) {
                ok = false;
                break;
            }
            slotTimes.push_back(*time);
        }
        if (!ok) {
            refused << QString(name);
            continue;
        }
        std::stable_sort(slotTimes.begin(), slotTimes.end(),
                         [](zam::SlotTime a, zam::SlotTime b) { return a.secondsOfDay() < b.secondsOfDay(); });
        size_t next = 0;
        for (const auto& st : *times)
            st->setSlotTime(next < slotTimes.size() ? slotTimes[next++] : zam::SlotTime::off(), shortTimeFormat);
    }
    return refused;
}

// ---- editors ------------------------------------------------------------------------------------------

EditorChoice editorFor(WhichGrid which, const ScheduleGrid& cells, int row, int col, zam::EnumControllerType model)
{
    if (!cells.contains(row, col)) return {};
    if (which == WhichGrid::Start) {
        const auto& columns = startGridColumns();
        if (col >= int(columns.size()) || row % 3 != 0) return {};
        const StartGridColumn& column = columns[size_t(col)];
        if (!offeredOn(model, column.onDax, column.onKelvo)) return {};
        return {column.editor, model};
    }
    const auto& columns = runGridColumns();
    if (col >= int(columns.size()) || cells.at(row, col).shade == Shade::Grey) return {};
    const RunGridColumn& column = columns[size_t(col)];
    if (!offeredOn(model, column.onDax, column.onKelvo)) return {};
    return {column.editor, model};
}

qint32 runTimeMaximum(zam::EnumControllerType model, int column)
{
    return zam::modelShapeOf(model).runTimeMax(column);
}

// ---- steppers -----------------------------------------------------------------------------------------

int steppedSeasonAdjust(int value, int direction)
{
    int v = value + 10 * direction;
    if (v > 150) v = 10;
    if (v < 10) v = 150;
    return v;
}

qint32 valveDelayStep(zam::EnumControllerType model, bool newVosk, qint32 s, int d)
{
    if (isVosk(model)) {
        const qint32 top = newVosk ? 36000 : 100;
        if (newVosk && (s == 0 || s == top)) return d > 0 ? 5 : 300;
        if (s == 600) return d > 0 ? 300 : 5;
        return s < 600 ? 5 : 300;
    }
    if (isKelvo(model)) {
        if (s == 0 || s == 14400) return d > 0 ? 1 : 60;
        if (s == 60) return d > 0 ? 60 : 1;
        return s < 60 ? 1 : 60;
    }
    return 0;
}

qint32 steppedValveDelay(zam::EnumControllerType model, bool newVosk, qint32 seconds, int direction)
{
    const qint32 top = zam::valveDelayMax(model, newVosk);
    qint32 s = seconds + valveDelayStep(model, newVosk, seconds, direction) * direction;
    if (s > top) s = 0;
    if (s < 0) s = top;
    return s;
}

int steppedCycleSoak(int value, int direction)
{
    int v = value + direction;
    if (v > kCycleSoakMost) v = kCycleSoakLeast;
    if (v < kCycleSoakLeast) v = kCycleSoakMost;
    return v;
}

int snappedStartTopRow(int topRow, int lastTop)
{
    if (topRow % 3 == 0) return topRow;
    if (topRow < lastTop) return topRow - topRow % 3;
    return topRow + (3 - topRow % 3);
}

// ---- tiles ---------------------------------------------------------------------------------------------

TileContent tileContentOf(const zam::cProgram& program, const QString& header, const TextProvider& texts)
{
    TileContent t;
    t.header = header;
    t.scheduleType = program.ScheduleType();
    switch (t.scheduleType) {
    case zam::odd_st:
    case zam::even_st: t.scheduleText = texts.text(program.Even() ? 309 : 308); break;
    case zam::interval_st: t.scheduleText = texts.text(1036) + QString::number(program.IntervalDays()); break;
    default:
        for (int d = 0; d < 7; ++d) t.days[size_t(d)] = program.WaterDay(zam::EnumDayNames(d));
        break;
    }
    const auto next = program.nextWaterDay();
    // Its own word for none, agreeing with the caption's noun (the next watering), not text 444's.
    t.nextDate = next ? zam::Regional::shortDate(*next) : texts.text(textNo(2050));
    return t;
}

UsedStarts usedStartsOf(zam::cProgram& program)
{
    UsedStarts u;
    for (const auto& st : *program.StartTimes()) {
        if (u.filled.size() >= 8) break;
        u.filled.push_back(used(*st));
    }
    return u;
}

// ---- water days ----------------------------------------------------------------------------------------

IntervalStep steppedInterval(int interval, int remaining, int direction)
{
    int n = interval + direction;
    if (n > kLongestInterval) n = 0;
    if (n < 0) n = kLongestInterval;
    return settledInterval(n, remaining);
}

IntervalStep settledInterval(int interval, int remaining)
{
    IntervalStep s;
    s.interval = interval;
    s.remaining = remaining >= interval ? mostRemaining(interval) : remaining;
    return s;
}

int mostRemaining(int interval)
{
    return std::max(0, interval - 1);
}

int steppedRemaining(int remaining, int interval, int direction)
{
    const int top = mostRemaining(interval);
    int r = remaining + direction;
    if (r > top) r = 0;
    if (r < 0) r = top;
    return r;
}

QString nextDateLabel(const zam::cProgram& program, const TextProvider& texts)
{
    // Until a day is chosen there is no date: the language's own word for none, not the library's
    // "NONE". The caption's text ends in its blank.
    const auto next = program.nextWaterDay();
    QString label = texts.text(427) + (next ? zam::Regional::shortDate(*next) : texts.text(1532));
    if (next)
        label += QStringLiteral(" (") + GlobalValues::WeekdayInLine(texts.languageIndex(), next->weekday() - 1) +
                 QLatin1Char(')');
    return label;
}

} // namespace zamo::programming
