#pragma once

// The Analysis screen's rules without its widgets: the state and the choices the controls record,
// the entries of the site, controller and unit lists (shown through AnalysisView), and the last
// plot, which the export writes.

#include "AnalysisData.h"
#include "AnalysisState.h"

#include "core/TypedEntry.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace analysis {

// One entry of a drop-down list: its text and its item data (an ID, 0 for the "all" entry).
struct ListEntry {
    QString text;
    qint32 id = 0;
    bool operator==(const ListEntry&) const = default;
};

// "(All sites)" (text 617), then each site as "(NN) name" with its ID, in the sites' order.
std::vector<ListEntry> siteEntries(const zam::cSystem& system, const TextProvider& texts);
// "(All controllers)" (text 618), then for a chosen site each of its controllers with a model.
std::vector<ListEntry> controllerEntries(const zam::cSystem& system, const TextProvider& texts, qint32 siteID);
// The position of the entry holding id; 0 (the "all" entry) when none does.
int entryPosition(const std::vector<ListEntry>& entries, qint32 id);

// The costing group by evaluation type: the heading over it, the unit list and whether the price
// and amount fields show.
struct UnitGroup {
    QString heading;
    QStringList units;
    bool costFields = false;
};
UnitGroup unitGroup(qint32 evalType, int flowSetting, const TextProvider& texts);

// What the presenter asks of the screen's tools. It shows the lists a choice changes after that
// choice, and every control after a restore; the screen forwards the user's choices.
class AnalysisView {
public:
    virtual ~AnalysisView() = default;
    // The period and the evaluation type of the state.
    virtual void showPeriod(zam::DateTime start, zam::DateTime end) = 0;
    virtual void showEvaluationType(qint32 type) = 0;
    // A list's entries with the one chosen (its position).
    virtual void showSites(const std::vector<ListEntry>& entries, int chosen) = 0;
    virtual void showControllers(const std::vector<ListEntry>& entries, int chosen) = 0;
    // The costing group of the evaluation type, with the unit chosen (its position).
    virtual void showUnits(const UnitGroup& group, int chosen) = 0;
};

class AnalysisMgr {
public:
    struct Seams {
        const TextProvider* texts = nullptr;
        // The flow-unit setting (0 gallons, 1 litres, 2 cubic metres); empty: 0.
        std::function<int()> flowSetting;
        // Where a date outside its range is refused.
        MessageBoxes* boxes = nullptr;
    };

    AnalysisMgr(Seams seams, AnalysisView& view) : m_seams(std::move(seams)), m_view(view) {}

    const AnalysisState& state() const { return m_state; }
    void setState(const AnalysisState& state) { m_state = state; }
    // The amount the price is for, as last taken (not part of what Back restores).
    float unitSizeValue() const { return m_unitSizeValue; }

    // The first set-up: today to today, water flow, all sites, the root object's price and amount.
    void initialize(zam::DateTime today, const zam::cSystem* system);

    // At showing: a site or controller that is no longer there falls back to its "all" entry; a
    // controller outside the chosen site too.
    void validateChoices(const zam::cSystem& system);
    // At showing: the choices validated, then the whole state shown (period, evaluation type, units,
    // sites and the chosen site's controllers).
    void showState(const zam::cSystem& system);

    // The choices of the controls. An evaluation type resets the unit, takes the root object's
    // price and shows its units; a site resets the controller (when it is another site) and shows
    // its controllers.
    void ChangeEvaluationType(qint32 type, const zam::cSystem* system);
    // A date as the user gave it: taken when it lies in its range (the start from a year before today
    // to the end, the end from the start to a year after today); otherwise a box names the range and
    // the pickers show the period as it stays. True when taken.
    bool TakeStartDate(zam::DateTime day, zam::DateTime today);
    bool TakeEndDate(zam::DateTime day, zam::DateTime today);
    void TakeUnitChoice(qint32 position) { m_state.UnitChoice = position; }
    void TakeSiteChoice(qint32 siteID, const zam::cSystem& system);
    void TakeControllerChoice(qint32 controllerID) { m_state.ControllerChoice = controllerID; }

    // The request of a plot of the state, with the texts of the price and amount fields.
    PlotRequest plotRequest(const QString& priceText, const QString& unitSizeText) const;

    const DayValues& lastPlot() const { return m_lastPlot; }
    bool hasPlot() const { return m_hasPlot; }
    void setLastPlot(DayValues values)
    {
        m_lastPlot = std::move(values);
        m_hasPlot = true;
    }

private:
    void showUnits();
    void showControllers(const zam::cSystem& system);
    bool takeDate(zam::DateTime& kept, zam::DateTime day, DateRole role, const DateRange& range);

    Seams m_seams;
    AnalysisView& m_view;
    AnalysisState m_state;
    float m_unitSizeValue = 0.0f;
    DayValues m_lastPlot;
    bool m_hasPlot = false;
};

} // namespace analysis
} // namespace zamo
