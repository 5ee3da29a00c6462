/*
 * Keeps the choices of the analysis controls in one state, checks them against the open network
 * and turns them into list entries for the view. A plot copies that state into a request, computes
 * the day values as long work and, unless stopped, hands them to the view and keeps them for the
 * export. Entry 0 of the site and controller lists stands for "all", so falling back to ID 0 and
 * falling back to position 0 mean the same. A typed price reaches the network through a completed
 * cost plot, and leaving it unplotted puts the network's own values back in the fields.
 */
#include "AnalysisMgr.h"

#include "AnalysisExport.h"

#include "core/GlobalValues.h"
#include "core/LongWork.h"
#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/SettingsMgr.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QLocale>

#include <algorithm>

namespace zamo::analysis {

// The label is built from the site's LocalID, but the entry carries sitEID, the number SiteChoice
// holds and findByID looks up.
std::vector<ListEntry> siteEntries(const zam::cSystem& system, const TextProvider& texts)
{
    std::vector<ListEntry> entries{{texts.text(617), 0}};
    for (const auto& site : *system.Sites())
        entries.push_back({deviceLabel(site->LocalID(), site->SiteName()), site->sitEID()});
    return entries;
}

// With siteID 0 the list holds the "all" entry alone, so a controller can be chosen only after its
// site.
std::vector<ListEntry> controllerEntries(const zam::cSystem& system, const TextProvider& texts, qint32 siteID)
{
    std::vector<ListEntry> entries{{texts.text(618), 0}};
    if (siteID == 0) return entries;
    for (const auto& c : *system.Controllers()) {
        if (c->LocationID() != siteID || c->ControllerType() == zam::eNoController) continue;
        entries.push_back({deviceLabel(c->LocalID(), c->ControllerName()), c->ControllerID()});
    }
    return entries;
}

// With entries holding the IDs 0, 7 and 9, looking for 9 gives 2 and looking for 4 gives 0. That
// fallback is right only while the first entry is the "all" one.
int entryPosition(const std::vector<ListEntry>& entries, qint32 id)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const ListEntry& e) { return e.id == id; });
    return it == entries.end() ? 0 : int(it - entries.begin());
}

// A type outside the three gives a group with no units, which showUnits() takes as the sign to
// change nothing.
UnitGroup unitGroup(EvalTypes evalType, FlowSetting flowSetting, const TextProvider& texts)
{
    switch (evalType) {
    case eWaterFlow: return {texts.text(619), {volumeUnitText(flowSetting)}, false};
    case eCost: return {texts.text(575), {costUnitText(flowSetting)}, true};
    // The order matters: the screen casts the chosen position straight to TimeUnits, so hours must
    // come first and minutes second.
    case eTime: return {texts.text(620), {TimeUnitName(texts, eHours), TimeUnitName(texts, eMinutes)}, false};
    default: return {};
    }
}

namespace {

// Text numbers of the plot's long work and of its memory box.
constexpr int kShowingTitle = 343; // "Analysis"
constexpr int kUpdateTitle = 574;  // "Update Plot"
constexpr int kHistoryCaption = 1470;
constexpr int kPredictionCaption = 1981; // "... %1 of %2 steps done (four per controller-day)"
constexpr int kMemoryTitle = 1260;       // "Not Enough Memory"
constexpr int kMemoryMessage = 1473;
constexpr int kTypedCostQuestion = 1722; // "The price typed (%1 per %2) is not in the network yet: ..."
constexpr int kTypedCostTitle = 1723;    // "Water Price"
constexpr int kNoUnitSize = 1945;        // "The water price typed, %1, cannot be kept: the unit size is %2 ..."

// The sites' and controllers' exclusion marks, which a prediction sets for the days it predicts:
// kept before a plot and put back when the plot is stopped, so that a stopped plot leaves the
// network as it was.
class ExclusionMarks {
public:
    // Copying the shared pointers keeps each marked object alive until restore(), whatever happens
    // to the network's lists meanwhile.
    explicit ExclusionMarks(const zam::cSystem& system)
    {
        for (const auto& site : *system.Sites()) m_sites.emplace_back(site, site->Exclude());
        for (const auto& c : *system.Controllers()) m_controllers.emplace_back(c, c->Exclude());
    }
    void restore() const
    {
        for (const auto& [site, exclude] : m_sites) site->setExclude(exclude);
        for (const auto& [c, exclude] : m_controllers) c->setExclude(exclude);
    }

private:
    std::vector<std::pair<std::shared_ptr<zam::cSite>, bool>> m_sites;
    std::vector<std::pair<std::shared_ptr<zam::cController>, bool>> m_controllers;
};

} // namespace

// The routines capture this, so the presenter has to outlive every call made through the
// operations.
void AnalysisMgr::registerOperations()
{
    m_ports.ops.add(op::ExportAnalysisCSV, [this] { ExportAnalysisCSV(); });
    m_ports.ops.add(op::AnalysisSiteID, [this] { return m_state.SiteChoice; });
    m_ports.ops.add(op::AnalysisControllerID, [this] { return m_state.ControllerChoice; });
}

FlowSetting AnalysisMgr::flowSetting() const
{
    return m_ports.settings.WaterFlowUnitSetting();
}

void AnalysisMgr::initialize(zam::DateTime today)
{
    m_state = initialAnalysisState(today, &m_ports.network.system);
    m_unitSizeValue = float(m_ports.network.system.WaterCostUnitSize());
}

// The site is settled first because the controller's test reads the result. If the chosen site is
// gone, SiteChoice becomes 0 and the controller falls to 0 with it, even when that controller
// still exists.
void AnalysisMgr::validateChoices()
{
    const zam::cSystem& system = m_ports.network.system;
    const auto site = system.Sites()->findByID(m_state.SiteChoice);
    if (!site) m_state.SiteChoice = 0;
    const auto controller = system.Controllers()->findByID(m_state.ControllerChoice);
    if (m_state.SiteChoice == 0 || !controller || controller->LocationID() != m_state.SiteChoice ||
        controller->ControllerType() == zam::eNoController)
        m_state.ControllerChoice = 0;
}

void AnalysisMgr::showState()
{
    // Must come before the lists are built, or a vanished choice would show as "all" while the
    // state still held its old ID.
    validateChoices();
    m_view.showPeriod(m_state.RangeStart, m_state.RangeEnd);
    m_view.showEvaluationType(m_state.EvalType);
    showUnits();
    const std::vector<ListEntry> sites = siteEntries(m_ports.network.system, m_ports.texts);
    m_view.showSites(sites, entryPosition(sites, m_state.SiteChoice));
    showControllers();
}

void AnalysisMgr::showUnits()
{
    const UnitGroup group = unitGroup(m_state.EvalType, flowSetting(), m_ports.texts);
    // A type without units (none of the three) leaves the list as it is.
    if (group.units.isEmpty()) return;
    // The clamp guards the shown position and leaves the state alone: position 1 in a list of one
    // unit is shown as 0.
    m_view.showUnits(group, std::clamp(qint32(m_state.UnitChoice), 0, qint32(group.units.size() - 1)));
}

void AnalysisMgr::showControllers()
{
    const std::vector<ListEntry> entries = controllerEntries(m_ports.network.system, m_ports.texts, m_state.SiteChoice);
    m_view.showControllers(entries, entryPosition(entries, m_state.ControllerChoice));
}

void AnalysisMgr::ChangeEvaluationType(EvalTypes type)
{
    m_state.EvalType = type;
    // A position in one list means nothing in the next: minutes, at position 1, would lie past the
    // end of the single volume unit.
    m_state.UnitChoice = eHours;
    m_state.CostValue = m_ports.network.system.WaterCost();
    m_unitSizeValue = float(m_ports.network.system.WaterCostUnitSize());
    showUnits();
}

// The upper bound is the end date now kept, and TakeEndDate() uses the start as its lower one, so
// neither date can pass the other.
bool AnalysisMgr::TakeStartDate(zam::DateTime day, zam::DateTime today)
{
    return takeDate(m_state.RangeStart, day, DateRole::Start, {earliestStart(today).date(), m_state.RangeEnd.date()});
}

bool AnalysisMgr::TakeEndDate(zam::DateTime day, zam::DateTime today)
{
    return takeDate(m_state.RangeEnd, day, DateRole::End, {m_state.RangeStart.date(), latestEnd(today).date()});
}

// Writes through kept, a reference into the state, only when the day is in range; a refusal leaves
// the state as it was.
bool AnalysisMgr::takeDate(zam::DateTime& kept, zam::DateTime day, DateRole role, const DateRange& range)
{
    if (range.holds(day.date())) {
        // The time of day is dropped, so the period runs between whole days.
        kept = zam::DateTime::fromDayAndSeconds(day.dayNumber(), 0);
        return true;
    }
    if (m_seams.boxes)
        m_seams.boxes->msgBox(dateRefusalText(m_ports.texts, day.date(), role, range), MessageBoxes::OkOnly,
                              MessageBoxes::Exclamation, m_ports.texts.text(792));
    // The picker still shows the refused day; this puts the kept period back, even when there is
    // no box to show.
    m_view.showPeriod(m_state.RangeStart, m_state.RangeEnd);
    return false;
}

void AnalysisMgr::TakeSiteChoice(qint32 siteID)
{
    // Choosing the same site again keeps its controller; only a real change resets it.
    if (siteID != m_state.SiteChoice) {
        m_state.SiteChoice = siteID;
        m_state.ControllerChoice = 0;
    }
    showControllers();
}

PlotRequest AnalysisMgr::plotRequest(const CostEntry& cost) const
{
    PlotRequest r;
    r.first = m_state.RangeStart;
    r.last = m_state.RangeEnd;
    r.evalType = m_state.EvalType;
    r.unitChoice = m_state.UnitChoice;
    r.filter = {m_state.SiteChoice, m_state.ControllerChoice};
    r.cost = cost.cost();
    return r;
}

// Order is the rule here: refuse unreadable cost fields, note the exclusion marks, compute, and
// change the network's price, the violation lists and the last plot only after the work has run to
// its end.
bool AnalysisMgr::AnalysisPlotData(const CostEntry& entry, PlotCause cause)
{
    const PlotRequest r = plotRequest(entry);
    // The fields count for a cost plot alone, so unreadable text in them does not hold up a water
    // flow or time plot.
    const std::optional<WaterCost> cost = r.evalType == eCost ? r.cost : std::nullopt;
    if (r.evalType == eCost && !cost) {
        m_seams.boxes->msgBox(m_ports.texts.text(626), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              m_ports.texts.text(627));
        return false;
    }
    AnalysisData data(m_ports.network, {m_seams.historyPath, m_seams.clock});
    const LongWorkSpec spec{m_ports.texts.text(cause == PlotCause::Showing ? kShowingTitle : kUpdateTitle),
                            {m_ports.texts.text(kHistoryCaption), m_ports.texts.text(kPredictionCaption)},
                            Cancel::Allowed};
    // The work builds its values aside; the model is the work's until run() returns.
    const ExclusionMarks marks(m_ports.network.system);
    PlotOutcome outcome;
    const LongWorkEnd end = m_ports.longWork.run(spec, [&](zam::WorkProgress& progress) {
        outcome = data.BuildArray(r.evalType, r.unitChoice, r.first, r.last, r.filter, &progress);
    });
    // Leaves before the steps below, so a stopped plot has only the exclusion marks to undo.
    if (end == LongWorkEnd::Cancelled) {
        marks.restore();
        return false;
    }
    m_ports.network.verifyMgr.ClearViolationDics();
    outcome.values.flowSetting = flowSetting();
    // A failure is reported but does not end the routine: the values that were counted are still
    // shown and kept for the export.
    showFailure(outcome.failure);
    if (cost) {
        applyWaterCost(outcome.values, *cost);
        SetWaterCost(*cost);
    }
    // Has to precede the move below, after which outcome.values no longer holds the plot.
    m_view.showPlot(outcome.values);
    m_lastPlot = std::move(outcome.values);
    m_hasPlot = true;
    return true;
}

// One difference is enough: with 2.50 per 100 in the network, a typed 2.50 per 200 counts as
// pending. Fields that give no cost do not count here.
bool AnalysisMgr::costTypedNotPlotted(const CostEntry& entry) const
{
    if (m_state.EvalType != eCost) return false;
    const std::optional<WaterCost> cost = entry.cost();
    const zam::cSystem& system = m_ports.network.system;
    return cost && (cost->price != system.WaterCost() || cost->unitSize != system.WaterCostUnitSize());
}

bool AnalysisMgr::priceTypedWithoutUnitSize(const CostEntry& entry) const
{
    if (m_state.EvalType != eCost) return false;
    if (!entry.price || *entry.price == m_ports.network.system.WaterCost()) return false;
    return !entry.unitSize;
}

void AnalysisMgr::SetWaterCost(const WaterCost& cost)
{
    zam::cSystem& system = m_ports.network.system;
    // Taking over equal values would mark the network as changed for nothing, for instance each
    // time the same cost is plotted again.
    if (cost.price == system.WaterCost() && cost.unitSize == system.WaterCostUnitSize()) return;
    system.setWaterCost(cost.price);
    system.setWaterCostUnitSize(cost.unitSize);
    markUnsaved(system, &m_ports.network.notifier);
}

bool AnalysisMgr::AskToPlotTypedCost(const CostEntry& entry)
{
    if (priceTypedWithoutUnitSize(entry)) {
        // No cost can be worked out over a unit size that is no amount (0 in every network made from
        // the template): the price is refused in words, never dropped without one.
        m_seams.boxes->msgBox(m_ports.texts.text(kNoUnitSize).arg(entry.priceTyped, entry.unitSizeTyped),
                              MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_ports.texts.text(kTypedCostTitle));
        showUnits();
        return false;
    }
    if (!costTypedNotPlotted(entry)) return false;
    const TextProvider& t = m_ports.texts;
    if (m_seams.boxes->msgBox(t.text(kTypedCostQuestion).arg(entry.priceTyped, entry.unitSizeTyped),
                              MessageBoxes::YesNo, MessageBoxes::Question,
                              t.text(kTypedCostTitle)) == MessageBoxes::Yes)
        return true;
    // Refills the fields from the network. Were the refused price left there, it would still
    // differ and the question would return at the next command.
    showUnits();
    return false;
}

// Both memory failures share one box, since the user's remedy is the same for either.
void AnalysisMgr::showFailure(PlotFailure failure) const
{
    const TextProvider& t = m_ports.texts;
    switch (failure) {
    case PlotFailure::None: return;
    case PlotFailure::Failed:
        m_seams.boxes->msgBox(t.text(975), MessageBoxes::OkOnly, MessageBoxes::Critical, t.text(628));
        return;
    case PlotFailure::MemoryGuard:
    case PlotFailure::OutOfMemory:
        // What the user can make smaller here: the period, or the sites and controllers counted.
        m_seams.boxes->msgBox(t.text(kMemoryMessage), MessageBoxes::OkOnly, MessageBoxes::Critical,
                              t.text(kMemoryTitle));
        return;
    }
}

QString AnalysisMgr::ExportAnalysisCSV()
{
    ExportSeams seams;
    seams.boxes = m_seams.boxes;
    seams.texts = &m_ports.texts;
    seams.files = m_seams.exportFile;
    // Without a clock in the seams the system's time is used; the next line cuts it to the day.
    const zam::DateTime now = m_seams.clock ? m_seams.clock->now() : zam::DateTime::now();
    seams.today = zam::DateTime::fromDayAndSeconds(now.dayNumber(), 0);
    // The null pointer stands for "no plot yet", which the export answers with its "Invalid Value"
    // box instead of writing an empty table.
    return analysis::ExportAnalysisCSV(m_hasPlot ? &m_lastPlot : nullptr, seams);
}

} // namespace zamo::analysis
