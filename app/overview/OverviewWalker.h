#pragma once

// The one walk over the model that gathers what the Overview shows for the checked devices: stored
// and predicted watering, alarms, non-water windows and notes, handed to the active view's sink.

#include "OverviewDates.h"
#include "PredictedMonth.h"

#include <QString>
#include <vector>

namespace zam {
class cAlarm;
class cController;
class cNote;
class cSite;
class cSystem;
class NonWaterWindow;
class WorkProgress;
} // namespace zam

namespace zamo::overview {

class CheckTreeModel;

// Which level a non-water window belongs to.
enum class WindowLevel { System, Site, Controller };

// Whose stored watering a row is: a checked controller and its site, copied from the model before
// the read, so that a read on a thread of its own touches no model.
struct WateringOwner {
    qint32 controllerID = 0;
    qint32 siteID = 0;
    QString siteName;
    bool operator==(const WateringOwner&) const = default;
};

// What a view does with each item the walk gathers. The site and controller are those the walk is
// at; a site interface's alarm comes with the site interface as its controller.
class OverviewSink {
public:
    virtual ~OverviewSink() = default;
    // A stored watering of the controller, as it is read (possibly on a thread of its own beside the
    // walk's: nothing of the model may be reached from here).
    virtual void historical(const WateringRecord& row, const WateringOwner& owner) = 0;
    // How the stored watering comes: row by row as it is read, in the order it is stored, before
    // anything else (the default: a calendar needs no order and keeps none of it); or, when this
    // answers true, controller by controller at each one's turn in the walk (historicalRows).
    virtual bool historyInWalkOrder() const { return false; }
    // Whether the sink reads only where a stored watering lies in time (its start and duration): the
    // store then reads those columns alone, and the rows come with no station, program or flow.
    virtual bool timingOnly() const { return false; }
    // A controller's stored watering at its turn, in store order (historyInWalkOrder); each row to
    // historical unless the sink takes the rows whole.
    virtual void historicalRows(WateringRecords rows, const zam::cSite& site, const zam::cController& controller);
    // What the prediction of the month kept of the controller (its marks, and its rows when kept).
    virtual void predicted(const PredictedMonth::Controller& kept, const zam::cSite& site,
                           const zam::cController& controller) = 0;
    virtual void alarm(const zam::cAlarm& alarm, const zam::cSite& site, const zam::cController& controller) = 0;
    // site is null for a system window; controller is null unless the level is Controller.
    virtual void window(const zam::NonWaterWindow& window, WindowLevel level, const zam::cSite* site,
                        const zam::cController* controller) = 0;
    virtual void note(const zam::cNote& note) = 0;
};

// The kinds shown (the screen's toggles).
struct ShownKinds {
    bool watering = true;
    bool alarms = true;
    bool notes = true;
    bool nonWW = true;
    bool operator==(const ShownKinds&) const = default;
};

struct WalkRequest {
    ShownKinds kinds;
    // The displayed month; the stored watering is read for it from its previous day on (a watering
    // of the evening before can run into its first day).
    Month month;
    // The database file the stored watering is read from.
    QString databasePath;
    // Notes are handed over (the Report view); the Month view marks them itself.
    bool withNotes = false;
    // What the prediction of the month kept; none: no predicted watering.
    const PredictedMonth* predicted = nullptr;
    // Where the walk counts the days of stored watering read (done of the period's days), and learns
    // that it must stop (errCancelled between two rows); none when nobody watches.
    zam::WorkProgress* progress = nullptr;
    // Another work's progress whose stop also stops the read (a read beside that work counts on a
    // progress of its own); none when there is none.
    const zam::WorkProgress* stopWith = nullptr;
    // The stored watering was handed over already (readStoredWatering): the walk hands over the rest.
    bool storedWateringRead = false;
    // The stage of the progress in which the walk counts the controllers it has handed over (done of
    // those of the checked sites); -1: it counts none. A whole network's month is hundreds of millions
    // of predicted events: without it the count stood still for seconds.
    int walkStage = -1;
};

// Walks the model for the checked devices of the tree. Nothing is handed over unless the system node
// is checked. The stored watering of every checked controller is read in one go (streamed to the
// sink, or gathered by controller when the sink asks for the walk's order). For each checked site in
// collection order: each controller of the site (in the system's collection order) of a model whose
// node is checked hands over its stored watering (in walk order), what the month's prediction kept
// of it, its alarms and its windows; a site interface hands over its alarms; then the site's windows.
// Then the system's windows, then the notes. The model's current site and controller are left as they
// are. A history file that cannot be read raises the store's error before anything is handed over.
void walkOverview(zam::cSystem& system, const CheckTreeModel& tree, const WalkRequest& request, OverviewSink& sink);

// The checked controllers whose stored watering is read, in walk order, with their sites: taken from
// the model and the tree where they belong, before a read that may run on another thread.
struct StoredWateringPlan {
    std::vector<WateringOwner> owners;
};
// None unless the system node is checked and watering is shown.
StoredWateringPlan storedWateringPlan(const zam::cSystem& system, const CheckTreeModel& tree, const ShownKinds& kinds);

// The stored watering of the planned controllers alone, streamed to a sink that takes it in the order
// it is stored (not historyInWalkOrder), as the walk would hand it over. It reads the plan, the
// request and the database file, and no model: it may run on a thread of its own beside a
// prediction of the same network (a model belongs to one thread at a time); the walk then follows
// with storedWateringRead set.
void readStoredWatering(const StoredWateringPlan& plan, const WalkRequest& request, OverviewSink& sink);

// The period of stored watering the walk reads for a month: from the day before its 1st up to the
// 1st of the following month.
struct Period {
    zam::DateTime from;
    zam::DateTime to;
};
Period historyPeriod(Month month);

} // namespace zamo::overview
