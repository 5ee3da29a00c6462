#include "AnalysisData.h"

#include "core/NetworkNotifier.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/WaterAmount.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <unordered_map>

namespace zamo::analysis {

namespace {

// A stored row of station 0 dated more than this many days from today holds a whole day's water.
constexpr qint64 kSummaryAge = 31;

zam::DateTime dayOf(zam::DateTime t)
{
    return zam::DateTime::fromDayAndSeconds(t.dayNumber(), 0);
}

// How a stored detail row's station counts its flow, as the history keeping counts it when it folds
// the row into a summary: by the station's unit code, per minute when the station is gone or its
// code has no rule.
zam::FlowBasis historyBasis(qint32 stationID, const zam::cController& controller)
{
    if (const auto station = controller.Stations()->findByID(stationID))
        return zam::StationFlowBasis(station->WaterFlowUnits()).value_or(zam::FlowBasis::PerMinute);
    return zam::FlowBasis::PerMinute;
}

// Whether a stored row of station 0 dated on that day holds a whole day's water.
bool isSummary(qint64 eventDay, qint64 summaryBefore, qint64 summaryAfter)
{
    return eventDay < summaryBefore || eventDay > summaryAfter;
}

// How the stations of one controller count a stored detail row's flow (historyBasis), worked out
// once per station ID and then read from a table over the IDs its rows name; an ID too far from
// the others for that table is kept in a map.
class StationBases {
public:
    zam::FlowBasis of(qint32 stationID, const zam::cController& controller)
    {
        const qint64 at = qint64(stationID) - m_first;
        if (at >= 0 && at < qint64(m_table.size()) && m_table[size_t(at)] != kUnknown)
            return zam::FlowBasis(m_table[size_t(at)]);
        return firstOf(stationID, controller);
    }

private:
    static constexpr qint8 kUnknown = -1;
    static constexpr qint64 kMaxTable = 4096;

    zam::FlowBasis firstOf(qint32 stationID, const zam::cController& controller)
    {
        if (const auto far = m_far.find(stationID); far != m_far.end()) return far->second;
        const zam::FlowBasis basis = historyBasis(stationID, controller);
        const qint64 id = stationID;
        if (m_table.empty()) {
            m_first = id;
            m_table.assign(1, kUnknown);
        } else if (id < m_first && m_first + qint64(m_table.size()) - id <= kMaxTable) {
            m_table.insert(m_table.begin(), size_t(m_first - id), kUnknown);
            m_first = id;
        } else if (id >= m_first + qint64(m_table.size()) && id - m_first < kMaxTable) {
            m_table.resize(size_t(id - m_first + 1), kUnknown);
        }
        const qint64 at = id - m_first;
        if (at >= 0 && at < qint64(m_table.size()))
            m_table[size_t(at)] = qint8(basis);
        else
            m_far.emplace(stationID, basis);
        return basis;
    }

    qint64 m_first = 0;
    std::vector<qint8> m_table; // a FlowBasis, or kUnknown
    std::unordered_map<qint32, zam::FlowBasis> m_far;
};

// How far the read of the stored history has come, for the progress of a plot: the days of the period
// each controller's rows have reached, summed over the controllers and told as days of the period
// read. Read one controller after another, each controller's rows come in the order of their days;
// read all together, the rows come in the order they were stored, day after day. Every few thousand
// rows the read stops there when it was asked to.
class HistoryProgress {
public:
    HistoryProgress(zam::WorkProgress* progress, size_t controllers, qint64 days)
        : m_progress(progress), m_controllers(qint64(std::max<size_t>(controllers, 1)))
    {
        if (!m_progress) return;
        m_reached.assign(controllers, 0);
        m_progress->setStage(kHistoryStage, days);
    }

    // A row of the controller the cursor's last row belongs to, on day `day` of the period.
    void row(const zam::HistoryCursor& rows, qint64 day)
    {
        if (!m_progress) return;
        if ((m_rows++ & kCheckEvery) == 0) m_progress->check("AnalysisData.BuildArray");
        qint64& reached = m_reached[size_t(rows.slot())];
        if (day < reached) return;
        m_sum += day + 1 - reached;
        reached = day + 1;
        m_progress->setDone(m_sum / m_controllers);
    }
    // Every row is read: the controllers without rows on the last days count as read too.
    void finish()
    {
        if (m_progress) m_progress->setDone(m_progress->total());
    }

private:
    static constexpr quint64 kCheckEvery = 4095; // rows between two looks at a stop, less one

    zam::WorkProgress* m_progress;
    qint64 m_controllers;
    std::vector<qint64> m_reached;
    qint64 m_sum = 0;
    quint64 m_rows = 0;
};

} // namespace

double DayValues::total() const
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

CostEntry readCostEntry(const QString& priceText, const QString& unitSizeText)
{
    const QLocale locale = zam::Regional::locale();
    CostEntry entry;
    entry.priceTyped = priceText;
    entry.unitSizeTyped = unitSizeText;
    if (const NumberReading price = readNumber(priceText, kWaterPriceRule, locale); price.ok())
        entry.price = float(*price.value);
    if (const NumberReading amount = readNumber(unitSizeText, kWaterAmountRule, locale); amount.ok())
        entry.unitSize = qint32(*amount.value);
    return entry;
}

void applyWaterCost(DayValues& values, const WaterCost& cost)
{
    for (double& v : values.values) v = v / double(cost.unitSize) * double(cost.price);
}

EnginePrediction::EnginePrediction(zam::cVerFunctions& engine, std::shared_ptr<zam::cSystem> system,
                                   std::shared_ptr<zam::CVerifyMgr> verifyMgr)
    : m_engine(engine), m_system(std::move(system)), m_verifyMgr(std::move(verifyMgr))
{}

void EnginePrediction::predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor)
{
    zam::PredictedDays(m_engine, m_system, m_verifyMgr).run(request, visitor);
}

AnalysisData::AnalysisData(AnalysisNetwork network, Seams seams) : m_network(network), m_seams(std::move(seams))
{}

zam::DateTime AnalysisData::today() const
{
    const zam::DateTime now = m_seams.clock ? m_seams.clock->now() : zam::DateTime::now();
    return dayOf(now);
}

namespace {

// A visitor that keeps nothing: the prediction alone.
struct NoVisitor : zam::PredictedDays::Visitor {
    void event(const zam::cController&, int, const zam::cProgram&, int, const zam::PredictedEvent&) override {}
};

// Whether a controller is predicted for the filter: every one without a site filter; else the site's
// controllers, or with a controller filter that controller alone (the controller filter counts only
// together with a site filter).
bool predictedFor(const AnalysisFilter& filter, const zam::cController& c)
{
    if (filter.site == 0) return true;
    return filter.controller == 0 ? c.LocationID() == filter.site : c.ControllerID() == filter.controller;
}

} // namespace

int AnalysisData::PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last)
{
    NoVisitor none;
    return PredictAnalysisEvents(filter, first, last, none);
}

int AnalysisData::PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last,
                                        zam::PredictedDays::Visitor& visitor)
{
    m_network.verifyMgr.ClearViolationDics();
    return predict(filter, first, last, visitor, nullptr);
}

int AnalysisData::predict(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last,
                          zam::PredictedDays::Visitor& visitor, zam::WorkProgress* progress)
{
    zam::PredictedDays::Request request;
    request.first = std::max(dayOf(first), today());
    request.last = dayOf(last);
    request.included = [filter](const zam::cController& c) { return predictedFor(filter, c); };
    request.progress = progress;
    // Every pass of the engine over the controllers is counted, the hand-over too (four steps a
    // controller-day): a whole network's passes take seconds each.
    request.handOverCounted = progress != nullptr;
    m_network.prediction.predict(request, visitor);
    // The days from the first to the last, and the day before them.
    return request.last < request.first ? 0 : int(zam::DateTime::dayDiff(request.first, request.last)) + 2;
}

PlotOutcome AnalysisData::BuildArray(EvalTypes evalType, TimeUnits unitChoice, zam::DateTime first, zam::DateTime last,
                                     const AnalysisFilter& filter, zam::WorkProgress* progress)
{
    PlotOutcome outcome;
    DayValues& out = outcome.values;
    out.evalType = evalType;
    out.unitChoice = unitChoice;
    out.first = dayOf(first);
    const qint64 n = zam::DateTime::dayDiff(out.first, dayOf(last));
    out.values.assign(size_t(std::max<qint64>(n + 1, 1)), 0.0);
    out.firstPredicted = qsizetype(std::clamp<qint64>(zam::DateTime::dayDiff(out.first, today()), 0, out.days()));

    const bool time = evalType == eTime;
    try {
        std::vector<qint32> taken;
        for (const auto& c : *m_network.system.Controllers()) {
            if (filter.site != 0 && c->LocationID() != filter.site) continue;
            if (filter.controller != 0 && c->ControllerID() != filter.controller) continue;
            taken.push_back(c->ControllerID());
        }
        sumHistory(out, taken, dayOf(last), time, progress);
        sumPredicted(out, filter, dayOf(last), time, progress);
        // Run time is summed in minutes; the hours entry shows hours.
        if (time && unitChoice != eMinutes)
            for (double& v : out.values) v /= 60.0;
    } catch (const zam::ZamError& e) {
        // A stop asked for ends the work: nothing of it is kept.
        if (e.number() == zam::errCancelled) throw;
        std::fill(out.values.begin(), out.values.end(), 0.0);
        // The memory guard refused a day of the prediction before it was made.
        outcome.failure = e.number() == zam::errOutOfMemory ? PlotFailure::MemoryGuard : PlotFailure::Failed;
    } catch (const std::bad_alloc&) {
        // Memory ran out all the same: what the prediction built is let go (the programs hold none
        // of it), the plot stays empty.
        std::fill(out.values.begin(), out.values.end(), 0.0);
        outcome.failure = PlotFailure::OutOfMemory;
    }
    return outcome;
}

void AnalysisData::sumHistory(DayValues& out, const std::vector<qint32>& controllers, zam::DateTime last, bool time,
                              zam::WorkProgress* progress) const
{
    const zam::DateTime today = this->today();
    const zam::DateTime end = std::min(last.addDays(1), today); // rows stored for today do not count
    if (out.first >= end || controllers.empty()) return;
    const auto& all = *m_network.system.Controllers();
    // What each controller's rows need, by the controller's place in `controllers`: the controller
    // and how its stations count their flow, found when its first detail row comes.
    std::vector<const zam::cController*> byPlace(controllers.size(), nullptr);
    std::vector<StationBases> bases(controllers.size());
    const qint64 firstDay = out.first.dayNumber();
    const qint64 days = out.days();
    const qint64 summaryBefore = today.dayNumber() - kSummaryAge;
    const qint64 summaryAfter = today.dayNumber() + kSummaryAge;
    // Each row is added to its day as it is read: a year of a whole network is never held at once.
    HistoryProgress read(progress, controllers.size(), end.dayNumber() - firstDay);
    zam::HistoryCursor rows(m_seams.historyPath, controllers, out.first, end);
    zam::HistoricalEvent row;
    while (rows.next(row)) {
        read.row(rows, row.StartTime().dayNumber() - firstDay);
        const qint64 i = row.StartTime().dayNumber() - firstDay;
        if (i < 0 || i >= days) continue;
        double add = 0.0;
        if (time) {
            add = row.Duration() / 60.0;
        } else if (row.StationID() == 0 && isSummary(row.EventDate().dayNumber(), summaryBefore, summaryAfter)) {
            add = row.WaterFlow(); // a summary row holds the day's water already
        } else {
            const size_t place = size_t(rows.slot());
            if (!byPlace[place]) byPlace[place] = all.byID(controllers[place]).get();
            add = zam::WaterAmount(row.Duration(), row.WaterFlow(), bases[place].of(row.StationID(), *byPlace[place]));
        }
        out.values[size_t(i)] += add;
    }
    read.finish();
}

void AnalysisData::sumPredicted(DayValues& out, const AnalysisFilter& filter, zam::DateTime last, bool time,
                                zam::WorkProgress* progress)
{
    // Each predicted event is added to the day it starts on as the prediction hands it over; the
    // events of the day before the period only bring the runs that go on past its midnight.
    struct Sum : zam::PredictedDays::Visitor {
        DayValues& out;
        const AnalysisFilter& filter;
        qint64 firstDay = 0, fromDay = 0, endDay = 0;
        bool time = false;
        // How each (controller, station) counts its flow, worked out once.
        std::unordered_map<qint64, std::optional<zam::FlowBasis>> bases;

        Sum(DayValues& o, const AnalysisFilter& f) : out(o), filter(f) {}
        void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
        {
            const qint64 day = e.startDay();
            if (day < fromDay || day >= endDay) return;
            if (filter.site != 0 && c.LocationID() != filter.site) return;
            if (filter.controller != 0 && c.ControllerID() != filter.controller) return;
            const size_t i = size_t(day - firstDay);
            if (time) {
                out.values[i] += e.duration / 60.0;
                return;
            }
            const qint64 key = (qint64(c.ControllerID()) << 32) | quint32(e.stationID);
            auto basis = bases.find(key);
            if (basis == bases.end()) {
                // A station missing from its controller raises (the box of the caller).
                const auto station = c.Stations()->byID(e.stationID);
                basis = bases.emplace(key, zam::StationFlowBasis(station->WaterFlowUnits())).first;
            }
            if (basis->second) out.values[i] += zam::WaterAmount(e.duration, e.waterFlowFactor, *basis->second);
        }
    } sum(out, filter);
    sum.firstDay = out.first.dayNumber();
    sum.fromDay = std::max(out.first, today()).dayNumber();
    sum.endDay = last.dayNumber() + 1;
    sum.time = time;
    // The prediction counts its controllers by days itself (a period before today predicts nothing).
    if (progress && sum.endDay > sum.fromDay) progress->setStage(kPredictionStage, 0);
    predict(filter, out.first, last, sum, progress);
}

} // namespace zamo::analysis
