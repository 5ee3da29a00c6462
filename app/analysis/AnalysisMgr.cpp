#include "AnalysisMgr.h"

#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <algorithm>

namespace zamo::analysis {

std::vector<ListEntry> siteEntries(const zam::cSystem& system, const TextProvider& texts)
{
    std::vector<ListEntry> entries{{texts.text(617), 0}};
    for (const auto& site : *system.Sites())
        entries.push_back({deviceLabel(site->LocalID(), site->SiteName()), site->sitEID()});
    return entries;
}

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

int entryPosition(const std::vector<ListEntry>& entries, qint32 id)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const ListEntry& e) { return e.id == id; });
    return it == entries.end() ? 0 : int(it - entries.begin());
}

UnitGroup unitGroup(qint32 evalType, int flowSetting, const TextProvider& texts)
{
    switch (evalType) {
    case eWaterFlow: return {texts.text(619), {volumeUnitText(flowSetting)}, false};
    case eCost: return {texts.text(575), {costUnitText(flowSetting)}, true};
    case eTime: return {texts.text(620), {TimeUnitName(texts, eHours), TimeUnitName(texts, eMinutes)}, false};
    default: return {};
    }
}

void AnalysisMgr::initialize(zam::DateTime today, const zam::cSystem* system)
{
    m_state = initialAnalysisState(today, system);
    m_unitSizeValue = system ? float(system->WaterCostUnitSize()) : 0.0f;
}

void AnalysisMgr::validateChoices(const zam::cSystem& system)
{
    const auto site = system.Sites()->findByID(m_state.SiteChoice);
    if (!site) m_state.SiteChoice = 0;
    const auto controller = system.Controllers()->findByID(m_state.ControllerChoice);
    if (m_state.SiteChoice == 0 || !controller || controller->LocationID() != m_state.SiteChoice ||
        controller->ControllerType() == zam::eNoController)
        m_state.ControllerChoice = 0;
}

void AnalysisMgr::showState(const zam::cSystem& system)
{
    validateChoices(system);
    m_view.showPeriod(m_state.RangeStart, m_state.RangeEnd);
    m_view.showEvaluationType(m_state.EvalType);
    showUnits();
    const std::vector<ListEntry> sites = siteEntries(system, *m_seams.texts);
    m_view.showSites(sites, entryPosition(sites, m_state.SiteChoice));
    showControllers(system);
}

void AnalysisMgr::showUnits()
{
    const UnitGroup group =
        unitGroup(m_state.EvalType, m_seams.flowSetting ? m_seams.flowSetting() : 0, *m_seams.texts);
    // A type without units (none of the three) leaves the list as it is.
    if (group.units.isEmpty()) return;
    m_view.showUnits(group, std::clamp(m_state.UnitChoice, 0, qint32(group.units.size() - 1)));
}

void AnalysisMgr::showControllers(const zam::cSystem& system)
{
    const std::vector<ListEntry> entries = controllerEntries(system, *m_seams.texts, m_state.SiteChoice);
    m_view.showControllers(entries, entryPosition(entries, m_state.ControllerChoice));
}

void AnalysisMgr::ChangeEvaluationType(qint32 type, const zam::cSystem* system)
{
    m_state.EvalType = type;
    m_state.UnitChoice = 0;
    if (system) {
        m_state.CostValue = system->WaterCost();
        m_unitSizeValue = float(system->WaterCostUnitSize());
    }
    showUnits();
}

bool AnalysisMgr::TakeStartDate(zam::DateTime day, zam::DateTime today)
{
    return takeDate(m_state.RangeStart, day, DateRole::Start, {earliestStart(today).date(), m_state.RangeEnd.date()});
}

bool AnalysisMgr::TakeEndDate(zam::DateTime day, zam::DateTime today)
{
    return takeDate(m_state.RangeEnd, day, DateRole::End, {m_state.RangeStart.date(), latestEnd(today).date()});
}

bool AnalysisMgr::takeDate(zam::DateTime& kept, zam::DateTime day, DateRole role, const DateRange& range)
{
    if (range.holds(day.date())) {
        kept = zam::DateTime::fromDayAndSeconds(day.dayNumber(), 0);
        return true;
    }
    if (m_seams.boxes)
        m_seams.boxes->msgBox(dateRefusalText(*m_seams.texts, day.date(), role, range), MessageBoxes::OkOnly,
                              MessageBoxes::Exclamation, m_seams.texts->text(792));
    m_view.showPeriod(m_state.RangeStart, m_state.RangeEnd);
    return false;
}

void AnalysisMgr::TakeSiteChoice(qint32 siteID, const zam::cSystem& system)
{
    if (siteID != m_state.SiteChoice) {
        m_state.SiteChoice = siteID;
        m_state.ControllerChoice = 0;
    }
    showControllers(system);
}

PlotRequest AnalysisMgr::plotRequest(const QString& priceText, const QString& unitSizeText) const
{
    PlotRequest r;
    r.first = m_state.RangeStart;
    r.last = m_state.RangeEnd;
    r.evalType = m_state.EvalType;
    r.unitChoice = m_state.UnitChoice;
    r.filter = {m_state.SiteChoice, m_state.ControllerChoice};
    r.priceText = priceText;
    r.unitSizeText = unitSizeText;
    return r;
}

} // namespace zamo::analysis
