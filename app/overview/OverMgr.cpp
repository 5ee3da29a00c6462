#include "OverMgr.h"

#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"

#include "zamcore/Controllers.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QLocale>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace zamo::overview {

namespace {
// What the Overview's own drawing is called in the busy state.
const QString kDrawing = QStringLiteral("Overview drawing");

// Texts of the progress window: its titles and the captions of the stages.
constexpr int kOverviewTitle = 345; // "Overview"
constexpr int kUpdateTitle = 567;   // "Update Overview"
constexpr int kWateringTitle = 141; // "Watering Event Information"
// The month's prediction counts each controller-day twice, predicted and handed over; a day's list
// counts it once.
constexpr int kPredictingStage = 1981;
constexpr int kDayPredictingStage = 1450;
constexpr int kReadingStage = 1451;
constexpr int kSortingStage = 1452;
constexpr int kMarkingStage = 2140;    // "Marking the calendar: %1 of %2 controllers"
constexpr int kTooManyDayLines = 1830; // "... more than the %1 lines its list shows ..."

// Stages of a refresh.
enum Stage { ePredicting = 0, eReading = 1, eSorting = 2, eMarking = 3 };
} // namespace

OverMgr::OverMgr(Ports ports, Seams seams, OverviewView& view) : m_ports(ports), m_seams(std::move(seams)), m_view(view)
{
    m_state.date = zam::DateTime::today();
    connectNotifier();
}

OverMgr::~OverMgr() = default;

void OverMgr::connectNotifier()
{
    // What was predicted of a controller whose schedule changed is no longer what it will water; a
    // change of the devices may touch any of them. Told while long work reads what was kept, it is let
    // go once the work is over.
    QObject::connect(&m_ports.notifier, &NetworkNotifier::scheduleChanged, &m_listening, [this](qint32 controllerID) {
        m_stale.insert(controllerID);
        if (!busy()) letStaleGo();
    });
    QObject::connect(&m_ports.notifier, &NetworkNotifier::devicesChanged, &m_listening, [this](DeviceRef) {
        m_allStale = true;
        if (!busy()) letStaleGo();
    });
}

void OverMgr::letStaleGo()
{
    if (m_allStale) m_predicted = PredictedMonth(m_predicted.month());
    for (const qint32 id : m_stale) m_predicted.forget(id);
    m_stale.clear();
    m_allStale = false;
}

const TextProvider& OverMgr::texts() const
{
    if (!m_seams.texts) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("OverMgr"));
    return *m_seams.texts;
}

bool OverMgr::busy() const
{
    return m_ports.busy.holders().contains(kDrawing);
}

QString OverMgr::open(DeviceRef device, bool alarmsOnly)
{
    const BusyScope drawing(m_ports.busy, kDrawing);
    zam::cSystem& system = m_ports.network;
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

void OverMgr::treeFocused()
{
    if (m_ports.ops.run(op::SensorSettingsChanged)) m_ports.ops.run(op::AskSendSensorSettings);
}

bool OverMgr::switchView(EnumOverviewView view)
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

LongWorkSpec OverMgr::spec(QStringList stages) const
{
    LongWorkSpec s;
    s.stages = std::move(stages);
    s.cancel = Cancel::Allowed;
    return s;
}

bool OverMgr::runLong(const LongWorkSpec& spec, const LongWork::Work& work)
{
    return m_ports.longWork.run(spec, work) == LongWorkEnd::Done;
}

bool OverMgr::refresh(bool predictFirst)
{
    bool done = true;
    std::exception_ptr failure;
    try {
        done = m_state.view == eMonthView ? drawMonth(predictFirst) : listReport(predictFirst);
    } catch (...) {
        failure = std::current_exception();
    }
    m_view.showToolbar(m_state);
    if (failure) std::rethrow_exception(failure);
    return done;
}

bool OverMgr::refreshMonth()
{
    return drawMonth(false);
}

bool OverMgr::refreshReport()
{
    return listReport(false);
}

WalkRequest OverMgr::walkRequest(bool notes, const PredictedMonth* predicted, zam::WorkProgress* progress) const
{
    WalkRequest r;
    r.kinds = m_state.kinds;
    r.month = Month::of(m_state.date);
    r.databasePath = m_seams.databasePath ? m_seams.databasePath() : QString();
    r.withNotes = notes;
    r.predicted = predicted;
    r.progress = progress;
    return r;
}

zam::DateTime OverMgr::today() const
{
    const zam::DateTime now = m_seams.clock ? m_seams.clock->now() : zam::DateTime::now();
    return now.datePart();
}

ControllerIDs OverMgr::checkedControllers() const
{
    ControllerIDs ids;
    for (const auto& node : m_tree.nodes())
        if (node.checked && node.key.startsWith(QLatin1Char('C'))) ids.insert(node.key.mid(1).toInt());
    return ids;
}

std::vector<const zam::cController*> OverMgr::listedControllers() const
{
    // The walk's order: the checked sites in collection order, each site's checked controllers.
    std::vector<const zam::cController*> order;
    zam::cSystem& system = m_ports.network;
    if (!m_tree.isChecked(CheckTreeModel::systemKey(system.SystemID()))) return order;
    const ControllerIDs checked = checkedControllers();
    for (const auto& site : *system.Sites()) {
        if (!m_tree.isChecked(CheckTreeModel::siteKey(site->sitEID()))) continue;
        for (const auto& c : *system.Controllers())
            if (c->LocationID() == site->sitEID() && checked.contains(c->ControllerID())) order.push_back(c.get());
    }
    return order;
}

void OverMgr::restoreShown()
{
    if (!m_shownDate || Month::of(*m_shownDate) == Month::of(m_state.date)) return;
    // A month changed before the refresh: the month shown before comes back with what it showed.
    const zam::DateTime shown = *m_shownDate;
    m_state.date = shown;
    m_view.showDate(shown);
    if (m_state.view == eMonthView && m_shownMarks.month() == Month::of(shown))
        m_shownMarks.showOn(m_view.showMonth(shown, m_ports.network.LastSyncDate()));
}

// The month's stored watering read on a thread of its own while the worker predicts. What the read
// needs of the model and the tree (the checked controllers and their sites) is copied into its plan
// before the thread starts, so that the thread reads the plan and the database file and never the
// model, which the prediction works in. The read counts on a progress of its own and stops with the
// user's Cancel; finish() shows its count on the work's progress until it is done and passes its
// error on. Leaving without finish() (the prediction failed) stops the read and waits for it, so
// nothing outlives the work. Where no thread can be had (no memory for its stack), finish() reads on
// the worker, after the prediction, as it always did.
class OverMgr::StoredWateringBeside {
public:
    StoredWateringBeside(StoredWateringPlan plan, const WalkRequest& walk, OverviewSink& sink,
                         const zam::WorkProgress& work)
        : m_plan(std::move(plan)), m_request(walk), m_sink(sink)
    {
        m_request.progress = &m_progress;
        m_request.stopWith = &work;
        try {
            m_thread = std::thread([this] {
                try {
                    read();
                } catch (...) {
                    m_failure = std::current_exception();
                }
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
                m_ended.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread: the read waits for finish().
        }
    }
    StoredWateringBeside(const StoredWateringBeside&) = delete;
    StoredWateringBeside& operator=(const StoredWateringBeside&) = delete;
    ~StoredWateringBeside()
    {
        if (!m_thread.joinable()) return;
        m_progress.cancel();
        m_thread.join();
    }

    void finish(zam::WorkProgress& work)
    {
        if (!m_thread.joinable()) {
            m_request.progress = &work;
            read();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_ended.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; })) {
                work.setTotal(m_progress.total());
                work.setDone(m_progress.done());
            }
        }
        m_thread.join();
        work.setTotal(m_progress.total());
        work.setDone(m_progress.total());
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    void read() { readStoredWatering(m_plan, m_request, m_sink); }

    const StoredWateringPlan m_plan;
    WalkRequest m_request;
    OverviewSink& m_sink;
    zam::WorkProgress m_progress;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The Month view: the prediction (when asked) and the walk build their marks aside; the calendar
// shows them once the work is done.
bool OverMgr::drawMonth(bool predictFirst)
{
    const BusyScope drawing(m_ports.busy, kDrawing);
    zam::cSystem& system = m_ports.network;
    const Month month = Month::of(m_state.date);
    std::optional<PredictedMonth> next;
    MonthMarks marks(month);
    std::exception_ptr failure;
    const auto T = [this](int n) { return m_seams.texts ? m_seams.texts->text(n) : QString(); };
    LongWorkSpec s = spec({T(kPredictingStage), T(kReadingStage), T(kSortingStage), T(kMarkingStage)});
    s.title = T(predictFirst ? kUpdateTitle : kOverviewTitle);
    const bool done = runLong(s, [&](zam::WorkProgress& progress) {
        const PredictedMonth* kept = &m_predicted;
        MonthSink sink(marks);
        WalkRequest walk = walkRequest(false, kept, &progress);
        walk.walkStage = eMarking;
        if (predictFirst) {
            // The stored watering of the month is read beside the prediction: the one waits on the
            // database file, the other computes.
            StoredWateringBeside reading(storedWateringPlan(system, m_tree, walk.kinds), walk, sink, progress);
            next.emplace(month);
            progress.setStage(ePredicting, 0);
            try {
                guardMemory(*next,
                            [&] { next->predict(m_ports.prediction, checkedControllers(), today(), &progress); });
            } catch (const zam::ZamError& e) {
                if (e.number() == zam::errCancelled) throw;
                failure = std::current_exception();
            }
            kept = &*next;
            progress.setStage(eReading, 0);
            try {
                reading.finish(progress);
            } catch (const zam::ZamError& e) {
                // Both failed: the prediction's error is the one the user is shown.
                if (!failure || e.number() == zam::errCancelled) throw;
                std::rethrow_exception(failure);
            }
            walk.predicted = kept;
            walk.storedWateringRead = true;
        } else {
            progress.setStage(eReading, 0);
        }
        walkOverview(system, m_tree, walk, sink);
        if (m_state.kinds.notes && system.Notes() && m_tree.isChecked(CheckTreeModel::systemKey(system.SystemID())))
            markNotes(*system.Notes(), month, marks);
    });
    if (!done) {
        letStaleGo();
        restoreShown();
        return false;
    }
    if (next) m_predicted = std::move(*next);
    letStaleGo();
    marks.showOn(m_view.showMonth(m_state.date, system.LastSyncDate()));
    m_shownMarks = std::move(marks);
    m_shownDate = m_state.date;
    if (failure) std::rethrow_exception(failure);
    return true;
}

// The rows of the controllers the Report view lists, predicted where they are not kept; rows of
// controllers it no longer shows are let go first. A failure other than a cancel is handed back, so
// that the list still shows what was predicted.
std::exception_ptr OverMgr::predictListed(PredictedMonth& next, zam::WorkProgress& progress, qint64& unlisted)
{
    const std::vector<const zam::cController*> order = listedControllers();
    ControllerIDs listed;
    for (const zam::cController* c : order) listed.insert(c->ControllerID());
    next.keepRowsOf(listed);
    progress.setStage(ePredicting, 0);
    try {
        guardMemory(next, [&] {
            unlisted = qint64(order.size() -
                              next.predictRows(m_ports.prediction, order, today(), m_seams.reportRoom, &progress));
        });
    } catch (const zam::ZamError& e) {
        if (e.number() == zam::errCancelled) throw;
        return std::current_exception();
    }
    return nullptr;
}

// The Report view: the rows of the controllers listed, predicted where they are not kept (all of
// them afresh when asked), the walk, the order of the column in force and the rows the widths follow,
// all built aside; the list shows once the work is done.
bool OverMgr::listReport(bool predictFirst)
{
    const BusyScope drawing(m_ports.busy, kDrawing);
    zam::cSystem& system = m_ports.network;
    const Month month = Month::of(m_state.date);
    PredictedMonth next = !predictFirst && m_predicted.month() == month ? m_predicted : PredictedMonth(month);
    std::shared_ptr<ReportList> list;
    ReportShown shown;
    qint64 unlisted = 0;
    std::exception_ptr failure;
    const auto T = [this](int n) { return m_seams.texts ? m_seams.texts->text(n) : QString(); };
    LongWorkSpec s = spec({T(kPredictingStage), T(kReadingStage), T(kSortingStage), T(kMarkingStage)});
    s.title = T(predictFirst ? kUpdateTitle : kOverviewTitle);
    const bool done = runLong(s, [&](zam::WorkProgress& progress) {
        if (m_state.kinds.watering) failure = predictListed(next, progress, unlisted);
        progress.setStage(eReading, 0);
        ReportRowBuilder rows(system, texts(), month);
        WalkRequest walk = walkRequest(true, &next, &progress);
        walk.walkStage = eMarking;
        walkOverview(system, m_tree, walk, rows);
        list = std::make_shared<ReportList>(rows.take());
        list->unlistedControllers = unlisted;
        shown.sortColumn = m_sortColumn;
        if (m_sortColumn >= 0) {
            progress.setStage(eSorting, list->size());
            shown.order = list->sortedOrder(m_sortColumn, false, &progress);
        }
        shown.sizing = reportSizingRows(*list, shown.order);
    });
    if (!done) {
        letStaleGo();
        restoreShown();
        return false;
    }
    m_predicted = std::move(next);
    letStaleGo();
    m_shownReport = list;
    m_shownDate = m_state.date;
    m_view.showReport(m_state.date, m_shownReport, std::move(shown));
    if (unlisted > 0 && m_seams.boxes && m_seams.texts)
        m_seams.boxes->msgBox(m_seams.texts->text(1262).arg(unlisted), MessageBoxes::OkOnly, MessageBoxes::Information,
                              m_seams.texts->text(651));
    if (failure) std::rethrow_exception(failure);
    return true;
}

bool OverMgr::sortReport(int column)
{
    if (column < 0 || column >= kReportColumns) return false;
    const BusyScope drawing(m_ports.busy, kDrawing);
    const std::shared_ptr<const ReportList> list = m_shownReport;
    std::vector<quint32> order;
    LongWorkSpec s = spec({m_seams.texts ? m_seams.texts->text(kSortingStage) : QString()});
    s.title = m_seams.texts ? m_seams.texts->text(kOverviewTitle) : QString();
    const bool done = runLong(s, [&](zam::WorkProgress& progress) {
        progress.setStage(0, list->size());
        order = list->sortedOrder(column, false, &progress);
    });
    if (!done) return false;
    m_sortColumn = column;
    m_view.showReportOrder(column, std::move(order));
    return true;
}

int OverMgr::predict()
{
    const Month month = Month::of(m_state.date);
    PredictedMonth next(month);
    int days = 0;
    try {
        guardMemory(next, [&] {
            if (m_state.view == eReportView) {
                // The Report view keeps the rows it lists, as many as its room holds.
                next.predictRows(m_ports.prediction, listedControllers(), today(), m_seams.reportRoom);
                days = int(predictionDays(today(), month.first()).size());
            } else {
                days = next.predict(m_ports.prediction, checkedControllers(), today());
            }
        });
    } catch (...) {
        m_predicted = PredictedMonth(month);
        throw;
    }
    m_predicted = std::move(next);
    return days;
}

void OverMgr::guardMemory(PredictedMonth& into, const std::function<void()>& work) const
{
    // What the user can make smaller on this screen: the period shown, the devices ticked. Read only
    // when memory failed.
    const auto memoryText = [this] { return m_seams.texts ? m_seams.texts->text(1472) : QString(); };
    try {
        work();
    } catch (const std::bad_alloc&) {
        // What was kept goes; the model lost nothing (the prediction's events are let go already).
        into = PredictedMonth(into.month());
        zam::raise(zam::errOutOfMemory, QStringLiteral("OverMgr"), memoryText());
    } catch (const zam::ZamError& e) {
        into = PredictedMonth(into.month());
        // The memory guard's refusal (the engine's or the list's) in this screen's words.
        if (e.number() == zam::errOutOfMemory && m_seams.texts)
            zam::raise(zam::errOutOfMemory, e.source(), memoryText());
        throw;
    } catch (...) {
        into = PredictedMonth(into.month());
        throw;
    }
}

bool OverMgr::runDayWatering(zam::DateTime day, const std::function<void(std::vector<EventLine>&&)>& take)
{
    m_state.date = day;
    const BusyScope drawing(m_ports.busy, kDrawing);
    LongWorkSpec s = spec({m_seams.texts ? m_seams.texts->text(kDayPredictingStage) : QString()});
    s.title = m_seams.texts ? m_seams.texts->text(kWateringTitle) : QString();
    const QString path = m_seams.databasePath ? m_seams.databasePath() : QString();
    const zam::DateTime now = m_seams.clock ? m_seams.clock->now() : zam::DateTime::now();
    try {
        return runLong(s, [&](zam::WorkProgress& progress) {
            progress.setStage(0, 0);
            take(dayWateringLines(m_ports.network, m_tree, texts(), path, day, &m_ports.prediction, now, &progress,
                                  m_seams.dayListRoom));
        });
    } catch (const TooManyDayLines& e) {
        // Told as the Report view tells of the controllers it leaves out: the user ticks fewer.
        if (m_seams.boxes && m_seams.texts)
            m_seams.boxes->msgBox(m_seams.texts->text(kTooManyDayLines).arg(QLocale().toString(e.most())),
                                  MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_seams.texts->text(kWateringTitle));
        return false;
    }
}

std::optional<std::vector<EventLine>> OverMgr::dayWatering(zam::DateTime day)
{
    std::vector<EventLine> lines;
    if (!runDayWatering(day, [&lines](std::vector<EventLine>&& made) { lines = std::move(made); })) return std::nullopt;
    return lines;
}

std::optional<std::vector<QStringList>> OverMgr::dayWateringRows(zam::DateTime day)
{
    std::vector<QStringList> rows;
    const bool done = runDayWatering(day, [&rows](std::vector<EventLine>&& lines) {
        rows.reserve(lines.size());
        for (EventLine& l : lines)
            rows.push_back({std::move(l.site), std::move(l.controller), std::move(l.station), std::move(l.date),
                            std::move(l.time), std::move(l.duration), std::move(l.program), std::move(l.flow)});
    });
    if (!done) return std::nullopt;
    return rows;
}

OverMgr::NoteAction OverMgr::dayNoteAction(zam::DateTime day)
{
    m_state.date = day;
    if (!m_state.kinds.notes) return NoteAction::None;
    zam::cSystem& system = m_ports.network;
    return system.Notes() && system.Notes()->NoteByDate(day) ? NoteAction::Edit : NoteAction::Add;
}

} // namespace zamo::overview
