#include "PredictedMonth.h"

#include "zamcore/HistoricalEvent.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <limits>

namespace zamo::overview {

WateringRecord WateringRecord::of(const zam::HistoricalEvent& e)
{
    return {e.StartTime(), e.Duration(), e.WaterFlow(), e.StationID(), e.ProgramLocalID()};
}

const PredictedMonth::Controller* PredictedMonth::find(qint32 controllerID) const
{
    const auto it = m_controllers.find(controllerID);
    return it == m_controllers.end() ? nullptr : &it->second;
}

bool PredictedMonth::hasRows(qint32 controllerID) const
{
    const Controller* c = find(controllerID);
    return c && c->rowsKept();
}

qint64 PredictedMonth::rowCount() const
{
    qint64 n = 0;
    for (const auto& [id, c] : m_controllers)
        if (c.rows) n += qint64(c.rows->size());
    return n;
}

PredictedMonth::Mark* PredictedMonth::dayMark(Controller& c, qint64 startDay) const
{
    const qint64 index = startDay - m_firstDay;
    return index < 0 || index >= qint64(c.marks.size()) ? nullptr : &c.marks[size_t(index)];
}

void PredictedMonth::markDay(Mark& m, const zam::PredictedEvent& e, qint64 startSeconds)
{
    const qint64 end = startSeconds + calendarMinutes(e.duration) * 60;
    if (!m.set || end > m.end) m = {e.startTime, e.duration, true, end};
}

void PredictedMonth::mark(Controller& c, const zam::PredictedEvent& e, qint64 startSeconds, qint64 startDay) const
{
    if (Mark* m = dayMark(c, startDay)) markDay(*m, e, startSeconds);
}

void PredictedMonth::checkRowRoom(qint64 rows)
{
    const qint64 available = zam::AvailableMemoryBytes();
    if (available < 0) return;
    // The rows to come may take as much again as those kept (a list grows by doubling).
    const qint64 needed = 2 * kRowsBetweenChecks * kBytesPerListedRow + rows * kBytesPerListedRow;
    if (needed <= available) return;
    auto gib = [](qint64 bytes) { return QString::number(double(bytes) / double(1 << 30), 'f', 1); };
    zam::raise(
        zam::errOutOfMemory, QStringLiteral("Overview"),
        QStringLiteral("Listing the month's watering needs more than %1 GB of memory for %2 rows and more, but only "
                       "%3 GB are available. Check fewer controllers at once.")
            .arg(gib(needed))
            .arg(rows)
            .arg(gib(available)));
}

int PredictedMonth::run(Prediction& prediction, const std::function<bool(const zam::cController&)>& start,
                        zam::DateTime today, zam::PredictedDays::Visitor& visitor, qint64& firstDay, qint64& lastDay,
                        zam::WorkProgress* progress)
{
    const std::vector<zam::DateTime> days = predictionDays(today, m_month.first());
    zam::PredictedDays::Request request;
    request.included = start;
    request.progress = progress;
    // A whole network's day hands over millions of events, and each of the engine's passes over its
    // controllers takes seconds on a busy machine: all counted, so that the count moves all the while
    // (four steps per controller-day).
    request.handOverCounted = true;
    if (days.empty()) {
        // A month that is over: nothing is predicted, the controllers show no predicted watering (the
        // prediction still asks about each controller).
        request.first = m_month.first();
        request.last = request.first.addDays(-1);
    } else {
        request.first = days.front();
        request.last = days.back();
    }
    firstDay = request.first.dayNumber();
    lastDay = request.last.dayNumber();
    prediction.predict(request, visitor);
    return int(days.size());
}

namespace {
// A day the month does not mark: no event ends after it.
constexpr qint64 kNotMarked = std::numeric_limits<qint64>::max();
} // namespace

// The Month view's visitor: each controller's mark of each day.
struct PredictedMonth::MarkKeeper : zam::PredictedDays::Visitor {
    PredictedMonth& month;
    qint64 firstDay = 0, lastDay = 0;
    // The controller of the last event: a day's events come controller by controller.
    const zam::cController* lastController = nullptr;
    Controller* kept = nullptr;
    // The controller of the last event and two days from spanBegin (in linear seconds) with
    // their marks, null where a day is not marked: a program's events come one after the other,
    // a station's runs of the day next to its runs after midnight, so most events find their day
    // here without working it out again.
    const zam::cController* spanController = nullptr;
    qint64 spanBegin = 0;
    std::array<Mark*, 2> dayMarks{};
    // Where an event must end after, as the calendar counts it, to take each day's mark: the
    // mark's end; the lowest value while the day has none, the highest where the day is not
    // marked. One comparison then passes over most events.
    std::array<qint64, 2> bounds{kNotMarked, kNotMarked};
    explicit MarkKeeper(PredictedMonth& m) : month(m) {}
    void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
    {
        // The seconds as handed over; an event given without them (kSecondsNotKept, the lowest
        // value) lies far outside any span and takes the slow step too. That step is a call of
        // its own, so that this path takes its few steps alone, with no register to save.
        const qint64 start = e.linearStart;
        const quint64 into = quint64(start) - quint64(spanBegin);
        if (&c != spanController || into >= quint64(2 * kSecondsPerDay)) return enterSpan(c, e);
        take(into >= quint64(kSecondsPerDay) ? 1 : 0, e, start);
    }
    // The calendar counts a run at most half a minute longer than its seconds: one that could
    // not end after the day's mark even so leaves it as it is, its minutes not worked out (a
    // whole network's month is hundreds of millions of events).
    void take(size_t day, const zam::PredictedEvent& e, qint64 start)
    {
        qint64& bound = bounds[day];
        if (start + std::max<qint64>(e.duration, 0) + 30 <= bound) return;
        const qint64 end = start + calendarMinutes(e.duration) * 60;
        if (end <= bound) return;
        *dayMarks[day] = {e.startTime, e.duration, true, end};
        bound = end;
    }
    [[gnu::noinline]] void enterSpan(const zam::cController& c, const zam::PredictedEvent& e)
    {
        const qint64 start = e.startSeconds();
        const quint64 into = quint64(start) - quint64(spanBegin);
        if (&c == spanController && into < quint64(2 * kSecondsPerDay))
            return take(into >= quint64(kSecondsPerDay) ? 1 : 0, e, start);
        const qint64 day = linearDayOf(start);
        spanController = &c;
        spanBegin = day * kSecondsPerDay;
        for (size_t k = 0; k < 2; ++k) {
            dayMarks[k] = nullptr;
            bounds[k] = kNotMarked;
            // The day before the first predicted day carries its runs past midnight: its own
            // events are not the period's, neither listed nor marked.
            if (day + qint64(k) < firstDay) continue;
            if (&c != lastController) {
                lastController = &c;
                kept = &month.m_controllers[c.ControllerID()];
            }
            dayMarks[k] = month.dayMark(*kept, day + qint64(k));
            if (dayMarks[k]) bounds[k] = dayMarks[k]->set ? dayMarks[k]->end : std::numeric_limits<qint64>::min();
        }
        take(0, e, start);
    }
};

// The Month view's keeper: the marks of every controller predicted.
int PredictedMonth::predict(Prediction& prediction, const ControllerIDs& included, zam::DateTime today,
                            zam::WorkProgress* progress)
{
    m_firstDay = m_month.first().dayNumber();
    MarkKeeper marks(*this);
    // Every included controller starts afresh, also one that waters on none of the days (the
    // prediction asks about each controller once, before its first day).
    const auto start = [&](const zam::cController& c) {
        if (!included.contains(c.ControllerID())) return false;
        m_controllers[c.ControllerID()] = Controller();
        return true;
    };
    return run(prediction, start, today, marks, marks.firstDay, marks.lastDay, progress);
}

// The Report view's keeper: the marks and rows of the controllers taken, as many as the room holds.
struct PredictedMonth::RowKeeper : zam::PredictedDays::Visitor {
    PredictedMonth& month;
    qint64 room = 0;
    qint64 firstDay = 0, lastDay = 0;
    // The rows of the controllers taken.
    qint64 used = 0;
    qint64 kept = 0;
    // Controllers at this place in the order and after it keep no rows.
    size_t taken = 0;
    std::unordered_map<const zam::cController*, size_t> place;
    std::vector<Controller*> parts;
    // The rows of the controllers being predicted, as their parts show them.
    std::vector<std::shared_ptr<WateringRecords>> building;
    const zam::cController* lastController = nullptr;
    size_t lastPlace = 0;

    RowKeeper(PredictedMonth& m, const std::vector<const zam::cController*>& order, qint64 r)
        : month(m), room(r), taken(order.size()), building(order.size())
    {
        for (size_t i = 0; i < order.size(); ++i) {
            place.emplace(order[i], i);
            parts.push_back(&month.m_controllers[order[i]->ControllerID()]);
        }
        // Rows kept before count from the start, in the list's order.
        for (size_t i = 0; i < order.size(); ++i) {
            if (parts[i]->rows) used += qint64(parts[i]->rows->size());
            if (used > room) {
                letGoFrom(i);
                break;
            }
        }
    }
    // The controllers from place i on keep no rows.
    void letGoFrom(size_t i)
    {
        for (size_t k = i; k < taken; ++k) {
            if (parts[k]->rows) used -= qint64(parts[k]->rows->size());
            parts[k]->rows.reset();
            building[k].reset();
        }
        taken = std::min(taken, i);
    }
    // The controller at place i is predicted afresh.
    void begin(size_t i)
    {
        Controller& c = *parts[i];
        c = Controller();
        if (i < taken) {
            building[i] = std::make_shared<WateringRecords>();
            c.rows = building[i];
        }
    }
    void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
    {
        const qint64 start = e.startSeconds();
        const qint64 day = linearDayOf(start);
        // The day before the period only carries its runs into the period's first day.
        if (day < firstDay || day > lastDay) return;
        if (&c != lastController) {
            lastController = &c;
            lastPlace = place.at(&c);
        }
        Controller& part = *parts[lastPlace];
        month.mark(part, e, start, day);
        if (lastPlace >= taken) return;
        building[lastPlace]->push_back(WateringRecord::of(e));
        ++used;
        // Over the room: the controllers last in the order give their rows up first.
        while (used > room && taken > 0) letGoFrom(taken - 1);
        if (++kept % kRowsBetweenChecks == 0) checkRowRoom(used);
    }
};

size_t PredictedMonth::predictRows(Prediction& prediction, const std::vector<const zam::cController*>& controllers,
                                   zam::DateTime today, qint64 room, zam::WorkProgress* progress)
{
    m_firstDay = m_month.first().dayNumber();
    RowKeeper keeper(*this, controllers, room);
    std::vector<bool> wanted(controllers.size(), false);
    bool any = false;
    for (size_t i = 0; i < controllers.size(); ++i) {
        wanted[i] = !keeper.parts[i]->rowsKept() && i < keeper.taken;
        any = any || wanted[i];
    }
    const auto start = [&](const zam::cController& c) {
        const auto at = keeper.place.find(&c);
        if (at == keeper.place.end() || !wanted[at->second]) return false;
        keeper.begin(at->second);
        return true;
    };
    if (any) {
        try {
            run(prediction, start, today, keeper, keeper.firstDay, keeper.lastDay, progress);
        } catch (...) {
            // Rows half predicted are no rows.
            for (size_t i = 0; i < controllers.size(); ++i)
                if (wanted[i]) keeper.parts[i]->rows.reset();
            throw;
        }
    }
    // What was built is the month's now, and no longer changes.
    for (auto& rows : keeper.building)
        if (rows) rows->shrink_to_fit();
    return keeper.taken;
}

void PredictedMonth::keepRowsOf(const ControllerIDs& keep)
{
    for (auto& [id, c] : m_controllers)
        if (!keep.contains(id)) c.rows.reset();
}

} // namespace zamo::overview
