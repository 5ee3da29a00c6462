#pragma once

// A controller's Scheduling tab (the controls of fraSummaryConfiguration): the header lines, the
// program tiles and used-start indicators, the start-time and run-time grids with their headings and
// totals, the season adjust and valve delay boxes, and the in-place editors laid over grid cells.
// SchedulePresenter holds the rules; this panel draws its content and forwards the user's acts.
//
// Editing goes through each grid's delegate; what a cell holds and which editor it gets come from the
// grids' column tables. An editor's value is read and committed once, when it closes: Enter, Tab, a
// click elsewhere, the wheel, a command or a screen switch; Escape closes it and the cell keeps the
// value it had when the editor opened. A refused value leaves the model as it was and a box says
// what is allowed.
//
// Keys: Enter on a cell opens its editor; Enter or Escape in an editor closes it (focus back on the
// cell); Tab and Shift+Tab open the next or previous editable cell, row after row, and leave the grid
// past its last one; the arrows of the station-name box walk the run-time grid; Up and Down step an
// entry; Delete turns a start time to "OFF". A click on another cell moves the editor there.

#include "SchedulePresenter.h"
#include "ScheduleWidgets.h"

#include "ui/FillScope.h"

#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace zamo {

class MessageBoxes;
class ocxInputDevice;

namespace programming {

class CellEditorDelegate;
class RuntimeEntry;
class StartTimeEntry;
class ocxScheduleSummary;
class ocxUsedStarts;

class SchedulePanel : public QFrame, public ScheduleView, private CellEditorHost {
    Q_OBJECT
public:
    SchedulePanel(MessageBoxes& boxes, QWidget* parent);
    ~SchedulePanel() override;
    void setMgr(SchedulePresenter* mgr) { m_mgr = mgr; }
    void setTwelveHour(bool twelve);

    // ScheduleView
    void showSchedule(const ScheduleContent& content) override;

    QTableWidget* startGrid() const { return m_start; }
    QTableWidget* runGrid() const { return m_run; }
    // The editor open, by its kind (null when another or none is open).
    StartTimeEntry* startTimeEntry() const;
    RuntimeEntry* runTimeEntry() const;
    QLineEdit* stationNameBox() const;
    ocxInputDevice* inputValue() const;
    ocxInputDevice* seasonBox() const { return m_season; }
    ocxInputDevice* delayBox() const { return m_delay; }
    ocxScheduleSummary* tile(int i) const { return m_tiles[size_t(i)]; }
    ocxUsedStarts* usedStarts(int i) const { return m_used[size_t(i)]; }
    // The editor open (None when closed) and its cell.
    EditorKind openEditor() const { return m_open; }
    WhichGrid openGrid() const { return m_openGrid; }

    // Opens the editor of a cell as a click does; closes any other first (with its value).
    void openCell(WhichGrid grid, int row, int col);
    // Closes the open editor with its value committed.
    void closeEditors();
    // The same before a command or a screen switch.
    void commitPending();

signals:
    // A tile's schedule picture was clicked (0 A ... 3 D).
    void scheduleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A taller panel (a larger window) shows more of the run-time grid.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The panel's controls, group by group: captions and headings, the four schedule tiles with
    // their totals, the season and valve-delay steppers, the two grids, and their editors.
    void build();
    void buildLabels();
    void buildTiles();
    void buildSteppers();
    void buildGrids();
    void place();
    // The cycle's and soak's headings at the grid's size: the soak heading (and column) widened or
    // both headings regular where a language's word needs it.
    void fitRunHeadings(ScheduleLayout& l);
    void buildEditing();
    void fillGrid(QTableWidget* table, const ScheduleGrid& grid, const std::vector<int>& widths, bool leftFirst,
                  const QString& emptyStart = {});
    // CellEditorHost (both grids): nothing opens or commits while an edit is being ended.
    QWidget* createCellEditor(QWidget* parent, const QModelIndex& index) override;
    void loadCellEditor(QWidget* editor, const QModelIndex& index) override;
    void commitCellEditor(QWidget* editor, const QModelIndex& index) override;
    bool arrowMovesFrom(QWidget* editor, int key) override;
    std::optional<int> ownEditorHeight(QWidget* editor) override;
    QWidget* createEditor(QWidget* parent);
    void loadEditor(QWidget* editor);
    void commitEditor(QWidget* editor);
    void editorClosed();
    void stepCycleSoak(ocxInputDevice* editor, int direction);
    void endedByKey(int key);
    void moveToNextCell(bool forward);
    void navigate(int key);
    void endEditor(bool commit);
    QWidget* openEditorWidget() const;
    void guarded(const char* procedure, const std::function<void()>& fn);
    QTableWidget* table(WhichGrid grid) const;

    MessageBoxes& m_boxes;
    SchedulePresenter* m_mgr = nullptr;
    ScheduleLayout m_layout;
    ui::FillState m_fill;

    QLabel *m_name, *m_model, *m_stations;
    QLabel *m_pgm, *m_schType, *m_nextDate, *m_stUsed;
    QLabel *m_seasonCaption, *m_percent, *m_delayCaption, *m_delayUnit;
    // The bar over the start-time grid: it carries its caption but draws no text.
    QFrame* m_separator;
    QLabel *m_stationHeading, *m_runHeading, *m_mvHeading, *m_cycleHeading, *m_soakHeading, *m_minutes;
    QLabel *m_totalCaption, *m_effectiveCaption;
    std::array<QLabel*, 4> m_perStart{}, m_programTotal{};
    // What an empty start slot shows, in the program's language.
    QString m_emptyStart = QStringLiteral("OFF");
    std::array<ocxScheduleSummary*, 4> m_tiles{};
    std::array<ocxUsedStarts*, 4> m_used{};
    ocxInputDevice* m_season = nullptr;
    ocxInputDevice* m_delay = nullptr;
    QTableWidget* m_start = nullptr;
    QTableWidget* m_run = nullptr;

    CellEditorDelegate* m_startDelegate = nullptr;
    CellEditorDelegate* m_runDelegate = nullptr;
    bool m_twelveHour = false;
    bool m_ending = false;
    // The edit: the editor chosen for the cell, and what it was loaded with.
    EditorChoice m_choice;
    EditorKind m_open = EditorKind::None;
    WhichGrid m_openGrid = WhichGrid::Run;
    int m_openRow = -1, m_openCol = -1;
    QString m_loadedText;
    int m_loadedIndex = -1;
    int m_lastStartTop = 0;
    int m_layoutSerial = -1;
    // The twips the soak column takes from the room of the grid's scroll bar, for its heading's word.
    int m_soakGained = 0;
};

} // namespace programming
} // namespace zamo
