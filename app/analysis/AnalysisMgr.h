#pragma once

// The Analysis screen's rules without its widgets: the state and the choices the controls record,
// the entries of the site, controller and unit lists (shown through AnalysisView), the plot as long
// work the user can watch and stop, and the last plot, which the export writes.

#include "AnalysisData.h"
#include "AnalysisState.h"

#include "core/TypedEntry.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zam {
class cSystem;
class Clock;
} // namespace zam

namespace zamo {

class LongWork;
class MessageBoxes;
class Operations;
class SaveFileChooser;
class SettingsMgr;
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
UnitGroup unitGroup(EvalTypes evalType, FlowSetting flowSetting, const TextProvider& texts);

// What the presenter asks of the screen's tools. It shows the lists a choice changes after that
// choice, every control after a restore, and each plot once it is computed; the screen forwards the
// user's choices.
class AnalysisView {
public:
    virtual ~AnalysisView() = default;
    // The period and the evaluation type of the state.
    virtual void showPeriod(zam::DateTime start, zam::DateTime end) = 0;
    virtual void showEvaluationType(EvalTypes type) = 0;
    // A list's entries with the one chosen (its position).
    virtual void showSites(const std::vector<ListEntry>& entries, int chosen) = 0;
    virtual void showControllers(const std::vector<ListEntry>& entries, int chosen) = 0;
    // The costing group of the evaluation type, with the unit chosen (its position).
    virtual void showUnits(const UnitGroup& group, int chosen) = 0;
    // A plot computed to its end: its chart under the caption of the site and controller chosen. A
    // plot stopped or refused shows nothing, so the one shown before stays.
    virtual void showPlot(const DayValues& values) = 0;
};

// Why a plot opens its long work: the screen's showing, or Update Plot (the progress window's title).
enum class PlotCause { Showing, Update };

class AnalysisMgr {
public:
    // What the presenter works on: the open network with its prediction, the runner of long work,
    // the routines it answers, the settings whose flow unit names the volumes, and the texts.
    struct Ports {
        AnalysisNetwork network;
        LongWork& longWork;
        Operations& ops;
        const SettingsMgr& settings;
        const TextProvider& texts;
    };
    // The outside world: the boxes (a date out of its range, a refused plot or export, the plot's
    // failure), the clock, the database file the history is read from, and the export's save dialog.
    struct Seams {
        MessageBoxes* boxes = nullptr;
        std::shared_ptr<zam::Clock> clock;
        QString historyPath;
        SaveFileChooser* exportFile = nullptr;
    };

    AnalysisMgr(Ports ports, Seams seams, AnalysisView& view) : m_ports(ports), m_seams(std::move(seams)), m_view(view)
    {}

    // Registers the routines the presenter answers: the site and controller chosen, and the export.
    void registerOperations();

    const AnalysisState& state() const { return m_state; }
    void setState(const AnalysisState& state) { m_state = state; }
    // The export's save dialog from now on; files outlives its use here.
    void setExportFile(SaveFileChooser& files) { m_seams.exportFile = &files; }
    // The amount the price is for, as last taken (not part of what Back restores).
    float unitSizeValue() const { return m_unitSizeValue; }

    // The first set-up: today to today, water flow, all sites, the root object's price and amount.
    void initialize(zam::DateTime today);

    // At showing: a site or controller that is no longer there falls back to its "all" entry; a
    // controller outside the chosen site too.
    void validateChoices();
    // At showing: the choices validated, then the whole state shown (period, evaluation type, units,
    // sites and the chosen site's controllers).
    void showState();

    // The choices of the controls. An evaluation type resets the unit, takes the root object's
    // price and shows its units; a site resets the controller (when it is another site) and shows
    // its controllers.
    void ChangeEvaluationType(EvalTypes type);
    // A date as the user gave it: taken when it lies in its range (the start from a year before today
    // to the end, the end from the start to a year after today); otherwise a box names the range and
    // the pickers show the period as it stays. True when taken.
    bool TakeStartDate(zam::DateTime day, zam::DateTime today);
    bool TakeEndDate(zam::DateTime day, zam::DateTime today);
    void TakeUnitChoice(TimeUnits unit) { m_state.UnitChoice = unit; }
    void TakeSiteChoice(qint32 siteID);
    void TakeControllerChoice(qint32 controllerID) { m_state.ControllerChoice = controllerID; }

    // The request of a plot of the state, with the price and amount as the fields read.
    PlotRequest plotRequest(const CostEntry& cost) const;

    // Update Plot and every showing. For the cost evaluation the fields are checked first (a refusal
    // shows the "Invalid Value" box and gives no plot, the root object unchanged). The day values
    // are then computed as long work under the progress window, which counts the history's days
    // read and the controllers predicted and can stop it. Done: the violation lists emptied, a
    // failure's box, the cost with the price written back, the plot shown and kept for the export.
    // Stopped: the plot shown before, the lists, the network and the state as they were. False when
    // no plot was made. An error of the work is raised again here.
    bool AnalysisPlotData(const CostEntry& cost, PlotCause cause);

    // The price and amount goes into the network only with a cost plot: true while the cost is shown
    // and its fields read as a price or an amount the network does not hold (typed, not plotted yet).
    bool costTypedNotPlotted(const CostEntry& cost) const;
    // True while the cost is shown and its price field reads as a price the network does not hold,
    // but the unit size field reads as no amount (0, as in every network made from the template).
    bool priceTypedWithoutUnitSize(const CostEntry& cost) const;
    // A typed price or amount not plotted, before the screen is left or a command runs: asks whether
    // to plot the cost with it now; true for Yes (the caller plots, which writes it into the network).
    // No shows the network's price and amount in the fields again. A price typed over a unit size
    // that is no amount is refused in words (text 1945) and the network's values shown again. False
    // when nothing was pending.
    bool AskToPlotTypedCost(const CostEntry& cost);
    // The price and the amount it is for into the network, where they differ from its own, marking
    // it changed.
    void SetWaterCost(const WaterCost& cost);

    // The Export command on the last plot (AnalysisExport.h).
    QString ExportAnalysisCSV();

    const DayValues& lastPlot() const { return m_lastPlot; }
    bool hasPlot() const { return m_hasPlot; }

private:
    void showUnits();
    void showControllers();
    bool takeDate(zam::DateTime& kept, zam::DateTime day, DateRole role, const DateRange& range);
    FlowSetting flowSetting() const;
    // The box of a plot whose values could not all be counted.
    void showFailure(PlotFailure failure) const;

    Ports m_ports;
    Seams m_seams;
    AnalysisView& m_view;
    AnalysisState m_state;
    float m_unitSizeValue = 0.0f;
    DayValues m_lastPlot;
    bool m_hasPlot = false;
};

} // namespace analysis
} // namespace zamo
