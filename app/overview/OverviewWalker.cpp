#include "OverviewWalker.h"

#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

namespace zamo::overview {

Period historyPeriod(Month month)
{
    const zam::DateTime first = month.first();
    return {first.addDays(-1), first.addMonths(1)};
}

namespace {

bool isModel(const zam::cController& c)
{
    return c.ControllerType() != zam::eNoController;
}

void handWindows(const zam::NonWaterWindows* windows, WindowLevel level, const zam::cSite* site,
                 const zam::cController* controller, OverviewSink& sink)
{
    if (!windows) return;
    for (const auto& w : *windows) sink.window(*w, level, site, controller);
}

} // namespace

void walkOverview(zam::cSystem& system, const CheckTreeModel& tree, const WalkRequest& request, OverviewSink& sink)
{
    if (!tree.isChecked(CheckTreeModel::systemKey(system.SystemID()))) return;
    auto& sites = *system.Sites();
    auto& controllers = *system.Controllers();

    // The stored watering of every controller the walk will show, read together.
    zam::HistoryRange history;
    if (request.kinds.watering) {
        std::vector<qint32> ids;
        for (const auto& site : sites) {
            if (!tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
            for (const auto& c : controllers)
                if (c->LocationID() == site->sitEID() && isModel(*c) &&
                    tree.isChecked(CheckTreeModel::controllerKey(c->ControllerID())))
                    ids.push_back(c->ControllerID());
        }
        if (!ids.empty()) {
            const Period period = historyPeriod(request.month);
            history = zam::HistoryRange::read(request.databasePath, ids, period.from, period.to);
        }
    }

    for (const auto& site : sites) {
        if (!tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : controllers) {
            if (c->LocationID() != site->sitEID()) continue;
            if (!isModel(*c)) {
                if (request.kinds.alarms)
                    for (const auto& a : *c->Alarms()) sink.alarm(*a, *site, *c);
                continue;
            }
            if (!tree.isChecked(CheckTreeModel::controllerKey(c->ControllerID()))) continue;
            if (request.kinds.watering) {
                for (const auto& e : history.of(c->ControllerID())) sink.historical(e, *site, *c);
                if (request.predicted)
                    if (const auto* kept = request.predicted->find(c->ControllerID())) sink.predicted(*kept, *site, *c);
            }
            if (request.kinds.alarms)
                for (const auto& a : *c->Alarms()) sink.alarm(*a, *site, *c);
            if (request.kinds.nonWW)
                handWindows(c->NonWaterBlocks().get(), WindowLevel::Controller, site.get(), c.get(), sink);
        }
        if (request.kinds.nonWW)
            handWindows(site->NonWaterBlocks().get(), WindowLevel::Site, site.get(), nullptr, sink);
    }
    if (request.kinds.nonWW) handWindows(system.NonWaterBlocks().get(), WindowLevel::System, nullptr, nullptr, sink);
    if (request.withNotes && request.kinds.notes && system.Notes())
        for (const auto& n : *system.Notes()) sink.note(*n);
}

} // namespace zamo::overview
