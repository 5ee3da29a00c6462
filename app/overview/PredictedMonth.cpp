#include "PredictedMonth.h"

#include "zamcore/cController.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <algorithm>

namespace zamo::overview {

namespace {

// Where a watering ends as the calendar counts it: its duration in whole minutes (a half to the even
// minute, a negative one as none) after its start.
qint64 markedEnd(zam::DateTime start, qint32 durationSeconds)
{
    const qint64 minutes = std::max<qint64>(0, zam::roundHalfEven(static_cast<double>(durationSeconds) / 60.0));
    return start.linearSeconds() + minutes * 60;
}

} // namespace

const PredictedMonth::Controller* PredictedMonth::find(qint32 controllerID) const
{
    const auto it = m_controllers.find(controllerID);
    return it == m_controllers.end() ? nullptr : &it->second;
}

bool PredictedMonth::hasRows(qint32 controllerID) const
{
    const Controller* c = find(controllerID);
    return c && c->rowsKept;
}

qint64 PredictedMonth::rowCount() const
{
    qint64 n = 0;
    for (const auto& [id, c] : m_controllers) n += qint64(c.rows.size());
    return n;
}

void PredictedMonth::mark(Controller& c, const zam::PredictedEvent& e) const
{
    const qint64 index = e.startDay() - m_month.first().dayNumber() + 1;
    if (index < 0 || index >= qint64(c.marks.size())) return;
    Mark& m = c.marks[size_t(index)];
    if (!m.set || markedEnd(e.startTime, e.duration) > markedEnd(m.start, m.duration)) m = {e.startTime, e.duration, true};
}

void PredictedMonth::checkRowRoom(qint64 rows) const
{
    const qint64 available = zam::AvailableMemoryBytes();
    if (available < 0) return;
    // The rows to come may take as much again as those kept (a list grows by doubling).
    const qint64 needed = 2 * kRowsBetweenChecks * kBytesPerListedRow + rows * kBytesPerListedRow;
    if (needed <= available) return;
    auto gib = [](qint64 bytes) { return QString::number(double(bytes) / double(1 << 30), 'f', 1); };
    zam::raise(zam::errOutOfMemory, QStringLiteral("Overview"),
               QStringLiteral("Listing the month's watering needs more than %1 GB of memory for %2 rows and more, but only "
                              "%3 GB are available. Check fewer controllers at once.")
                   .arg(gib(needed))
                   .arg(rows)
                   .arg(gib(available)));
}

int PredictedMonth::predict(const PredictFn& prediction, const std::function<bool(const zam::cController&)>& included,
                            zam::DateTime today, bool rows)
{
    const std::vector<zam::DateTime> days = predictionDays(today, m_month.first());
    struct Keep : zam::PredictedDays::Visitor {
        PredictedMonth& month;
        bool rows = false;
        qint64 firstDay = 0, lastDay = 0;
        qint64 rowCount = 0;
        explicit Keep(PredictedMonth& m) : month(m) {}
        // The controller of the last event: a day's events come controller by controller.
        const zam::cController* lastController = nullptr;
        Controller* lastKept = nullptr;
        void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
        {
            if (&c != lastController) {
                lastController = &c;
                lastKept = &month.m_controllers[c.ControllerID()];
            }
            Controller& kept = *lastKept;
            const qint64 day = e.startDay();
            // A run of the day before the first predicted day is marked where it runs into that day.
            if (day >= firstDay || zam::DateTime::fromLinearSeconds(markedEnd(e.startTime, e.duration)).dayNumber() >= firstDay)
                month.mark(kept, e);
            if (rows && day >= firstDay && day <= lastDay) {
                kept.rows.push_back(PredictedRow::of(e));
                if (++rowCount % kRowsBetweenChecks == 0) month.checkRowRoom(rowCount);
            }
        }
    };
    Keep keep(*this);
    keep.rows = rows;
    // Every included controller starts afresh, also one that waters on none of the days (the
    // prediction asks about each controller once, before its first day).
    const auto start = [&](const zam::cController& c) {
        if (!included(c)) return false;
        Controller& kept = m_controllers[c.ControllerID()];
        kept = Controller();
        kept.rowsKept = rows;
        return true;
    };
    if (days.empty()) {
        // A month that is over: nothing is predicted, the controllers show no predicted watering.
        zam::PredictedDays::Request none;
        none.first = m_month.first();
        none.last = none.first.addDays(-1);
        none.included = start;
        prediction(none, keep);
        return 0;
    }
    keep.firstDay = days.front().dayNumber();
    keep.lastDay = days.back().dayNumber();
    zam::PredictedDays::Request request;
    request.first = days.front();
    request.last = days.back();
    request.included = start;
    prediction(request, keep);
    return int(days.size());
}

} // namespace zamo::overview
