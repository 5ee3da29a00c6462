#pragma once

// The one walk over the model that gathers what the Overview shows for the checked devices: stored
// and predicted watering, alarms, non-water windows and notes, handed to the active view's sink.

#include "OverviewDates.h"
#include "PredictedMonth.h"

#include <QString>

namespace zam {
class cAlarm;
class cController;
class cNote;
class cSite;
class cSystem;
class HistoricalEvent;
class NonWaterWindow;
} // namespace zam

namespace zamo::overview {

class CheckTreeModel;

// Which level a non-water window belongs to.
enum class WindowLevel { System, Site, Controller };

// What a view does with each item the walk gathers. The site and controller are those the walk is
// at; a site interface's alarm comes with the site interface as its controller.
class OverviewSink {
public:
    virtual ~OverviewSink() = default;
    virtual void historical(const zam::HistoricalEvent& event, const zam::cSite& site,
                            const zam::cController& controller) = 0;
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
};

// Walks the model for the checked devices of the tree. Nothing is handed over unless the system node
// is checked. For each checked site in collection order: each controller of the site (in the
// system's collection order) of a model whose node is checked hands over its stored watering (read in
// one go for all checked controllers, in store order), what the month's prediction kept of it, its
// alarms and its windows; a site interface hands over its alarms; then the site's windows. Then the
// system's windows, then the notes. The model's current site and controller are left as they are. A
// failed read raises the store's error before anything is handed over.
void walkOverview(zam::cSystem& system, const CheckTreeModel& tree, const WalkRequest& request, OverviewSink& sink);

// The period of stored watering the walk reads for a month: from the day before its 1st up to the
// 1st of the following month.
struct Period {
    zam::DateTime from;
    zam::DateTime to;
};
Period historyPeriod(Month month);

} // namespace zamo::overview
