#pragma once

// The Overview screen's rules without its widgets: its state and what Back keeps of it, opening on a
// device, the view switch and the kind toggles, the device tree's checks, the month shown, the
// refresh of either view, the prediction of the displayed month, the Report view's order and the note
// action of a day. Each command ends by showing what it changed through OverviewView.
//
// The refreshes and the prediction run as long work (core/LongWork.h): the program's runner keeps the
// window painted under a progress window that counts the work and has Cancel. What they make is built
// aside and shown once the work is done; a cancelled one leaves the presenter and the window as they
// were (the month, its marks, the rows and their order).

#include "CheckTreeModel.h"
#include "OverviewMonth.h"
#include "OverviewRows.h"

#include "core/BusyState.h"
#include "core/LongWork.h"
#include "core/MessageBoxes.h"
#include "zamplatform/Clock.h"
#include "zamplatform/DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class NetworkNotifier;
class Operations;
class TextProvider;

namespace overview {

// The views: the month calendar, the report list.
enum EnumOverviewView { eMonthView = 0, eReportView = 4 };

// What the screen keeps and Back brings again: the view, the four kinds and the displayed date.
struct OverviewState {
    EnumOverviewView view = eMonthView;
    ShownKinds kinds;
    zam::DateTime date;
    bool operator==(const OverviewState&) const = default;
};

// How the Report view shows a list: the rows' order by the column in force (each shown row's place in
// walk order; empty: walk order, no column) and the rows its columns' widths follow (none: the list's
// default widths).
struct ReportShown {
    int sortColumn = -1;
    std::vector<quint32> order;
    std::optional<SizingRows> sizing;
};

// What the presenter asks of the screen's widgets, one call per region of the window. A command
// shows what it changed when it ends, and what it had changed when it fails part way.
class OverviewView {
public:
    virtual ~OverviewView() = default;
    // The device tree built anew with its checks, the node to select (empty: the selection is left).
    virtual void showTree(const std::vector<CheckTreeModel::Node>& nodes, const QString& selectedKey) = 0;
    // The tree's checks, the nodes as last shown by showTree (the same nodes in the same order).
    virtual void showChecks(const std::vector<CheckTreeModel::Node>& nodes) = 0;
    // The toolbar's buttons: the view in force and the four kinds.
    virtual void showToolbar(const OverviewState& state) = 0;
    // The View menu: Report and Month enabled as the view allows, the four kinds checked.
    virtual void showMenu(const OverviewState& state) = 0;
    // Both views hidden until the view in force is refreshed.
    virtual void hideViews() = 0;
    // The displayed date: the calendar's month and the Report view's month header.
    virtual void showDate(zam::DateTime date) = 0;
    // The Month view shown on the month of the date, cleared, its days dated from the last
    // synchronization; the marks go onto the marker given back.
    virtual MonthMarker& showMonth(zam::DateTime date, zam::DateTime lastSync) = 0;
    // The Report view shown with the month header of the date and its rows (shared, not copied), in
    // the order given.
    virtual void showReport(zam::DateTime date, std::shared_ptr<const ReportList> rows, ReportShown shown) = 0;
    // The Report view's rows shown in the order of a column (each shown row's place in walk order).
    virtual void showReportOrder(int column, std::vector<quint32> order) = 0;
};

class OverMgr {
public:
    // What the presenter works with inside the program, as typed references.
    struct Ports {
        // The open network, which outlives the screen.
        zam::cSystem& network;
        // The prediction of a period (the program's engine).
        Prediction& prediction;
        // Where long work runs: under the progress window in the program, on the caller in tests.
        LongWork& longWork;
        // A change of the network: a schedule changed lets go of what was predicted of it.
        NetworkNotifier& notifier;
        // The typed routines the presenter calls (the sensor settings offered for sending).
        Operations& ops;
        // The application's busy state, held while the screen opens and while the month or the report
        // is redrawn.
        BusyState& busy;
    };
    // The outside world.
    struct Seams {
        const TextProvider* texts = nullptr;
        // Where the Report view tells of the controllers it leaves out; none: not told.
        MessageBoxes* boxes = nullptr;
        // Where now comes from (the system clock when empty).
        std::shared_ptr<zam::Clock> clock;
        // The database file the stored watering is read from.
        std::function<QString()> databasePath;
        // The predicted rows the Report view lists at most: no bound but the memory's unless given.
        qint64 reportRoom = std::numeric_limits<qint64>::max();
        // The lines the day's watering list shows at most.
        qint64 dayListRoom = kMostDayWateringLines;
    };

    OverMgr(Ports ports, Seams seams, OverviewView& view);
    ~OverMgr();
    OverMgr(const OverMgr&) = delete;
    OverMgr& operator=(const OverMgr&) = delete;

    const OverviewState& state() const { return m_state; }
    void setState(const OverviewState& state) { m_state = state; }
    const CheckTreeModel& tree() const { return m_tree; }
    // Set while the screen opens and while the month or the report is redrawn: refreshes and month
    // changes wait. Other work holding the busy state does not count here.
    bool busy() const;

    // Opening on a device: the tree built anew and every node unchecked, shown with the device's node
    // selected (a site interface selects its site; none when the tree has none), alarms only giving
    // the Report view with only alarms shown, else the Month view with all four kinds; the views
    // hidden until the refresh, the menu, the toolbar and the date shown. The displayed date stays.
    // Answers the key selected.
    QString open(DeviceRef device, bool alarmsOnly);
    // At showing (a screen switch or Back): the tree, its checks and the toolbar as they are.
    void reshow();
    // The tree takes the focus: sensor settings changed on the Programming screen are offered for
    // sending first.
    void treeFocused();

    // A view switch: the new view with every node unchecked; the views hidden until the refresh.
    // Answers whether the view refreshes (not while busy).
    bool switchView(EnumOverviewView view);
    // A kind toggle: the kind follows its button and the menu; nothing refreshes.
    void setKind(bool ShownKinds::*kind, bool on);
    // The user's check of a tree node. Answers whether the view refreshes: the Report view does after
    // each check, the Month view at its next refresh.
    bool userCheck(const QString& key, bool checked);
    // "View All" and "Hide All": nothing refreshes.
    void setAllChecks(bool checked);

    // A month change to newDate: ignored (false) while busy, else the date is stored and shown, and
    // the caller predicts the month and refreshes (a cancelled refresh brings the month shown before
    // back).
    bool monthChange(zam::DateTime newDate);
    // A click of any kind on a day stores it (the calendar shows it already).
    void dayTouched(zam::DateTime day) { m_state.date = day; }

    // The refresh of the view in force as long work, the displayed month predicted first when asked,
    // then the toolbar. Answers false when the user cancelled it: then nothing changed, and a month
    // changed before the refresh is shown again as it was. A failed prediction keeps nothing: the view
    // is redrawn without predicted watering all the same before the failure is raised.
    bool refresh(bool predictFirst);
    // "Update Overview": the refresh with the prediction first.
    bool update() { return refresh(true); }
    // Redraws the Month view's marks on the calendar, which the view clears: the walk, then the notes
    // when the system node is checked and notes are shown. Busy while it runs, cleared on every path;
    // a failure leaves the calendar as it was.
    bool refreshMonth();
    // Shows the Report view's rows of the displayed month. The checked controllers are taken in the
    // list's order while their predicted rows fit in the room (Seams::reportRoom): one whose rows are
    // not kept is predicted first (only those), so that the view lists the month's rows whichever way
    // it was reached; rows of controllers not listed are let go. Controllers left out are told in a
    // box after the rows show. A failed prediction shows an empty list and is raised.
    bool refreshReport();
    // The Report view's rows in the order of the column (a header's click), as long work. Answers
    // false when cancelled: the order stays.
    bool sortReport(int column);

    // The prediction of the displayed month for the checked controllers, day by day, at once (no
    // window): what it keeps replaces what was kept (the marks; in the Report view the rows it lists,
    // as refreshReport takes them); answers the days predicted. Nothing is shown until the refresh. A
    // failure (the memory guard's refusal among them) keeps nothing and is raised.
    int predict();
    const PredictedMonth& predicted() const { return m_predicted; }
    // The prediction the screen's lists and printout ask for.
    Prediction& prediction() const { return m_ports.prediction; }
    // The marks the calendar shows, and the list the Report view shows.
    const MonthMarks& shownMarks() const { return m_shownMarks; }
    std::shared_ptr<const ReportList> shownReport() const { return m_shownReport; }

    // The watering of a day for the list a double click opens, as long work (the day's prediction
    // for the checked controllers); none when cancelled, nor when it comes to more lines than the list
    // shows (Seams::dayListRoom), which a box says before any line is made.
    std::optional<std::vector<EventLine>> dayWatering(zam::DateTime day);
    // The same, each line as the list's row of cells (site, controller, station, date, time, duration,
    // program, flow), made on the work's thread: a whole site's day is some hundred thousand rows.
    std::optional<std::vector<QStringList>> dayWateringRows(zam::DateTime day);

    // What a double click on a day opens, notes shown: the editor when a note is dated on the day
    // exactly (made the current note), else the note input; nothing while notes are hidden.
    enum class NoteAction { None, Add, Edit };
    NoteAction dayNoteAction(zam::DateTime day);

private:
    // Runs the day's prediction as long work and hands its lines to take, on the work's thread; false
    // when cancelled or refused.
    bool runDayWatering(zam::DateTime day, const std::function<void(std::vector<EventLine>&&)>& take);

    class StoredWateringBeside;
    struct MonthBuild;
    struct ReportBuild;
    // Runs work as the Overview's long work: the busy state held, the window's title and stages.
    bool runLong(const LongWorkSpec& spec, const LongWork::Work& work);
    LongWorkSpec spec(QStringList stages) const;
    // The report's rows, the controllers without kept rows predicted first when asked.
    bool listReport(bool predictFirst);
    std::exception_ptr predictListed(PredictedMonth& next, zam::WorkProgress& progress, qint64& unlisted);
    bool drawMonth(bool predictFirst);
    // A cancelled refresh: a month changed before it is shown again as it was.
    void restoreShown();
    WalkRequest walkRequest(bool notes, const PredictedMonth* predicted, zam::WorkProgress* progress) const;
    zam::DateTime today() const;
    ControllerIDs checkedControllers() const;
    // The checked controllers in the order the Report view lists them.
    std::vector<const zam::cController*> listedControllers() const;
    // Runs a prediction into `into`: on any failure what it kept goes; memory that ran out, and the
    // memory guard's refusal, are raised as the out-of-memory error (7) with the text that says what
    // can be made smaller here.
    void guardMemory(PredictedMonth& into, const std::function<void()>& work) const;
    void connectNotifier();
    // Lets go of what was kept of the controllers whose change was told.
    void letStaleGo();
    // The text provider (raises when there is none).
    const TextProvider& texts() const;

    Ports m_ports;
    Seams m_seams;
    OverviewView& m_view;
    OverviewState m_state;
    CheckTreeModel m_tree;
    PredictedMonth m_predicted;
    // What the window shows: the date whose month was drawn last, its marks and the report's list.
    std::optional<zam::DateTime> m_shownDate;
    MonthMarks m_shownMarks;
    std::shared_ptr<const ReportList> m_shownReport = std::make_shared<const ReportList>();
    int m_sortColumn = -1;
    // The controllers changed (all of them) since what was kept of them was last let go.
    ControllerIDs m_stale;
    bool m_allStale = false;
    // The context of the notifier's connections: they end with the presenter.
    QObject m_listening;
};

} // namespace overview
} // namespace zamo
