#pragma once

// What the Overview keeps of the prediction of its displayed month: per predicted controller the
// calendar's watering marks and, for the controllers the Report view lists, the month's rows as
// compact records. The events behind them are let go day by day as the prediction hands them over,
// and the rows kept never pass the bound the Report view gives.

#include "OverviewDates.h"

#include "zamcore/PredictedDays.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zam {
class cController;
class HistoricalEvent;
class WorkProgress;
} // namespace zam

namespace zamo::overview {

// A watering as the Overview keeps it, stored or predicted: 24 bytes, its texts made when shown.
struct WateringRecord {
    zam::DateTime start;
    qint32 duration = 0;  // seconds
    qint32 flow = 0;      // the station's flow factor; in a stored total the day's water
    qint32 stationID = 0; // 0: a stored total of the controller's day (no station, start or program)
    qint32 program = 0;   // the program's local ID (1 to 4)

    bool total() const { return stationID == 0; }
    static WateringRecord of(const zam::PredictedEvent& e)
    {
        return {e.startTime, e.duration, e.waterFlowFactor, e.stationID, e.programLocalID};
    }
    static WateringRecord of(const zam::HistoricalEvent& e);
};
static_assert(sizeof(WateringRecord) == 24, "a record of the month is kept by the million");

using WateringRecords = std::vector<WateringRecord>;

// The prediction of a period as the Overview, its day lists and its printout ask for it: the days
// from first to last with the day before them (zam::PredictedDays), on the program's engine or a
// test's stand-in.
class Prediction {
public:
    virtual ~Prediction() = default;
    virtual void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) = 0;
};

// Controllers by ID.
using ControllerIDs = std::unordered_set<qint32>;

class PredictedMonth {
public:
    // The watering that marks the calendar from one start day on: of the events starting that day,
    // the one that runs longest, so the calendar marks the days it runs into.
    struct Mark {
        zam::DateTime start;
        qint32 duration = 0;
        bool set = false;
        qint64 end = 0; // where it ends as the calendar counts it, in linear seconds
    };
    struct Controller {
        // By the start's day of the month: index 0 the 1st. Only days the prediction covers are
        // marked: the day before them is predicted to carry its runs past midnight, not to be shown.
        std::array<Mark, 31> marks{};
        // The month's rows when kept (shared with the Report view's list, never changed once made).
        std::shared_ptr<const WateringRecords> rows;
        bool rowsKept() const { return rows != nullptr; }
    };

    PredictedMonth() = default;
    explicit PredictedMonth(Month month) : m_month(month) {}

    Month month() const { return m_month; }
    // The controller's part, null when it was not predicted.
    const Controller* find(qint32 controllerID) const;
    // Whether the controller's rows are kept.
    bool hasRows(qint32 controllerID) const;

    // Predicts the month's days from today on (predictionDays) for the controllers included, keeping
    // their marks only; what was kept of those controllers before is replaced. A month that is over
    // predicts nothing, and its controllers are kept as predicted without watering. Answers the days
    // the month's prediction covers (the day before them not counted). The progress, when given,
    // counts four steps per controller and day (the engine's start of the day, its prediction, its
    // invalidation pass, the hand-over) and stops the prediction between two controllers (errCancelled).
    int predict(Prediction& prediction, const ControllerIDs& included, zam::DateTime today,
                zam::WorkProgress* progress = nullptr);

    // The predicted rows of the month for a list that holds at most `room` of them: `controllers` in
    // the list's order are taken in order, each with all its rows, while the rows of those taken fit
    // in the room; the first that would pass it and those after it keep no rows. Controllers whose
    // rows are kept already are not predicted again; the others taken are, with their marks. Answers
    // how many controllers were taken (controllers.size() when all fit). While the month is
    // predicted the rows kept never pass the room by more than one.
    size_t predictRows(Prediction& prediction, const std::vector<const zam::cController*>& controllers,
                       zam::DateTime today, qint64 room, zam::WorkProgress* progress = nullptr);
    // Lets the rows of every controller go but those of `keep`.
    void keepRowsOf(const ControllerIDs& keep);
    // Lets go of all that was kept of the controller: its schedule changed.
    void forget(qint32 controllerID) { m_controllers.erase(controllerID); }

    // The predicted rows kept, all controllers together.
    qint64 rowCount() const;
    // What a row kept takes at most as the Report view lists it: its record, and its place in the
    // list's order once the list is sorted.
    static constexpr qint64 kBytesPerListedRow = qint64(sizeof(WateringRecord)) + 4;

private:
    struct MarkKeeper;
    struct RowKeeper;
    // Marks the event that starts at startSeconds (linear), on startDay (the day of those seconds).
    void mark(Controller& c, const zam::PredictedEvent& e, qint64 startSeconds, qint64 startDay) const;
    // The controller's mark of the day, null for a day the month does not mark.
    Mark* dayMark(Controller& c, qint64 startDay) const;
    // The day's mark takes the event when it ends later, as the calendar counts it.
    static void markDay(Mark& m, const zam::PredictedEvent& e, qint64 startSeconds);
    static constexpr qint64 kSecondsPerDay = 86400;
    // Refuses (the out-of-memory error, 7) to keep more rows than the memory available holds, with
    // room for the list they make; asked every kRowsBetweenChecks rows.
    static void checkRowRoom(qint64 rows);
    static constexpr qint64 kRowsBetweenChecks = 1 << 16;
    // Runs the prediction of the month's days; answers their number.
    int run(Prediction& prediction, const std::function<bool(const zam::cController&)>& start, zam::DateTime today,
            zam::PredictedDays::Visitor& visitor, qint64& firstDay, qint64& lastDay, zam::WorkProgress* progress);

    Month m_month;
    // The day number of the month's 1st, set when a prediction starts.
    qint64 m_firstDay = 0;
    std::unordered_map<qint32, Controller> m_controllers;
};

} // namespace zamo::overview
