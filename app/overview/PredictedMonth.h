#pragma once

// What the Overview keeps of the prediction of its displayed month: per predicted controller the
// calendar's watering marks and, for the controllers the Report view lists, the month's rows in a few
// numbers each. The events behind them are let go day by day as the prediction hands them over, and
// the rows kept never pass the bound the Report view gives.

#include "OverviewDates.h"

#include "zamcore/PredictedDays.h"

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zam {
class cController;
} // namespace zam

namespace zamo::overview {

// A predicted watering as the Report view and the day lists show it: 24 bytes, texts made when shown.
struct PredictedRow {
    zam::DateTime start;
    qint32 duration = 0; // seconds
    qint32 waterFlowFactor = 0;
    qint32 stationID = 0;
    qint32 programLocalID = 0;

    static PredictedRow of(const zam::PredictedEvent& e)
    {
        return {e.startTime, e.duration, e.waterFlowFactor, e.stationID, e.programLocalID};
    }
};

// The prediction of a period as the Overview and its printout ask for it: the days from first to last
// (zam::PredictedDays, on the program's engine or a test's stand-in).
using PredictFn = std::function<void(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&)>;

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
        // By the start's day: 0 the day before the month's 1st, 1 to 31 its days.
        std::array<Mark, 32> marks{};
        std::vector<PredictedRow> rows;
        bool rowsKept = false;
    };

    PredictedMonth() = default;
    explicit PredictedMonth(Month month) : m_month(month) {}

    Month month() const { return m_month; }
    // The controller's part, null when it was not predicted.
    const Controller* find(qint32 controllerID) const;
    // Whether the controller's rows are kept.
    bool hasRows(qint32 controllerID) const;

    // Predicts the month's days from today on (predictionDays) for the controllers `included`
    // answers true for, keeping their marks only; what was kept of those controllers before is
    // replaced. A month that is over predicts nothing, and its controllers are kept as predicted
    // without watering. Answers the days the month's prediction covers (the day before them not
    // counted).
    int predict(const PredictFn& prediction, const std::function<bool(const zam::cController&)>& included,
                zam::DateTime today);

    // The predicted rows of the month for a list that holds at most `room` of them: `controllers` in
    // the list's order are taken in order, each with all its rows, while the rows of those taken fit
    // in the room; the first that would pass it and those after it keep no rows. Controllers whose
    // rows are kept already are not predicted again; the others taken are, with their marks. Answers
    // how many controllers were taken (controllers.size() when all fit). While the month is
    // predicted the rows kept never pass the room by more than one.
    size_t predictRows(const PredictFn& prediction, const std::vector<const zam::cController*>& controllers,
                       zam::DateTime today, qint64 room);
    // Lets the rows of every controller go but those `keep` answers true for.
    void keepRowsOf(const std::function<bool(qint32 controllerID)>& keep);

    // The predicted rows kept, all controllers together.
    qint64 rowCount() const;
    // What a row kept takes at most as the Report view lists it (its row here and in the list).
    static constexpr qint64 kBytesPerListedRow = 64;

private:
    struct RowKeeper;
    void mark(Controller& c, const zam::PredictedEvent& e, qint64 startSeconds) const;
    // Refuses (the out-of-memory error, 7) to keep more rows than the memory available holds, with
    // room for the list they make; asked every kRowsBetweenChecks rows.
    static void checkRowRoom(qint64 rows);
    static constexpr qint64 kRowsBetweenChecks = 1 << 16;
    // Runs the prediction of the month's days; answers their number.
    int run(const PredictFn& prediction, const std::function<bool(const zam::cController&)>& start, zam::DateTime today,
            zam::PredictedDays::Visitor& visitor, qint64& firstDay, qint64& lastDay);

    Month m_month;
    // The day number of the month's 1st, set when a prediction starts.
    qint64 m_firstDay = 0;
    std::unordered_map<qint32, Controller> m_controllers;
};

} // namespace zamo::overview
