#pragma once

// The Scheduling tab's rules without widgets: the layout per controller model, the display formats
// and totals, the two grids as plain cell tables, the predicted rows, the ordering of start times,
// which editor a cell gets, the steps of the boxes and editors, and the program tiles' contents.

#include "zamcore/Enums.h"
#include "zamcore/MinuteOfDay.h"
#include "zamcore/ModelFwd.h"
#include "zamplatform/DateTime.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace zam {
class cVerFunctions;
}

namespace zamo {
class TextProvider;
}

namespace zamo::programming {

constexpr bool isDax(zam::EnumControllerType model)
{
    return model == zam::eDaxController;
}
constexpr bool isVosk(zam::EnumControllerType model)
{
    return model == zam::eVoskController;
}
constexpr bool isKelvo(zam::EnumControllerType model)
{
    return model == zam::eKelvoController;
}

// Cell and box colours of the tab.
enum class Shade { Window, Grey, Blue, Yellow, White };

struct ScheduleCell {
    QString text;
    Shade shade = Shade::Window;
    bool operator==(const ScheduleCell&) const = default;
};

// A grid as rows of cells (no heading row: row 0 is the first station, or the first start slot).
struct ScheduleGrid {
    int rows = 0;
    int cols = 0;
    std::vector<ScheduleCell> cells;

    void reset(int r, int c)
    {
        rows = r;
        cols = c;
        cells.assign(size_t(r) * size_t(c), {});
    }
    ScheduleCell& at(int r, int c) { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
    const ScheduleCell& at(int r, int c) const { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < cols; }
    bool operator==(const ScheduleGrid&) const = default;
};

// Where the tab's controls stand for a model and a number of stations (twips, within the panel).
struct ScheduleLayout {
    zam::EnumControllerType model = zam::eNoController;
    int programColumns = 3; // 4 for Vosk
    int startSlots = 4;     // 8 for Vosk
    std::vector<int> greyRunColumns;
    bool greyStartColumn4 = true; // program D of the start grid
    bool unitsShown = true;       // "%" and the valve delay unit (not for Dax)
    bool programDTotalsShown = false;
    bool minutesShown = false; // "(minutes)", a heading over cycle and soak
    bool tileDDisabled = true;

    QRect runGrid, startGrid, separator;
    QRect stationHeading, runTimeHeading, masterValveHeading, cycleHeading, soakHeading, minutesNote;
    QRect totalCaption, effectiveCaption;
    std::array<QRect, 4> tiles, usedStarts, perStartTotals, programTotals;
    QRect pgmCaption, schTypeCaption, nextDateCaption, usedCaption;
    QRect nameLine, modelLine, stationsLine;
    QRect seasonCaption, seasonBox, percent, delayCaption, delayBox, delayUnit;

    static constexpr int kRowHeight = 315;
};

ScheduleLayout scheduleLayoutOf(zam::EnumControllerType model, int stations);
// The layout in a panel of that height (twips; the design's panel is 6735 high): the run-time grid
// grows down to the room its two total lines leave, showing as many more rows, a scroll bar only for
// stations beyond them; the total lines follow its foot.
ScheduleLayout scheduleLayoutIn(const ScheduleLayout& layout, int stations, int panelHeight);
// The soak heading widened for a language whose word needs more than its column: it reaches the run
// grid's right edge as the grid is with its scroll bar. A grid without the bar takes that width too,
// its soak column the room the bar would take, so that the heading stays on its column. Returns the
// twips the soak column gains (0 with the bar: the heading then also heads the bar).
int widenSoakHeading(ScheduleLayout& layout);

// ---- formats ----------------------------------------------------------------------------------------

// Minutes as h:mm (unpadded hours without bound, two-digit minutes): 65 is "1:05", 1500 "25:00".
QString hoursMinutes(qint64 minutes);
// Seconds to whole minutes, halves to even; 0 stays 0.
qint64 minutesOfSeconds(qint64 seconds);
// The valve delay's box text and its unit's text number (940 "(MM:SS)" below the model's
// threshold, 939 "(HH:MM)" from it on): Vosk 600 s, every other model 60 s.
struct DelayDisplay {
    QString text;
    int unitText = 940;
    bool operator==(const DelayDisplay&) const = default;
};
DelayDisplay valveDelayDisplay(zam::EnumControllerType model, qint32 seconds);
// The program total: the per-start minutes times the program's used start times, as h:mm.
QString programTotalText(qint64 perStartMinutes, zam::cProgram& program);
// One run of the program in whole minutes at the controller's season adjust and valve delay.
qint64 perStartMinutesOf(zam::cController& controller, zam::cProgram& program);
// The station label "(07) Name".
QString stationLabel(qint32 localID, const QString& name);

// ---- the column tables ------------------------------------------------------------------------------

enum class EditorKind { None, StartTime, StationName, RunTime, MasterValve, CycleSoak };

// What a column of the run-time grid holds.
enum class RunColumnKind { Station, RunTime, MasterValve, Cycle, Soak };

// A value an editor commits: minutes or a step value, an on/off choice, or a text.
using CellValue = std::variant<qint64, bool, QString>;

// One station's row of the run-time grid, as its cells are read and written.
struct RunCellContext {
    zam::cController& controller;
    zam::cStation& station;
    zam::cRunTime* runTime; // the station's run time in the column's program; null in other columns
    qint32 seasonAdjust;    // the percentage run times show and are entered at
    const TextProvider& texts;
};

// What a cell shows: its text and, where the column decides it, its colour (none keeps the
// layout's).
struct CellFill {
    QString text;
    std::optional<Shade> shade;
};

// How a row's cell of a column reads (nothing where the model has no such value), and how an
// editor's value is written into the model (true when the change concerns the watering, so
// verification is due).
using RunCellRead = std::optional<CellFill> (*)(const RunCellContext&);
using RunCellWrite = bool (*)(const RunCellContext&, const CellValue&);

// A column of the run-time grid, as the Home list's columns are: what it holds and for which
// program (1 A ... 4 D; 0 for the station's own columns), its heading's text number, the editor its
// cells get, whether a Dax or a Kelvo offers it, its width (twips), and its cells' read and write.
struct RunGridColumn {
    RunColumnKind kind;
    int program;
    int headerText;
    EditorKind editor;
    bool onDax;
    bool onKelvo;
    int widthTwips;
    RunCellRead get;
    RunCellWrite set;
};
// The eight columns in display order: station, programs A to D, master valve, cycle, soak.
const std::vector<RunGridColumn>& runGridColumns();
// The position of a column in the run-time grid (-1 when there is none).
int runColumnIndex(RunColumnKind kind, int program = 0);

// A column of the start-time grid: the slot captions (program 0), or a program's start times with
// their predicted start and end below each.
struct StartGridColumn {
    int program;
    EditorKind editor;
    bool onDax;
    bool onKelvo;
    int widthTwips;
};
const std::vector<StartGridColumn>& startGridColumns();
// The position of a program's column in the start-time grid.
int startColumnIndex(int program);

// Whether a model offers a column that a Dax or a Kelvo may leave out.
bool offeredOn(zam::EnumControllerType model, bool onDax, bool onKelvo);
// A cycle or soak cell's colour by its value: yellow when set, white when 0.
Shade cycleSoakShade(qint64 value);

// ---- the grids --------------------------------------------------------------------------------------

// The run-time grid laid out for the model: one row per station, the missing columns grey.
ScheduleGrid layoutRunTimeGrid(const ScheduleLayout& layout, int stations);
// The start-time grid: three rows per start slot with their captions, predicted rows light blue,
// column 4 grey unless Vosk.
ScheduleGrid layoutStartTimeGrid(const ScheduleLayout& layout, const TextProvider& texts);
// Fills the run-time grid from the controller: labels, master valve (Vosk, Kelvo), cycle and soak
// (Vosk), run times at the season adjust shown (100 on a Dax), then the Vosk rule.
void fillRunTimeGrid(ScheduleGrid& grid, zam::cController& controller, qint32 seasonAdjust, const TextProvider& texts);
// The Vosk rule on one row: a station runs in program D or in programs A to C, never both.
void setVoskExclusiveCells(ScheduleGrid& grid, int row, zam::EnumControllerType model);

// The start, predicted start and end rows of every start slot, after the library's prediction at the
// controller's season adjust. A run that rounds to no minute shows empty predicted rows.
void displayPredictedStartTimes(ScheduleGrid& grid, zam::cController& controller, zam::cVerFunctions& prediction,
                                const QString& shortTimeFormat);
// A minute of the day in the short format.
QString minuteText(zam::MinuteOfDay minute, const QString& shortTimeFormat);
// A slot's start as the grid shows it: its minute in the short format, "OFF", or a text that is no
// time as it stands.
QString startTimeText(const zam::cStartTime& slot, const QString& shortTimeFormat);
// The predicted start and end rows below a slot's row: the predicted start (the programmed one
// where the prediction gave none) and that plus one run of the program, round the clock; empty for
// a run that rounds to no minute or a slot without a time.
void fillPredictedRows(ScheduleGrid& grid, int row, int col, const zam::cStartTime& slot, qint64 runMinutes,
                       const QString& shortTimeFormat);

// ---- start-time ordering -----------------------------------------------------------------------------

// Brings the used start times of every program into ascending order, packs them first and writes
// "OFF" after them, in the short time format. Each program's texts are all read before any is
// written: a program holding a text that is no time of day keeps its filled as they were, and its
// letter is returned. timeFormatSetting is "12 Hour", "24 Hour" or anything else (no normalising).
QStringList sortStartTimes(zam::cController& controller, const QString& timeFormatSetting,
                           const QString& shortTimeFormat);
// The normalising of one start time text before it is read as a time of day.
QString normalisedStartTime(const QString& text, const QString& timeFormatSetting);

// ---- editors ------------------------------------------------------------------------------------------

enum class WhichGrid { Start, Run };

struct EditorChoice {
    EditorKind kind = EditorKind::None;
    zam::EnumControllerType model =
        zam::eNoController; // the controller's: a run-time entry takes the form it is entered in
    bool operator==(const EditorChoice&) const = default;
};
EditorChoice editorFor(WhichGrid grid, const ScheduleGrid& cells, int row, int col, zam::EnumControllerType model);

// The longest run time of a column (1 A ... 4 D) for the model.
qint32 runTimeMaximum(zam::EnumControllerType model, int column);

// ---- steppers -----------------------------------------------------------------------------------------

int steppedSeasonAdjust(int value, int direction);
qint32 valveDelayStep(zam::EnumControllerType model, bool newVosk, qint32 seconds, int direction);
qint32 steppedValveDelay(zam::EnumControllerType model, bool newVosk, qint32 seconds, int direction);
// Cycle and soak run 0 to 60 minutes; a step past either end wraps to the other.
constexpr int kCycleSoakLeast = 0, kCycleSoakMost = 60;
int steppedCycleSoak(int value, int direction);
// The Vosk stations' own delay in the field carries at most this many seconds.
constexpr qint32 kVoskStationDelayField = 1275;
// Scroll snapping of the start grid: the top row moved on to the next whole slot in the direction of
// the scroll (from lastTop).
int snappedStartTopRow(int topRow, int lastTop);

// ---- tiles ---------------------------------------------------------------------------------------------

struct TileContent {
    QString header;
    int scheduleType = 0;          // 0 weekdays, 1 odd, 2 even, 3 interval
    std::array<bool, 7> days = {}; // Sunday first
    QString scheduleText;          // "Odd", "Even", "INT 7"; empty for weekdays
    QString nextDate;              // short date, or text 2050 "None"
    bool disabled = false;
    bool operator==(const TileContent&) const = default;
};
TileContent tileContentOf(const zam::cProgram& program, const QString& header, const TextProvider& texts);

struct UsedStarts {
    std::vector<bool> filled; // one per start-time slot (at most 8): used or "OFF"
    bool startVisible = true;
    bool disabled = false;
    bool operator==(const UsedStarts&) const = default;
};
UsedStarts usedStartsOf(zam::cProgram& program);

// ---- water days ----------------------------------------------------------------------------------------

// The longest interval between water days, in days.
constexpr int kLongestInterval = 31;
// The interval step: 0 to 31 with wrap. The remaining days then stay below the interval (n - 1, 0
// for n = 0) when they were not already.
struct IntervalStep {
    int interval = 0;
    int remaining = 0;
};
IntervalStep steppedInterval(int interval, int remaining, int direction);
// An interval set as a whole number (typed, 0 to 31): the remaining days stay below it as after a step.
IntervalStep settledInterval(int interval, int remaining);
// The most remaining days an interval leaves: interval - 1, 0 for an interval of 0.
int mostRemaining(int interval);
// The remaining-days step: 0 to interval - 1 with wrap (0 for an interval of 0).
int steppedRemaining(int remaining, int interval, int direction);
// The next-date label, one form whenever it is shown: "Next watering date: date (weekday)", or the
// language's "none" after the caption while the program waters on no day.
QString nextDateLabel(const zam::cProgram& program, const TextProvider& texts);

} // namespace zamo::programming
