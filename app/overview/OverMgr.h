#pragma once

// The Overview screen's rules without its widgets: its state and what Back keeps of it, opening on a
// device, the view switch and the kind toggles, the device tree's checks, the month shown, the
// refresh of either view, the prediction of the displayed month and the note action of a day. Each
// command ends by showing what it changed through OverviewView.

#include "CheckTreeModel.h"
#include "OverviewMonth.h"
#include "OverviewRows.h"

#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class TextProvider;

namespace overview {

// The views: the month calendar, the report list.
enum EnumOverviewView { eMonthView = 0, eReportView = 4 };

// What the screen keeps and Back brings again: the view, the four kinds and the displayed date.
struct OverviewState {
    int view = eMonthView;
    ShownKinds kinds;
    zam::DateTime date;
    bool operator==(const OverviewState&) const = default;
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
    // synchronization; the marks go onto the marker given back as the walk finds them, so that a
    // month's watering is never gathered.
    virtual MonthMarker& showMonth(zam::DateTime date, zam::DateTime lastSync) = 0;
    // The Report view shown with the month header of the date and its rows (handed over, not copied).
    virtual void showReport(zam::DateTime date, ReportList rows) = 0;
};

class OverMgr {
public:
    struct Seams {
        std::function<zam::cSystem*()> system;
        const TextProvider* texts = nullptr;
        // The database file the stored watering is read from.
        std::function<QString()> databasePath;
        // The prediction of a period (the engine's, or a test's stand-in) and the clock's now.
        PredictFn predict;
        std::function<zam::DateTime()> now;
        // The application's busy state, held while the screen opens and while the month or the report
        // is redrawn (a state of its own when none is given).
        std::shared_ptr<BusyState> busy = std::make_shared<BusyState>();
        // The predicted rows the Report view lists at most.
        qint64 reportRoom = kReportRoom;
        // Where the Report view tells of the controllers it leaves out; none: not told.
        MessageBoxes* boxes = nullptr;
    };
    // 4 M rows, some 256 MiB with their list (PredictedMonth::kBytesPerListedRow): far more than
    // anyone reads, far less than a whole network's month.
    static constexpr qint64 kReportRoom = qint64(1) << 22;

    OverMgr(Seams seams, OverviewView& view);

    const OverviewState& state() const { return m_state; }
    void setState(const OverviewState& state) { m_state = state; }
    const CheckTreeModel& tree() const { return m_tree; }
    // Set while the screen opens and while the month or the report is redrawn: refreshes and month
    // changes wait.
    // Other work holding the busy state does not count here.
    bool busy() const;

    // Opening on a device (mode 0 system, 1 site, 2 controller): the tree built anew and every node
    // unchecked, shown with the device's node selected (a site interface selects its site; none when
    // the tree has none), alarms only giving the Report view with only alarms shown, else the Month
    // view with all four kinds; the views hidden until the refresh, the menu, the toolbar and the
    // date shown. The displayed date stays. Answers the key selected.
    QString open(DeviceRef device, bool alarmsOnly);
    // At showing (a screen switch or Back): the tree, its checks and the toolbar as they are.
    void reshow();

    // A view switch: the new view with every node unchecked; the views hidden until the refresh.
    // Answers whether the view refreshes (not while busy).
    bool switchView(int view);
    // A kind toggle: the kind follows its button and the menu; nothing refreshes.
    void setKind(bool ShownKinds::*kind, bool on);
    // The user's check of a tree node. Answers whether the view refreshes: the Report view does after
    // each check, the Month view at its next refresh.
    bool userCheck(const QString& key, bool checked);
    // "View All" and "Hide All": nothing refreshes.
    void setAllChecks(bool checked);

    // A month change to newDate: ignored (false) while busy, else the date is stored and shown, and
    // the caller predicts the month and refreshes.
    bool monthChange(zam::DateTime newDate);
    // A click of any kind on a day stores it (the calendar shows it already).
    void dayTouched(zam::DateTime day) { m_state.date = day; }

    // The refresh of the view in force, the displayed month predicted first when asked (busy as long
    // work meanwhile), then the toolbar. A failed prediction keeps nothing: the view is redrawn
    // without predicted watering all the same before the failure is raised.
    void refresh(bool predictFirst);
    // Redraws the Month view's marks on the calendar, which the view clears: the walk, then the
    // notes when the system node is checked and notes are shown. Busy while it runs, cleared on every
    // path; a failure leaves the marks made before it.
    void refreshMonth();
    // Shows the Report view's rows of the displayed month. The list is emptied first (the old rows
    // let go before new ones are built). The checked controllers are taken in the list's order while
    // their predicted rows fit in the room (Seams::reportRoom): one whose rows are not kept is
    // predicted first (only those), so that the view lists the month's rows whichever way it was
    // reached; rows of controllers not listed are let go. Controllers left out are told in a box
    // after the rows show. A failed prediction leaves the list empty and is raised.
    void refreshReport();
    // The prediction of the displayed month for the checked controllers, day by day: what it keeps
    // replaces what was kept (the marks; in the Report view the rows it lists, as refreshReport
    // takes them); answers the days predicted. Nothing is shown until the refresh. A failure (the
    // memory guard's refusal among them) keeps nothing and is raised.
    int predict();
    const PredictedMonth& predicted() const { return m_predicted; }
    // The prediction the screen's lists and printout ask for.
    const PredictFn& prediction() const { return m_seams.predict; }

    // What a double click on a day opens, notes shown: the editor when a note is dated on the day
    // exactly (made the current note), else the note input; nothing while notes are hidden.
    enum class NoteAction { None, Add, Edit };
    NoteAction dayNoteAction(zam::DateTime day);

private:
    // The report's rows, the controllers without kept rows predicted first when asked.
    void listReport(bool predictMissing);
    WalkRequest walkRequest(bool notes) const;
    zam::DateTime today() const;
    bool controllerChecked(const zam::cController& c) const;
    // The checked controllers in the order the Report view lists them.
    std::vector<const zam::cController*> listedControllers() const;
    // Runs a prediction: on any failure what it kept goes; memory that ran out, and the memory
    // guard's refusal, are raised as the out-of-memory error (7) with the text that says what can be
    // made smaller here.
    void guardMemory(const std::function<void()>& work);

    Seams m_seams;
    OverviewView& m_view;
    OverviewState m_state;
    CheckTreeModel m_tree;
    PredictedMonth m_predicted;
};

} // namespace overview
} // namespace zamo
