// The prediction of a period day by day for the screens: each day's events handed over from the
// records the programs store them in, then let go before the next day is predicted.
#include "zamcore/PredictedDays.h"
#include "zamcore/WorkProgress.h"

#include "ModelInternals.h"
#include "PredictedStartTimes.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

#include <utility>
#include <vector>

namespace zam {

namespace {
// The engine reports to the progress for as long as this lives, then to what it reported to before.
class ProgressWatched {
public:
    ProgressWatched(cVerFunctions& engine, WorkProgress* progress) : m_engine(engine), m_previous(engine.progress())
    {
        engine.setProgress(progress);
    }
    ~ProgressWatched() { m_engine.setProgress(m_previous); }
    ProgressWatched(const ProgressWatched&) = delete;
    ProgressWatched& operator=(const ProgressWatched&) = delete;

private:
    cVerFunctions& m_engine;
    WorkProgress* m_previous;
};
} // namespace

PredictedDays::PredictedDays(cVerFunctions& engine, std::shared_ptr<cSystem> system,
                             std::shared_ptr<CVerifyMgr> verifyMgr)
    : m_engine(engine), m_system(std::move(system)), m_verifyMgr(std::move(verifyMgr))
{}

void PredictedDays::clearAll(cSystem& system)
{
    for (const auto& c : *system.Controllers())
        for (const auto& program : *c->Programs())
            if (program->Events_prg()) program->ClearExistingEvents();
}

void PredictedDays::releaseAll(cSystem& system)
{
    takeAll(system);
}

std::vector<std::unique_ptr<Events>> PredictedDays::takeAll(cSystem& system)
{
    std::vector<std::unique_ptr<Events>> taken;
    for (const auto& c : *system.Controllers())
        for (const auto& program : *c->Programs())
            if (const auto& events = program->Events_prg()) taken.push_back(ModelInternals::takeEvents(*events));
    return taken;
}

void PredictedDays::includeEverything(cSystem& system)
{
    for (const auto& site : *system.Sites()) site->setExclude(false);
    for (const auto& c : *system.Controllers()) c->setExclude(false);
}

int PredictedDays::run(const Request& request, Visitor& visitor)
{
    if (!m_system) raiseRuntime(errObjectNotSet, QStringLiteral("PredictedDays"));
    cSystem& system = *m_system;
    includeEverything(system);
    // The caller's answer for each controller, asked once.
    std::vector<std::pair<cController*, bool>> taking;
    for (const auto& c : *system.Controllers()) taking.emplace_back(c.get(), !request.included || request.included(*c));
    for (const auto& [c, in] : taking) c->setExclude(!in);
    clearAll(system);
    const DateTime first = request.first.datePart();
    const DateTime last = request.last.datePart();
    if (last < first) return 0;
    // Whatever way the run ends, the programs hold no event of it afterwards, nor the room the
    // days' events took (each day reuses the room of the day before).
    struct LetGo {
        cSystem& system;
        ~LetGo() { releaseAll(system); }
    } letGo{system};

    // The day before: only the controllers whose runs of that day can go on past its midnight are
    // predicted (the others' events would all start before the period).
    const DateTime before = first.addDays(-1);
    for (const auto& [c, in] : taking)
        if (in)
            c->setExclude(c->IsOff() || LatestRunEnd(c->Programs(), c->Stations(), before, c->SeasonAdjust()) <= 86400);
    int days = 0;
    QString violations;
    const qint64 taken = std::count_if(taking.begin(), taking.end(), [](const auto& t) { return t.second; });
    // The steps of one day: each controller taking part predicted; when every pass counts, also the
    // engine's start of the day and invalidation pass, and the hand-over (four passes).
    const qint64 perDay = request.handOverCounted ? 4 * taken : taken;
    if (request.progress) request.progress->setTotal(perDay * (last.dayNumber() - first.dayNumber() + 2));
    // The engine counts each controller as it is predicted and sees a stop between two of them; the
    // controllers a day leaves out (off, or not running past the day before's midnight) count
    // once the day is done.
    const ProgressWatched watched(m_engine, request.progress);
    VerifyRequest asked{before, 24, VerifyScope::PredictionOnly, m_verifyMgr, request.handOverCounted};
    for (DateTime day = before; day <= last; day = day.addDays(1)) {
        checkCancelled(request.progress, "PredictedDays.run");
        if (day == first)
            for (const auto& [c, in] : taking) c->setExclude(!in);
        clearAll(system);
        asked.start = day;
        m_engine.Verify(m_system, asked, violations);
        ++days;
        handOver(request, visitor);
        visitor.dayDone(day);
        if (request.progress) request.progress->setDone(perDay * days);
    }
    return days;
}

void PredictedDays::handOver(const Request& request, Visitor& visitor) const
{
    // Runs of events that all start at or after the period's end are passed over whole.
    const double end = request.last.datePart().addDays(1).value();
    const auto skip = [end](const ModelInternals::EventBlock& b) { return b.minStart >= end; };
    int controllerPosition = 0;
    for (const auto& c : *m_system->Controllers()) {
        ++controllerPosition;
        // A whole network's day is millions of events: a stop is seen between two controllers here too.
        checkCancelled(request.progress, "PredictedDays.run");
        if (c->Exclude()) continue; // the prediction cleared its events
        int programPosition = 0;
        for (const auto& program : *c->Programs()) {
            ++programPosition;
            const auto& events = program->Events_prg();
            if (!events || events->count() == 0) continue;
            ModelInternals::readEvents(
                *events, skip,
                [&](const ModelInternals::EventRecord& r) {
                    if (r.startTime.value() >= end) return;
                    PredictedEvent e;
                    e.startTime = r.startTime;
                    e.linearStart = r.startSeconds;
                    e.eventDate = r.eventDate;
                    e.duration = r.duration;
                    e.waterFlowFactor = r.waterFlowFactor;
                    e.stationID = r.stationID;
                    e.programLocalID = r.programLocalID;
                    e.startTimeID = r.startTimeID;
                    e.eventID = r.eventID;
                    visitor.event(*c, controllerPosition, *program, programPosition, e);
                },
                [](size_t) {});
        }
        // Its events are handed over (those the day leaves out count with the day's end).
        if (request.handOverCounted && request.progress) request.progress->advance();
    }
}

} // namespace zam
