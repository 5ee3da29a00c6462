// The verification engine's prediction: the predicted starts of the controllers, and the day's
// events a verification predicts into the programs before it replays them, on several threads
// where that is worth it (each controller draws the event IDs it would draw in turn).
#include "zamcore/cVerFunctions.h"

#include "ModelInternals.h"
#include "PredictedStartTimes.h"
#include "RunSplit.h"
#include "VerifyRun.h"
#include "zamcore/BulkAllocator.h"
#include "zamcore/Controllers.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Random.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zam {

using verify::threadsFor;

void cVerFunctions::SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                           const std::shared_ptr<Stations>& ptrStations, qint32 lParam,
                                           DateTime fromDate, qint16 SeasonalAdjust)
{
    zam::SetPredictedStartTimes(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust);
}

namespace {

// A slot's predicted start is a small record of its own, made when a prediction first sets it. Made
// on the prediction's threads, among the hundreds of megabytes of what those threads make and let
// go, the records of a whole network (some 320,000) would keep a page of each thread's heap
// resident here and there long after the rest went: some 100 MB of a maximal network. They are made
// here instead, on the calling thread, one after the other, before the threads start.
void makePredictedStartRecords(const std::vector<cController*>& list)
{
    for (cController* c : list) {
        const auto& programs = c->Programs();
        if (!programs) continue;
        for (const auto& program : *programs)
            if (program->hasStartTimes())
                for (const auto& slot : *program->StartTimes()) ModelInternals::makePredictedStartRecord(*slot);
    }
}

} // namespace

void cVerFunctions::SetAllPredictedStartTimes(const std::shared_ptr<Controllers>& ptrControllers, qint32 lParam,
                                              DateTime fromDate, qint16 SeasonalAdjust, unsigned threads)
{
    if (!ptrControllers) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.SetAllPredictedStartTimes"));
    std::vector<cController*> list;
    list.reserve(static_cast<size_t>(ptrControllers->count()));
    for (const auto& c : *ptrControllers) list.push_back(c.get());
    // A thread is worth starting for a few hundred controllers (each takes some microseconds).
    constexpr size_t kControllersPerThread = 256;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::clamp<size_t>(list.size() / kControllersPerThread, 1, threads);
    if (parts > 1) makePredictedStartRecords(list);
    struct Failure {
        size_t index = std::numeric_limits<size_t>::max();
        std::exception_ptr error;
    };
    std::vector<Failure> failures(parts);
    // Every controller's next water dates are counted from the same today, read from the clock once.
    const DateTime today = fromDate.isNoDate() ? DateTime::today() : DateTime();
    runSplit(parts, [&](size_t part) {
        const size_t first = list.size() * part / parts;
        const size_t last = list.size() * (part + 1) / parts;
        PredictedStartsCache cache;
        for (size_t i = first; i < last; ++i) {
            try {
                zam::SetPredictedStartTimes(list[i]->Programs(), list[i]->Stations(), lParam, fromDate, SeasonalAdjust,
                                            today, cache);
            } catch (...) {
                if (!failures[part].error) failures[part] = Failure{i, std::current_exception()};
            }
        }
    });
    for (const Failure& f : failures)
        if (f.error) std::rethrow_exception(f.error); // the parts are in the collection's order
}

bool cVerFunctions::TakesPart(const cController& controller, const cSite* site)
{
    return !controller.IsOff() && !controller.Exclude() && !(site && site->Exclude());
}

qint32 cVerFunctions::PredictedControllerCount(const cSystem& system)
{
    qint32 count = 0;
    const auto sites = system.Sites();
    for (const auto& controller : *system.Controllers()) {
        const cController& c = *controller; // the const getters create nothing
        if (TakesPart(c, sites->find(Sites::keyOf(c.LocationID())).get())) ++count;
    }
    return count;
}

void cVerFunctions::SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                           const std::shared_ptr<Stations>& ptrStations,
                                           const PredictedStartsRequest& request)
{
    SetPredictedStartTimes(ptrPrograms, ptrStations, kRunTimeTotal, request.day.value_or(DateTime::noDate()),
                           request.seasonAdjust);
}

void cVerFunctions::SetAllPredictedStartTimes(const std::shared_ptr<Controllers>& ptrControllers,
                                              const PredictedStartsRequest& request, unsigned threads)
{
    SetAllPredictedStartTimes(ptrControllers, kRunTimeTotal, request.day.value_or(DateTime::noDate()),
                              request.seasonAdjust, threads);
}

void cVerFunctions::CountDayEvents(Run& run)
{
    // Controllers whose events are cleared (off, excluded, or their site excluded) are not counted.
    std::vector<const cController*> counted;
    for (const auto& controller : *run.controllers) {
        const cController& c = *controller; // the const getters create nothing
        if (!TakesPart(c, run.sites->find(QStringLiteral("SIT") + QString::number(c.LocationID())).get())) continue;
        if (run.dayEvents.try_emplace(&c).second) counted.push_back(&c);
    }
    // Counting only reads the model, so the controllers are shared out among threads; each writes
    // only its own controllers' counts.
    const auto count = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const cController& c = *counted[i];
            std::vector<qint64>& out = run.dayEvents.find(&c)->second;
            const auto stations = c.Stations();
            for (const auto& program : *c.Programs())
                out.push_back(DayEventCount(*program, stations.get(), run.start, c.SeasonAdjust()));
            if (run.passProgress) run.passProgress->advance();
        }
    };
    constexpr size_t kControllersPerPart = 16; // a quarter of a millisecond of counting or more
    const unsigned threads = threadsFor(m_threadCount);
    const size_t parts = std::clamp<size_t>(counted.size() / kControllersPerPart, 1, threads);
    if (parts < 2) {
        count(0, counted.size());
        return;
    }
    runSplit(parts, [&](size_t part) { count(counted.size() * part / parts, counted.size() * (part + 1) / parts); });
}

void cVerFunctions::PredictEvents(Run& run)
{
    // Which controllers are predicted and which have their events cleared, in the collection's
    // order. The site is looked up for every controller: a controller whose site is missing ends
    // the run there, once those before it are predicted.
    std::vector<cController*> predicted;
    std::exception_ptr failure;
    try {
        for (const auto& controller : *run.controllers) {
            const auto site =
                run.sites->Item(IndexKey(QStringLiteral("SIT") + QString::number(controller->LocationID())));
            if (!TakesPart(*controller, site.get())) {
                for (const auto& program : *controller->Programs()) program->ClearExistingEvents();
            } else {
                predicted.push_back(controller.get());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    PredictControllers(predicted, run.start, run.dayEvents);
    if (failure) std::rethrow_exception(failure);
}

namespace {

constexpr const char* kStopSource = "cVerFunctions.Verify";

void predictController(cController& c, DateTime day)
{
    zam::SetPredictedStartTimes(c.Programs(), c.Stations(), cVerFunctions::kPredictionParam, day, c.SeasonAdjust());
}

// Predicts the controllers one after the other, counting each in the progress (if any) and seeing a
// stop between two of them.
void predictInTurn(const std::vector<cController*>& list, DateTime day, WorkProgress* progress)
{
    for (cController* c : list) {
        checkCancelled(progress, kStopSource);
        predictController(*c, day);
        if (progress) progress->advance();
    }
}

// What the day's prediction of some controllers changes, taken back when a stop ends it: each of
// their programs' events as they were before (what it filed after them goes), and where the
// library's generator stood, so that the day predicted again draws the same IDs.
class PredictionTakeBack {
public:
    explicit PredictionTakeBack(const std::vector<cController*>& list)
    {
        for (cController* c : list)
            for (const auto& program : *c->Programs())
                if (const auto& events = program->Events_prg()) m_held.emplace_back(events.get(), events->count());
        if ((m_lcg = dynamic_cast<LcgRandom*>(randomSource().get()))) m_state = m_lcg->state();
    }
    void takeBack() const
    {
        for (const auto& [events, count] : m_held) ModelInternals::truncateEvents(*events, count);
        if (m_lcg) m_lcg->setState(m_state);
    }

private:
    std::vector<std::pair<Events*, qsizetype>> m_held;
    LcgRandom* m_lcg = nullptr;
    std::uint32_t m_state = 0;
};

} // namespace

// The look-ahead of PredictControllers and the threads that predict from it (see there).
class cVerFunctions::PredictionPreview {
public:
    PredictionPreview(const std::vector<cController*>& list, DateTime day, const DayEventCounts& counted,
                      WorkProgress* progress)
        : m_list(list), m_day(day), m_progress(progress), m_plan(list.size()), m_countsOf(list.size(), nullptr),
          m_ended(list.size())
    {
        listWrites(counted);
    }

    // Whether the model shares what a controller's prediction writes (its programs, their start
    // times and events) between two controllers: such a model is predicted in turn.
    bool sharesWrites() const { return m_shared; }

    // The events the day's prediction files into every program of the list.
    qint64 totalEvents() const
    {
        qint64 total = 0;
        for (size_t k = 0; k < m_list.size(); ++k) {
            size_t index = 0;
            for (const auto& program : *m_list[k]->Programs())
                if (const size_t i = index++; program->Events_prg()) total += dayEvents(k, i, *program);
        }
        return total;
    }

    // Predicts the list on `parts` threads from the generator's state; counts in `again` the
    // controllers predicted again, in turn, because one before them drew otherwise than previewed.
    // Each controller predicted counts in the progress; once a stop is asked for, no thread takes
    // up another controller, and the stop is raised when they have all ended.
    void predictInParts(size_t parts, LcgRandom& lcg, size_t& again)
    {
        m_held.assign(m_programsListed, 0);
        m_state = lcg.state();
        std::vector<Failure> failures(parts);
        runSplit(parts, [&](size_t part) { runPart(part, failures[part]); });
        if (m_previewError) std::rethrow_exception(m_previewError);
        if (m_stopped.load()) checkCancelled(m_progress, kStopSource);
        // Every controller was predicted; the first failure in the collection's order is raised.
        const auto first = std::min_element(failures.begin(), failures.end(),
                                            [](const Failure& a, const Failure& b) { return a.index < b.index; });
        if (first->error) {
            lcg.setState(m_plan.back().last);
            std::rethrow_exception(first->error);
        }
        predictAgainAfterMismatch(lcg, again);
    }

private:
    // Per controller: its first state, its last as the preview has it, the events it files and
    // where its programs' held counts begin in m_held.
    struct Planned {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        qint64 events = 0;
        size_t heldBegin = 0;
    };
    struct Failure {
        size_t index = std::numeric_limits<size_t>::max();
        std::exception_ptr error;
    };

    void own(const void* object, size_t k)
    {
        if (object && m_writtenBy.try_emplace(object, k).first->second != k) m_shared = true;
    }

    void listWrites(const DayEventCounts& counted)
    {
        for (size_t k = 0; k < m_list.size(); ++k) {
            cController& c = *m_list[k];
            own(c.Programs().get(), k);
            size_t programs = 0;
            for (const auto& program : *c.Programs()) {
                ++programs;
                own(program.get(), k);
                if (program->hasStartTimes()) own(program->StartTimes().get(), k);
                own(program->Events_prg().get(), k);
            }
            m_plan[k].heldBegin = m_programsListed;
            m_programsListed += programs;
            if (const auto found = counted.find(&c); found != counted.end()) m_countsOf[k] = &found->second;
        }
    }

    // A program's day as CountDayEvents counted it (counted again should one be missing).
    qint64 dayEvents(size_t k, size_t index, cProgram& program) const
    {
        const std::vector<qint64>* counts = m_countsOf[k];
        return counts && index < counts->size()
                   ? (*counts)[index]
                   : DayEventCount(program, m_list[k]->Stations().get(), m_day, m_list[k]->SeasonAdjust());
    }

    // The previewed controllers are published through m_previewed: a controller is taken up by a
    // thread only once its plan is in. A thread that finds its controller not yet previewed sleeps
    // until it is (counted in m_waiting, so that the preview wakes threads only when one sleeps).
    void publish(size_t count)
    {
        m_previewed.store(count);
        if (m_waiting.load() > 0) m_previewed.notify_all();
    }

    void preview(size_t k)
    {
        cController& c = *m_list[k];
        Planned& p = m_plan[k];
        p.first = m_state;
        size_t programIndex = 0;
        for (const auto& program : *c.Programs()) {
            const size_t index = programIndex++;
            const auto& events = program->Events_prg();
            m_held[p.heldBegin + index] = events ? events->count() : 0;
            if (!events) continue;
            const qint64 n = dayEvents(k, index, *program);
            m_state = ModelInternals::previewPredictionDraws(*events, n, m_state, m_scratch);
            p.events += n;
        }
        p.last = m_state;
        publish(k + 1);
    }

    // Waits until controller k is previewed; false when the preview failed instead.
    bool awaitPreview(size_t k)
    {
        for (size_t seen = m_previewed.load(); seen <= k; seen = m_previewed.load()) {
            ++m_waiting;
            m_previewed.wait(seen);
            --m_waiting;
        }
        return !m_previewFailed.load();
    }

    void runPart(size_t part, Failure& failure)
    {
        if (part == 0) {
            // The calling thread previews the controllers, then takes its share of what is left.
            try {
                for (size_t k = 0; k < m_list.size(); ++k) preview(k);
            } catch (...) {
                m_previewError = std::current_exception();
                m_previewFailed.store(true);
                publish(m_list.size());
                return;
            }
        }
        // Each thread files its controllers' events into large blocks of its own (see Events).
        const bulk::Scope blocks;
        for (size_t k = m_next.fetch_add(1); k < m_list.size(); k = m_next.fetch_add(1)) {
            if (m_progress && m_progress->cancelled()) {
                m_stopped.store(true);
                return;
            }
            if (!awaitPreview(k)) return;
            ThreadRandom draws(m_plan[k].first);
            try {
                predictController(*m_list[k], m_day);
            } catch (...) {
                if (!failure.error) failure = Failure{k, std::current_exception()};
            }
            m_ended[k] = draws.state();
            if (m_progress) m_progress->advance();
        }
    }

    // From the first controller that drew otherwise than previewed on, those after it started from
    // the wrong state: they are predicted again, in turn.
    void predictAgainAfterMismatch(LcgRandom& lcg, size_t& again)
    {
        size_t k = 0;
        while (k < m_list.size() && m_ended[k] == m_plan[k].last) ++k;
        if (k == m_list.size()) {
            lcg.setState(m_plan.back().last);
            return;
        }
        lcg.setState(m_ended[k]);
        for (size_t j = k + 1; j < m_list.size(); ++j) {
            size_t h = m_plan[j].heldBegin;
            for (const auto& program : *m_list[j]->Programs()) {
                if (const auto& events = program->Events_prg()) ModelInternals::truncateEvents(*events, m_held[h]);
                ++h;
            }
            predictController(*m_list[j], m_day);
            ++again;
        }
    }

    const std::vector<cController*>& m_list;
    const DateTime m_day;
    WorkProgress* const m_progress;
    std::atomic<bool> m_stopped{false}; // a thread saw the stop and took up no more controllers
    std::vector<Planned> m_plan;
    std::vector<const std::vector<qint64>*> m_countsOf;
    std::unordered_map<const void*, size_t> m_writtenBy;
    bool m_shared = false;
    size_t m_programsListed = 0;
    std::vector<qsizetype> m_held; // each program's events before the prediction, by heldBegin
    std::vector<qint32> m_scratch;
    std::uint32_t m_state = 0;
    std::vector<std::uint32_t> m_ended; // each controller's state after its prediction
    std::atomic<size_t> m_previewed{0};
    std::atomic<int> m_waiting{0};
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_previewFailed{false};
    std::exception_ptr m_previewError;
};

// Each controller's prediction is its own but for the library's generator, which draws every
// event's ID: one after the other, controller by controller. The draws each controller will make
// are worked out first (a quick pass that only counts and draws), so that each controller, on
// whichever thread, draws from its own starting state exactly what it would have drawn in turn.
// That pass runs on the calling thread while the others take the controllers up in order as it
// reaches them. What each one drew is checked against the preview; from a controller that drew
// otherwise on, the controllers are predicted again in turn.
//
// With a progress to report to, each controller predicted counts one and a stop is seen between
// two controllers: what the day's prediction filed is then taken back before the stop is raised.
void cVerFunctions::PredictControllers(const std::vector<cController*>& list, DateTime day,
                                       const DayEventCounts& counted)
{
    m_predictedAgain = 0;
    if (!m_progress) {
        PredictControllersOn(list, day, counted);
        return;
    }
    const PredictionTakeBack before(list);
    try {
        PredictControllersOn(list, day, counted);
    } catch (const ZamError& e) {
        if (e.number() == errCancelled) before.takeBack();
        throw;
    }
}

void cVerFunctions::PredictControllersOn(const std::vector<cController*>& list, DateTime day,
                                         const DayEventCounts& counted)
{
    auto* lcg = dynamic_cast<LcgRandom*>(randomSource().get());
    const unsigned threads = threadsFor(m_threadCount);
    if (!lcg || threads < 2 || list.size() < 2) {
        predictInTurn(list, day, m_progress);
        return;
    }
    makePredictedStartRecords(list);
    PredictionPreview preview(list, day, counted, m_progress);
    if (preview.sharesWrites()) {
        predictInTurn(list, day, m_progress);
        return;
    }
    // A thread is worth its start for some thousands of events (a millisecond or two of work).
    constexpr qint64 kEventsPerPart = 8192;
    const size_t parts = static_cast<size_t>(std::clamp<qint64>(preview.totalEvents() / kEventsPerPart, 1, threads));
    if (parts < 2) {
        predictInTurn(list, day, m_progress);
        return;
    }
    preview.predictInParts(parts, *lcg, m_predictedAgain);
}

} // namespace zam
