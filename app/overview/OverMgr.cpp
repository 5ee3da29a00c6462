#include "OverMgr.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include "core/TextProvider.h"

#include <exception>
#include <new>
#include <unordered_set>

namespace zamo::overview {

namespace {
// What the Overview's own drawing and its update's prediction are called in the busy state.
const QString kDrawing = QStringLiteral("Overview drawing");
const QString kUpdate = QStringLiteral("Overview");
} // namespace

OverMgr::OverMgr(Seams seams, OverviewView& view) : m_seams(std::move(seams)), m_view(view)
{
    m_state.date = zam::DateTime::today();
}

bool OverMgr::busy() const
{
    return m_seams.busy->holders().contains(kDrawing);
}

QString OverMgr::open(DeviceRef device, bool alarmsOnly)
{
    const BusyScope drawing(*m_seams.busy, kDrawing);
    zam::cSystem& system = *m_seams.system();
    m_tree.build(system);
    m_tree.setAll(false);
    if (alarmsOnly) {
        m_state.kinds = {false, true, false, false};
        m_state.view = eReportView;
    } else {
        m_state.kinds = {};
        m_state.view = eMonthView;
    }
    const QString key = m_tree.openingKey(system, device);
    m_view.showTree(m_tree.nodes(), key);
    m_view.showMenu(m_state);
    m_view.hideViews();
    m_view.showToolbar(m_state);
    m_view.showDate(m_state.date);
    return key;
}

void OverMgr::reshow()
{
    m_view.showTree(m_tree.nodes(), QString());
    m_view.showToolbar(m_state);
}

bool OverMgr::switchView(int view)
{
    m_state.view = view;
    m_tree.setAll(false);
    m_view.showMenu(m_state);
    m_view.hideViews();
    m_view.showChecks(m_tree.nodes());
    m_view.showToolbar(m_state);
    return !busy();
}

void OverMgr::setKind(bool ShownKinds::*kind, bool on)
{
    m_state.kinds.*kind = on;
    m_view.showMenu(m_state);
}

bool OverMgr::userCheck(const QString& key, bool checked)
{
    if (!m_tree.userCheck(key, checked)) return false;
    m_view.showChecks(m_tree.nodes());
    return m_state.view != eMonthView;
}

void OverMgr::setAllChecks(bool checked)
{
    m_tree.setAll(checked);
    m_view.showChecks(m_tree.nodes());
}

bool OverMgr::monthChange(zam::DateTime newDate)
{
    if (busy()) return false;
    m_state.date = newDate;
    m_view.showDate(newDate);
    return true;
}

void OverMgr::refresh(bool predictFirst)
{
    std::exception_ptr failure;
    if (predictFirst) {
        const BusyScope update(*m_seams.busy, kUpdate);
        try {
            predict();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (m_state.view == eMonthView)
        refreshMonth();
    else if (m_state.view == eReportView)
        listReport(!failure);
    m_view.showToolbar(m_state);
    if (failure) std::rethrow_exception(failure);
}

WalkRequest OverMgr::walkRequest(bool notes) const
{
    WalkRequest r;
    r.kinds = m_state.kinds;
    r.month = Month::of(m_state.date);
    r.databasePath = m_seams.databasePath ? m_seams.databasePath() : QString();
    r.withNotes = notes;
    r.predicted = &m_predicted;
    return r;
}

zam::DateTime OverMgr::today() const
{
    const zam::DateTime now = m_seams.now ? m_seams.now() : zam::DateTime::now();
    return now.datePart();
}

bool OverMgr::controllerChecked(const zam::cController& c) const
{
    return m_tree.isChecked(CheckTreeModel::controllerKey(c.ControllerID()));
}

void OverMgr::refreshMonth()
{
    const BusyScope drawing(*m_seams.busy, kDrawing);
    zam::cSystem& system = *m_seams.system();
    MonthMarker& marker = m_view.showMonth(m_state.date, system.LastSyncDate());
    MonthSink sink(marker);
    walkOverview(system, m_tree, walkRequest(false), sink);
    if (m_state.kinds.notes && system.Notes() && m_tree.isChecked(CheckTreeModel::systemKey(system.SystemID())))
        markNotes(*system.Notes(), Month::of(m_state.date), marker);
}

std::vector<const zam::cController*> OverMgr::listedControllers() const
{
    // The walk's order: the checked sites in collection order, each site's checked controllers.
    std::vector<const zam::cController*> order;
    zam::cSystem& system = *m_seams.system();
    if (!m_tree.isChecked(CheckTreeModel::systemKey(system.SystemID()))) return order;
    for (const auto& site : *system.Sites()) {
        if (!m_tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : *system.Controllers())
            if (c->LocationID() == site->sitEID() && controllerChecked(*c)) order.push_back(c.get());
    }
    return order;
}

void OverMgr::refreshReport()
{
    listReport(true);
}

void OverMgr::listReport(bool predictMissing)
{
    const BusyScope drawing(*m_seams.busy, kDrawing);
    zam::cSystem& system = *m_seams.system();
    m_view.showReport(m_state.date, ReportList());
    const Month month = Month::of(m_state.date);
    if (!(m_predicted.month() == month)) m_predicted = PredictedMonth(month);
    qint64 unlisted = 0;
    if (m_state.kinds.watering && predictMissing) {
        const std::vector<const zam::cController*> order = listedControllers();
        // Rows of controllers the list no longer shows are let go before any are predicted.
        std::unordered_set<qint32> listed;
        for (const zam::cController* c : order) listed.insert(c->ControllerID());
        m_predicted.keepRowsOf([&](qint32 id) { return listed.contains(id); });
        guardMemory([&] {
            unlisted =
                qint64(order.size() - m_predicted.predictRows(m_seams.predict, order, today(), m_seams.reportRoom));
        });
    }
    ReportRowBuilder rows(system, *m_seams.texts, Month::of(m_state.date),
                          [system = m_seams.system] { return system(); });
    walkOverview(system, m_tree, walkRequest(true), rows);
    ReportList list = rows.take();
    list.unlistedControllers = unlisted;
    m_view.showReport(m_state.date, std::move(list));
    if (unlisted > 0 && m_seams.boxes)
        m_seams.boxes->msgBox(m_seams.texts->text(1262).arg(unlisted), MessageBoxes::OkOnly, MessageBoxes::Information,
                              m_seams.texts->text(651));
}

int OverMgr::predict()
{
    m_predicted = PredictedMonth(Month::of(m_state.date));
    if (!m_seams.predict) return 0;
    int days = 0;
    guardMemory([&] {
        if (m_state.view == eReportView) {
            // The Report view keeps the rows it lists, as many as its room holds.
            m_predicted.predictRows(m_seams.predict, listedControllers(), today(), m_seams.reportRoom);
            days = int(predictionDays(today(), m_predicted.month().first()).size());
        } else {
            days = m_predicted.predict(
                m_seams.predict, [this](const zam::cController& c) { return controllerChecked(c); }, today());
        }
    });
    return days;
}

void OverMgr::guardMemory(const std::function<void()>& work)
{
    // What the user can make smaller on this screen: the period shown, the devices ticked. Read only
    // when memory failed.
    const auto memoryText = [this] { return m_seams.texts ? m_seams.texts->text(1472) : QString(); };
    try {
        work();
    } catch (const std::bad_alloc&) {
        // What was kept goes; the model lost nothing (the prediction's events are let go already).
        m_predicted = PredictedMonth(Month::of(m_state.date));
        zam::raise(zam::errOutOfMemory, QStringLiteral("OverMgr"), memoryText());
    } catch (const zam::ZamError& e) {
        m_predicted = PredictedMonth(Month::of(m_state.date));
        // The memory guard's refusal (the engine's or the list's) in this screen's words.
        if (e.number() == zam::errOutOfMemory && m_seams.texts)
            zam::raise(zam::errOutOfMemory, e.source(), memoryText());
        throw;
    } catch (...) {
        m_predicted = PredictedMonth(Month::of(m_state.date));
        throw;
    }
}

OverMgr::NoteAction OverMgr::dayNoteAction(zam::DateTime day)
{
    m_state.date = day;
    if (!m_state.kinds.notes) return NoteAction::None;
    zam::cSystem& system = *m_seams.system();
    return system.Notes() && system.Notes()->NoteByDate(day) ? NoteAction::Edit : NoteAction::Add;
}

} // namespace zamo::overview
