#pragma once

// The Scheduling tab's presenter: it lays the tab out for the controller shown, fills it from the
// model, and commits what the in-place editors, the two steppers and the water-day editor change.
// The tab's whole content is one plain value the widgets draw. An administrator's work: a normal
// user can look but not change, and every commit checks the privilege itself.

#include "ScheduleRules.h"
#include "programming/ProgramContent.h"

#include <array>
#include <functional>

namespace zam {
class cController;
class cProgram;
class cVerFunctions;
} // namespace zam

namespace zamo {
class BusyState;
}

namespace zamo::programming {

struct ScheduleContent {
    ScheduleLayout layout;
    // Raised by every fresh layout (a controller shown): the widgets place their controls again.
    int layoutSerial = 0;
    QString nameLine, modelLine, stationsLine;
    std::array<TileContent, 4> tiles;
    std::array<UsedStarts, 4> used;
    std::array<QString, 4> perStart = {QStringLiteral("0:00"), QStringLiteral("0:00"), QStringLiteral("0:00"),
                                       QStringLiteral("0:00")};
    std::array<QString, 4> programTotal = perStart;
    // The controller's season adjust, which its run times show at; none on a Dax (the box is blank and
    // run times show as stored).
    std::optional<qint16> seasonAdjust;
    qint16 runTimePercent() const { return seasonAdjust.value_or(qint16(100)); }
    Shade seasonShade = Shade::White;
    QString delayText;
    QString delayUnit;
    bool boxesEnabled = false;
    // The master-valve list's entries.
    QString offText, onText;
    // What an empty start-time slot shows: the stored "OFF" in the program's language.
    QString emptyStartText = QStringLiteral("OFF");
    // Captions set with the layout: total lines, grid headings.
    QString totalCaption, effectiveCaption, stationHeading, runTimeHeading, masterValveHeading, cycleHeading,
        soakHeading;
    bool editable = false;
    ScheduleGrid startGrid, runGrid;
    bool operator==(const ScheduleContent&) const = default;
};

class ScheduleView {
public:
    virtual ~ScheduleView() = default;
    virtual void showSchedule(const ScheduleContent& content) = 0;
};

class SchedulePresenter {
public:
    struct Seams : PresenterSeams {
        // "12 Hour", "24 Hour" or "". (The busy state is held while every controller's predicted
        // starts are recomputed.)
        std::function<QString()> timeFormatSetting;
    };

    // prediction: the engine that recomputes every controller's predicted starts after an edit.
    SchedulePresenter(ScreenPorts ports, zam::cVerFunctions& prediction, Seams seams, ScheduleView& view);

    // The tab for a controller: laid out for its model and filled.
    void ShowSchedule(qint32 controllerID);
    void RefreshSummaryData(bool keepGrids);
    void DisplayPredictedStartTimes();

    const ScheduleContent& content() const { return m_content; }
    const TextProvider& texts() const { return *m_seams.texts; }
    qint32 controllerID() const { return m_controllerID; }
    zam::cController* controller() const;
    zam::cProgram* program(int localID) const;
    // The start slot a row of the start grid edits (its first row of three), or null.
    zam::cStartTime* slotAt(int row, int col) const;

    // Which editor a cell gets: none for a normal user, a refused or grey cell.
    EditorChoice editorAt(WhichGrid grid, int row, int col) const;

    // Start times: the slot's minute the entry opens with (none: empty; nothing is committed). What the
    // user typed is read whole when the entry closes (CommitStartTime): written, or refused with a
    // box that says what is allowed (the slot keeps its time). EditSummaryStartTime writes a time
    // already read (none: "OFF"); EndStartTimeEdit orders the slots when the entry closes.
    std::optional<zam::MinuteOfDay> startTimeOnOpening(int row, int col) const;
    bool CommitStartTime(int row, int col, const QString& typed);
    void EditSummaryStartTime(int row, int col, std::optional<zam::MinuteOfDay> minute);
    void EndStartTimeEdit();

    // Run times: the minutes the entry opens with (nothing for a cell that is no time). The typed
    // text is read whole when the entry closes (CommitRunTime): stored, or refused with a box (a
    // text that is no time, a time above the model's longest for the program); the run time keeps
    // its value. EditSummaryRunTime stores minutes already read and within the maximum.
    std::optional<qint64> runTimeOnOpening(int row, int col) const;
    bool CommitRunTime(int row, int col, const QString& typed);
    void EditSummaryRunTime(int row, int col, qint64 entered);

    // Station cells, each committed once when its editor closes.
    void EditSummaryStationName(int row, const QString& name);
    // The master valve: the station and then the whole tab.
    void EditSummaryMasterValve(int row, bool on);
    // A cycle (column 6) or soak (column 7) value chosen with the stepper: stored, the totals
    // rewritten and, when it changed, every controller's predicted starts recomputed.
    void EditSummaryCycleSoak(int row, int col, int value);

    // The two boxes.
    void StepSeasonAdjust(int direction);
    void StepValveDelay(int direction);

    // The water-day editor's steps on program localID.
    void SetWaterdayType(int localID, int type);
    void SetWaterDay(int localID, int day);
    void SetIntervalDay(int localID, int direction);
    // Whether the water-day editor may close on the program's schedule: one that never waters (no
    // day chosen, an interval of 0 days) is asked about, and No keeps the editor open.
    bool mayCloseWaterDays(int localID);
    void SetRemainingDay(int localID, int direction);
    // A typed interval (0 to 31) or remaining days (0 to the interval less one); the editor takes only
    // numbers in range.
    void TypeIntervalDays(int localID, int days);
    void TypeRemainingDays(int localID, int days);
    // The editor opened and closed: the marks its opening sets.
    void WaterDayEditorOpened();
    void WaterDayEditorClosed(bool ok);

    bool editable() const;

private:
    bool mayCommit() const;
    void markVerificationDue();
    // A commit wrote the controller's schedule: the save mark, set and told.
    void scheduleEdited();
    void fillHeader(zam::cController& c);
    void rewriteTotals(zam::cController& c);
    void warnSeasonPastMaximum(zam::cController& c);
    // A season adjust at which a run time would be longer than the controller's image holds is
    // refused with a box naming the station, the program and the run; the adjust stays.
    bool refusedSeasonAdjust(zam::cController& c, int percent);
    // Writes a value into a run-time grid cell through its column and redraws the cell's text;
    // answers whether verification is due (nothing when the row or column has no such value).
    std::optional<bool> setRunCell(int row, int col, const CellValue& value);
    void refuse(const QString& text);
    void show() { m_view.showSchedule(m_content); }
    // The fill and the predicted rows without drawing (false without a controller).
    bool refresh(bool keepGrids);
    bool predictRows();
    QString shortFormat() const;

    ScreenPorts m_ports;
    zam::cVerFunctions& m_prediction;
    Seams m_seams;
    ScheduleView& m_view;
    qint32 m_controllerID = 0;
    ScheduleContent m_content;
};

} // namespace zamo::programming
