#pragma once

// The numbers of the Analysis screen: one value per day of a period, for all sites, one site or one
// controller, as water, cost or run time. Days before today come from the stored watering history,
// today and later days from the events the prediction forecasts for the programs.

#include "AnalysisState.h"
#include "core/TypedEntry.h"

#include "zamcore/PredictedDays.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class cSystem;
class cVerFunctions;
class CVerifyMgr;
class Clock;
} // namespace zam

namespace zamo {

class MessageBoxes;
class NetworkNotifier;
class TextProvider;

namespace analysis {

// The day values of one plot, kept with what they were plotted as, so the export writes them as
// they were shown even after the screen's choices changed.
struct DayValues {
    qint32 evalType = eWaterFlow;
    qint32 unitChoice = 0;
    int flowSetting = 0;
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
    qint32 evalType = eWaterFlow;
    qint32 unitChoice = 0;
    AnalysisFilter filter;
    QString priceText;
    QString unitSizeText;
};

// What the two cost fields take: the price (a single) 0 to 99999.99 with two decimals, as it is
// shown; the amount it is for a whole number from 1, as it is kept. Both in the regional format.
inline constexpr NumberRule kWaterPriceRule{0, 99999.99, 2};
inline constexpr NumberRule kWaterAmountRule{1, 2147483647, 0};

// Reads the two cost fields by their rules; none when either does not read (nothing is rounded).
std::optional<WaterCost> readWaterCost(const QString& priceText, const QString& unitSizeText);

class AnalysisData {
public:
    struct Seams {
        std::function<std::shared_ptr<zam::cSystem>()> system;
        // The database file the stored history is read from.
        std::function<QString()> historyPath;
        std::shared_ptr<zam::Clock> clock;
        MessageBoxes* boxes = nullptr;
        const TextProvider* texts = nullptr;
        zam::cVerFunctions* verFunctions = nullptr;
        std::shared_ptr<zam::CVerifyMgr> verifyMgr;
        // The flow-unit setting (0 gallons, 1 litres, 2 cubic metres); empty: 0.
        std::function<int()> flowSetting;
        // The prediction of a period (zam::PredictedDays on verFunctions when empty).
        std::function<void(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&)> predict;
        // Told when a new water cost marks the network changed.
        NetworkNotifier* notifier = nullptr;
    };

    explicit AnalysisData(Seams seams);

    // The whole computation of a plot: for the cost evaluation the fields are checked first (a
    // refusal shows the "Invalid Value" box and gives no plot at all, the root object unchanged);
    // the prediction of the period from today on; the day values; the cost with the price written
    // back.
    std::optional<DayValues> plot(const PlotRequest& request);

    // Empties the violation lists, then predicts the days from today (or the first day, when later)
    // to the last, one at a time with the day before them (zam::PredictedDays): every site and
    // controller takes part but the controllers outside the filter. Each predicted event goes to the
    // visitor; the programs hold none afterwards. Answers the number of days predicted.
    int PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last,
                              zam::PredictedDays::Visitor& visitor);
    int PredictAnalysisEvents(const AnalysisFilter& filter, zam::DateTime first, zam::DateTime last);

    // The day values of the period: the history of the controllers taken read once, for the days
    // before today, and the events predicted from today on, each added to the day it starts on as
    // the prediction hands it over. A failure shows the "BuildArray Error" box and leaves every day
    // empty (0); a prediction the memory guard refuses shows the guard's message instead, and memory
    // that runs out all the same a box that says so.
    DayValues BuildArray(qint32 evalType, qint32 unitChoice, zam::DateTime first, zam::DateTime last,
                         const AnalysisFilter& filter);

    // Turns water into money (value / unit size × price) and, when the price or amount differ from
    // the root object's, writes them there and marks the model changed.
    void ApplyWaterCost(DayValues& values, const WaterCost& cost);

    zam::DateTime today() const;

private:
    void sumHistory(DayValues& out, const std::vector<qint32>& controllers, zam::DateTime last, bool time) const;
    void sumPredicted(DayValues& out, const AnalysisFilter& filter, zam::DateTime last, bool time);

    Seams m_seams;
};

} // namespace analysis
} // namespace zamo
