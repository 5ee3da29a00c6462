#pragma once

// The numbers of the Analysis screen: one value per day of a period, for all sites, one site or one
// controller, as water, cost or run time. Days before today come from the stored watering history,
// today and later days from the events the prediction forecasts for the programs.

#include "AnalysisState.h"
#include "core/TypedEntry.h"

#include "zamcore/PredictedDays.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class cSystem;
class cVerFunctions;
class CVerifyMgr;
class Clock;
class WorkProgress;
} // namespace zam

namespace zamo {

class NetworkNotifier;

namespace analysis {

// The day values of one plot, kept with what they were plotted as, so the export writes them as
// they were shown even after the screen's choices changed.
struct DayValues {
    EvalTypes evalType = eWaterFlow;
    TimeUnits unitChoice = eHours;
    FlowSetting flowSetting = FlowSetting::Gallons;
    zam::DateTime first;
    // One value per day from `first`; days before firstPredicted are history, the rest predicted.
    std::vector<double> values;
    qsizetype firstPredicted = 0;

    qsizetype days() const { return qsizetype(values.size()); }
    bool empty() const { return values.empty(); }
    double total() const;
    // The value of day i in the history series (0 for a predicted day) and in the predicted one.
    double pastValue(qsizetype i) const { return i < firstPredicted ? values[size_t(i)] : 0.0; }
    double predictedValue(qsizetype i) const { return i >= firstPredicted ? values[size_t(i)] : 0.0; }
};

// Which controllers count: the site's (0 all sites), and of those the controller (0 all).
struct AnalysisFilter {
    qint32 site = 0;
    qint32 controller = 0;
};

// The price and the amount of water it is for, as checked from the two fields.
struct WaterCost {
    float price = 0.0f;
    qint32 unitSize = 0;
};

// One plot's request.
struct PlotRequest {
    zam::DateTime first;
    zam::DateTime last;
    EvalTypes evalType = eWaterFlow;
    TimeUnits unitChoice = eHours;
    AnalysisFilter filter;
    // The cost's price and amount as the fields read (the cost evaluation needs them).
    std::optional<WaterCost> cost;
};

// What the two cost fields take: the price (a single) 0 to 99999.99 with two decimals, as it is
// shown; the amount it is for a whole number from 1, as it is kept. Both in the regional format.
inline constexpr NumberRule kWaterPriceRule{0, 99999.99, 2};
inline constexpr NumberRule kWaterAmountRule{1, 2147483647, 0};

// What the two cost fields hold, read once where they are typed: each value by its rule, none where it
// does not read (nothing is rounded); the texts as typed only to be named in a message.
struct CostEntry {
    std::optional<float> price;
    std::optional<qint32> unitSize;
    QString priceTyped;
    QString unitSizeTyped;
    // Both read: the cost a plot works out with.
    std::optional<WaterCost> cost() const
    {
        if (!price || !unitSize) return std::nullopt;
        return WaterCost{*price, *unitSize};
    }
};
CostEntry readCostEntry(const QString& priceText, const QString& unitSizeText);

// Turns water into money: value / unit size x price, day by day.
void applyWaterCost(DayValues& values, const WaterCost& cost);

// The prediction of a period as a plot asks for it: the program's engine day by day
// (EnginePrediction), or a stand-in that hands over events a test filed itself.
class PeriodPrediction {
public:
    virtual ~PeriodPrediction() = default;
    virtual void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) = 0;
};

// zam::PredictedDays on the program's verification engine.
class EnginePrediction final : public PeriodPrediction {
public:
    EnginePrediction(zam::cVerFunctions& engine, std::shared_ptr<zam::cSystem> system,
                     std::shared_ptr<zam::CVerifyMgr> verifyMgr);
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override;

private:
    zam::cVerFunctions& m_engine;
    std::shared_ptr<zam::cSystem> m_system;
    std::shared_ptr<zam::CVerifyMgr> m_verifyMgr;
};

// What a plot reads and changes of the program: the open network, the prediction of its days, the
// verification manager whose violation lists a prediction empties, and the notifier told when a new
// water cost marks the network changed.
struct AnalysisNetwork {
    zam::cSystem& system;
    PeriodPrediction& prediction;
    zam::CVerifyMgr& verifyMgr;
    NetworkNotifier& notifier;
};

// How the computation of a plot's values ended when it could not count every day: the stored
// history or the prediction failed, the memory guard refused a day of the prediction, or memory ran
// out all the same. Each leaves every day empty (0); the caller says so once the work is over.
enum class PlotFailure { None, Failed, MemoryGuard, OutOfMemory };

struct PlotOutcome {
    DayValues values;
    PlotFailure failure = PlotFailure::None;
};

// The steps of a plot's work, in the order it runs them, as its progress counts them: the stored
// history read (the days of the period before today), then the prediction (four steps, one a pass
// over the controllers, for each controller taking part each day predicted, the day before the
// period included).
enum PlotStage { kHistoryStage = 0, kPredictionStage = 1 };

class AnalysisData {
public:
    // The outside world of a plot: the database file its stored history is read from, and the clock
    // that says which day is today (the library's clock when empty).
    struct Seams {
        QString historyPath;
        std::shared_ptr<zam::Clock> clock;
    };

    AnalysisData(AnalysisNetwork network, Seams seams);

    // Empties the violation lists, then predicts the days from today (or the first day, when later)
    // to the last, one at a time with the day before them (zam::PredictedDays): every site and
    // controller takes part but the controllers outside the filter. Each predicted event goes to the
    // visitor; the programs hold none afterwards. Answers the number of days predicted.
    int PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last,
                              zam::PredictedDays::Visitor& visitor);
    int PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last);

    // The day values of the period: the history of the controllers taken read once, for the days
    // before today, and the events predicted from today on, each added to the day it starts on as
    // the prediction hands it over. The violation lists are left to the caller (the screen empties
    // them once the plot is done, so that a plot stopped half way leaves them as they were). A
    // failure leaves every day empty (0) and is named in the outcome. With progress, the work counts
    // its stages (PlotStage) there and stops, raising errCancelled, when it is asked to: between
    // two days of the prediction and every few thousand rows of the history.
    PlotOutcome BuildArray(EvalTypes evalType, TimeUnits unitChoice, zam::DateTime first, zam::DateTime last,
                           const AnalysisFilter& filter, zam::WorkProgress* progress = nullptr);

    zam::DateTime today() const;

private:
    void sumHistory(DayValues& out, const std::vector<qint32>& controllers, zam::DateTime last, bool time,
                    zam::WorkProgress* progress) const;
    void sumPredicted(DayValues& out, const AnalysisFilter& filter, zam::DateTime last, bool time,
                      zam::WorkProgress* progress);
    int predict(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last,
                zam::PredictedDays::Visitor& visitor, zam::WorkProgress* progress);

    AnalysisNetwork m_network;
    Seams m_seams;
};

} // namespace analysis
} // namespace zamo
