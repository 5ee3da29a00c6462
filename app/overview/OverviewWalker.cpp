#include "OverviewWalker.h"

#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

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

// How many controllers the walk passes: those of the checked sites.
template <class Sites, class Controllers>
qint64 controllersWalked(const Sites& sites, const Controllers& controllers, const CheckTreeModel& tree)
{
    qint64 count = 0;
    for (const auto& site : sites) {
        if (!tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : controllers)
            if (c->LocationID() == site->sitEID()) ++count;
    }
    return count;
}

void handWindows(const zam::NonWaterWindows* windows, WindowLevel level, const zam::cSite* site,
                 const zam::cController* controller, OverviewSink& sink)
{
    if (!windows) return;
    for (const auto& w : *windows) sink.window(*w, level, site, controller);
}

// The stored watering of the checked controllers. The controllers are asked for a few at a time, so
// that the store finds each one's rows through its index by controller and start time: asked for
// many at once it passes over every row stored in the period, which on a large network's history is
// many times the rows of a site or two checked. The count moves with each controller whose rows are
// all handed over, not only with each few: on a year of stored watering, reading a few controllers'
// month takes seconds on a busy disk.
class HistoryStream {
public:
    HistoryStream(const WalkRequest& request, const std::vector<WateringOwner>& readers,
                  zam::HistoryCursor::Fields fields)
        : m_readers(readers), m_path(request.databasePath), m_period(historyPeriod(request.month)),
          m_progress(request.progress), m_stopWith(request.stopWith), m_fields(fields)
    {
        if (m_readers.empty()) return;
        if (m_progress) m_progress->setTotal(qint64(m_readers.size()));
        // The first few are asked for now: a history that cannot be read fails before anything is read.
        open(0);
    }

    // Hands each row to fn(reader's place, row).
    template <class Fn>
    void forEach(Fn&& fn)
    {
        zam::HistoricalEvent row;
        qint64 count = 0;
        for (size_t first = 0; first < m_readers.size(); first += kAskedAtOnce) {
            if (first > 0) open(first);
            while (m_cursor->next(row)) {
                if (++count % kRowsBetweenChecks == 0) check();
                if (m_progress) m_progress->setDone(qint64(first) + m_cursor->controllersRead());
                fn(first + size_t(m_cursor->slot()), WateringRecord::of(row));
            }
            check();
            if (m_progress) m_progress->setDone(qint64(std::min(m_readers.size(), first + kAskedAtOnce)));
        }
    }
    const WateringOwner& reader(size_t place) const { return m_readers[place]; }
    size_t size() const { return m_readers.size(); }

private:
    void check() const
    {
        zam::checkCancelled(m_progress, "OverMgr.ReadHistory");
        zam::checkCancelled(m_stopWith, "OverMgr.ReadHistory");
    }
    void open(size_t first)
    {
        std::vector<qint32> ids;
        for (size_t i = first; i < std::min(m_readers.size(), first + kAskedAtOnce); ++i)
            ids.push_back(m_readers[i].controllerID);
        m_cursor.reset();
        m_cursor.emplace(m_path, ids, m_period.from, m_period.to, m_fields);
    }

    static constexpr size_t kAskedAtOnce = 16;
    static constexpr qint64 kRowsBetweenChecks = 4096;
    const std::vector<WateringOwner>& m_readers;
    QString m_path;
    Period m_period;
    zam::WorkProgress* m_progress = nullptr;
    const zam::WorkProgress* m_stopWith = nullptr;
    zam::HistoryCursor::Fields m_fields;
    std::optional<zam::HistoryCursor> m_cursor;
};

zam::HistoryCursor::Fields fieldsOf(const OverviewSink& sink)
{
    return sink.timingOnly() ? zam::HistoryCursor::Fields::Timing : zam::HistoryCursor::Fields::All;
}

} // namespace

void OverviewSink::historicalRows(WateringRecords rows, const zam::cSite& site, const zam::cController& controller)
{
    const WateringOwner owner{controller.ControllerID(), site.sitEID(), site.SiteName()};
    for (const WateringRecord& row : rows) historical(row, owner);
}

StoredWateringPlan storedWateringPlan(const zam::cSystem& system, const CheckTreeModel& tree, const ShownKinds& kinds)
{
    StoredWateringPlan plan;
    if (!kinds.watering || !tree.isChecked(CheckTreeModel::systemKey(system.SystemID()))) return plan;
    for (const auto& site : *system.Sites()) {
        if (!tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : *system.Controllers())
            if (c->LocationID() == site->sitEID() && isModel(*c) &&
                tree.isChecked(CheckTreeModel::controllerKey(c->ControllerID())))
                plan.owners.push_back({c->ControllerID(), site->sitEID(), site->SiteName()});
    }
    return plan;
}

void readStoredWatering(const StoredWateringPlan& plan, const WalkRequest& request, OverviewSink& sink)
{
    if (plan.owners.empty()) return;
    HistoryStream history(request, plan.owners, fieldsOf(sink));
    history.forEach([&](size_t place, const WateringRecord& row) { sink.historical(row, history.reader(place)); });
}

void walkOverview(zam::cSystem& system, const CheckTreeModel& tree, const WalkRequest& request, OverviewSink& sink)
{
    if (!tree.isChecked(CheckTreeModel::systemKey(system.SystemID()))) return;
    auto& sites = *system.Sites();
    auto& controllers = *system.Controllers();

    // The stored watering of every controller the walk will show: streamed to the sink now, or
    // gathered by controller for its turn.
    std::vector<WateringRecords> gathered;
    std::unordered_map<qint32, size_t> placeOf;
    if (request.kinds.watering && !request.storedWateringRead) {
        const StoredWateringPlan plan = storedWateringPlan(system, tree, request.kinds);
        if (sink.historyInWalkOrder()) {
            if (!plan.owners.empty()) {
                HistoryStream history(request, plan.owners, fieldsOf(sink));
                gathered.resize(history.size());
                for (size_t i = 0; i < history.size(); ++i) placeOf.emplace(history.reader(i).controllerID, i);
                history.forEach([&](size_t place, const WateringRecord& row) { gathered[place].push_back(row); });
            }
        } else {
            readStoredWatering(plan, request, sink);
        }
    }

    zam::WorkProgress* const counting = request.walkStage >= 0 ? request.progress : nullptr;
    if (counting) counting->setStage(request.walkStage, controllersWalked(sites, controllers, tree));
    for (const auto& site : sites) {
        if (!tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : controllers) {
            if (c->LocationID() != site->sitEID()) continue;
            if (counting) counting->advance();
            if (!isModel(*c)) {
                if (request.kinds.alarms)
                    for (const auto& a : *c->Alarms()) sink.alarm(*a, *site, *c);
                continue;
            }
            if (!tree.isChecked(CheckTreeModel::controllerKey(c->ControllerID()))) continue;
            if (request.kinds.watering) {
                if (const auto at = placeOf.find(c->ControllerID()); at != placeOf.end())
                    sink.historicalRows(std::move(gathered[at->second]), *site, *c);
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
