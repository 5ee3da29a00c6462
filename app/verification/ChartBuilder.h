#pragma once

#include "ScheduleChart.h"
#include "VerResultsPresenter.h"

#include "zamcore/ViolationList.h"

#include <functional>
#include <map>
#include <memory>

namespace zam {
class cController;
class cProgram;
class cStartTime;
class cSystem;
class NonWaterWindows;
} // namespace zam

namespace zamo {
class MessageBoxes;
class TextProvider;
} // namespace zamo

namespace zamo::verification {

// The bar styles of the chart, numbered by creation.
enum ChartStyleNumber { kProgramStyle = 1, kWindowViolationStyle = 2, kFlowViolationStyle = 3, kWindowStyle = 4 };
// Their colours, 0x00BBGGRR: green, red, yellow, blue (and the two spare styles yellow and blue).
inline constexpr quint32 kStyleColours[6] = {0x0000FF00, 0x000000FF, 0x0000FFFF, 0x00FF0000, 0x0000FFFF, 0x00FF0000};

// What the builder asks of the results window beside the chart it draws on.
class ResultsChartView {
public:
    virtual ~ResultsChartView() = default;
    // Shows (true) or hides the "no events" notice over the chart.
    virtual void showNoEvents(bool shown) = 0;
};

// The captions of the chart's own rows: the System report's row, a program's ("Program A") and a
// start time's ("Start Time: 1"); English's until the program's language is given.
struct RowCaptions {
    QString system = QStringLiteral("SYSTEM");
    QString program = QStringLiteral("Program");
    // %1: the start time's number.
    QString startTime = QStringLiteral("Start Time: %1");
};
// The captions in the language of the texts: the Scheduling tab's words for a program and a start
// time, joined to the number by the language's colon.
RowCaptions rowCaptions(const TextProvider& texts);

// Fills the verification results chart: the System, Site, Controller and Program reports of the
// verified days, with the programs' predicted runs, the non-water windows of each device and the
// violations of the run, drawn on an IScheduleChart.
class ChartBuilder {
public:
    struct Seams {
        // Where a report's caught error is shown (in a plain box) and a window collection's (in a
        // box titled "Error"); none: not shown.
        MessageBoxes* boxes = nullptr;
    };

    // rows: the run's violations (null without a list).
    ChartBuilder(IScheduleChart& chart, ResultsChartView& view, const zam::cSystem& system,
                 const zam::ViolationRows* rows, zam::DateTime verificationDay, Seams seams);

    // Draws the report of the request (program: the Program report's program, by ID) and sets the
    // time position to the time of day at which the verified period starts.
    void BuildReport(const ReportRequest& request, std::optional<qint32> programID = {});
    // The caption of the System report's own row, in the program's language.
    void setSystemCaption(const QString& caption) { m_captions.system = caption; }
    void setCaptions(RowCaptions captions) { m_captions = std::move(captions); }

    void DisplaySystemReport();
    void DisplaySiteReport(qint32 siteID, bool clearFirst);
    void DisplayControllerReport(qint32 siteID, qint32 controllerID);
    void DisplayProgramReport(qint32 controllerID, std::optional<qint32> programID);

    void AddBar(int row, qint32 startMinute, qint32 endMinute, int style, const QString& text, qint64 dayOffset,
                qint64 days);
    void AddNonWinBars(int row, const zam::NonWaterWindows& windows, qint64 dayIndex);

    // The styles of the window: six, made once when it is first shown. LoadStyles2 is the other set
    // of four that nothing offers.
    static void setupStyles(IScheduleChart& chart);
    static void LoadStyles2(IScheduleChart& chart);

    // Two more of the window's operations that no report uses. AddDeviceWindowBars: a window bar
    // (style 4, no text, on the first day, no span) from the start minute to the end minute of every
    // window of the collection that belongs to that device (its EnumDeviceType and ID), on row 1 for a
    // site and row 2 for any other type. DaysSince1900: the calendar days from 1 January 1900 to the
    // date a text reads (a time of day in it does not count); a text that is no date raises a type
    // mismatch.
    void AddDeviceWindowBars(const zam::NonWaterWindows& windows, qint32 deviceType, qint32 deviceID);
    static qint64 DaysSince1900(const QString& dateText);

private:
    enum class Walk { Site, Controller };
    // Whose violations a row of the chart shows: every one (no level), or those of one site or
    // controller.
    struct ViolationsOf {
        std::optional<zam::verify::MarkLevel> level;
        qint64 entityID = 0;
    };
    qint64 L() const { return m_chart.firstDate().dayNumber(); }
    qint64 N() const { return m_chart.lastDay(); }
    const zam::ViolationRows* violations() const { return m_violations; }
    void violationBars(int row, ViolationsOf whose);
    void violationBar(int row, const zam::ViolationRow& violation);
    void windowBars(int row, const std::shared_ptr<zam::NonWaterWindows>& windows);
    void programBars(int row, zam::cController& controller, zam::cProgram& program, Walk walk);
    // Runs a report's body and shows its error as that report does.
    void caught(const char* report, const std::function<void()>& body);

    IScheduleChart& m_chart;
    ResultsChartView& m_view;
    const zam::cSystem& m_system;
    const zam::ViolationRows* m_violations = nullptr;
    // Where each site's and controller's violations are in the list, made when first asked for.
    std::map<std::pair<zam::verify::MarkLevel, qint64>, std::vector<size_t>> m_byDevice;
    zam::DateTime m_verificationDay;
    Seams m_seams;
    RowCaptions m_captions;
};

// The minute of the day of a start time slot: its predicted start when there is one (fallBack: else
// its set start time), -1 when there is none.
qint32 startMinuteOf(const zam::cStartTime& slot, bool fallBack);

} // namespace zamo::verification
