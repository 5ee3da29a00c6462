#pragma once

// The rows the Overview shows as text: the Report view's rows of the displayed month and the lists a
// double click on a day of the calendar opens (watering, alarms, non-water windows), and the unread
// alarms of one controller. Plain structs of texts; the screen puts them into its list and the list
// window.

#include "OverviewWalker.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zam {
class cStation;
} // namespace zam

namespace zamo {
class TextProvider;
}

namespace zamo::overview {

class CheckTreeModel;

// "H:MM" of a number of minutes: whole hours without leading zeros, the minutes as two digits.
QString runTimeText(qint64 minutes);
// A number as plain text: the regional decimal sign, no grouping, no fixed decimals.
QString numberText(double value);
// The water of a run of a station by its unit code (the library's rule); none when the controller
// has no such station or its code has no rule.
std::optional<double> stationWater(const zam::cController& controller, qint32 stationID, qint32 durationSeconds,
                                   double flow);
// "(NN) name" of the controller's station; empty when the controller no longer has it.
QString stationLabel(const zam::cController& controller, qint32 stationID);

// ---- Report view -----------------------------------------------------------------------------------

enum class RowKind : quint8 { Watering, Alarm, Note, NonWW };

// The Report view's columns: site, controller, station, start date, start time, end time, run time,
// description, total water flow.
constexpr int kReportColumns = 9;

// A row of the Report view in a few numbers: a month of a controller's watering is tens of thousands
// of rows, so a watering row keeps what it shows as numbers and its texts are made when they are
// shown. Alarms, notes and windows (few) keep their texts whole, beside the rows (ReportList::whole).
struct ReportRow {
    zam::DateTime start;     // watering: its start
    double water = 0.0;      // watering: the water, when hasWater
    qint32 controllerID = 0; // watering: its controller (its site is the controller's)
    qint32 stationID = 0;    // watering: its station; a stored total has none
    qint32 seconds = 0;      // watering: its duration
    qint32 whole = -1;       // the place of the row's texts among ReportList::whole; -1 for watering
    qint16 program = 0;      // watering: the program's local ID (1 to 4)
    RowKind kind = RowKind::Watering;
    bool total = false; // watering: a stored total of the controller (no station, start or program)
    bool hasWater = false;
};

// The texts and sort values of a row made whole.
struct WholeRow {
    std::array<QString, kReportColumns> texts;
    // The value each column sorts by: a date, a time, a duration or a number where the column
    // holds one (invalid when the cell is empty or not a value), else the text.
    std::array<QVariant, kReportColumns> sortKeys;
};

// The rows of one refresh of the Report view, and what makes their texts: the model (through the
// getter, looked up by ID when a text is asked for; a device no longer there shows an empty text)
// and the text provider.
class ReportList {
public:
    ReportList() = default;
    ReportList(std::function<const zam::cSystem*()> system, const TextProvider* texts)
        : m_system(std::move(system)), m_texts(texts)
    {}

    std::vector<ReportRow> rows;
    std::vector<WholeRow> whole;
    // The checked controllers whose predicted watering the list leaves out: the rows of those before
    // them filled its room.
    qint64 unlistedControllers = 0;

    // A row made whole: its texts and sort values kept beside the rows.
    ReportRow& addWhole(RowKind kind, WholeRow texts);

    QString text(const ReportRow& row, int column) const;
    QStringList texts(const ReportRow& row) const;
    // The value a column sorts by (see WholeRow::sortKeys).
    QVariant sortKey(const ReportRow& row, int column) const;
    // Whether row a comes before row b when the list is sorted by the column: by value where both
    // have one (dates and times in time order, durations and numbers by size), else by text; ascending.
    bool less(const ReportRow& a, const ReportRow& b, int column) const;

    // The memory the list takes, in bytes (rows, whole rows and their texts).
    qint64 bytes() const;

private:
    std::function<const zam::cSystem*()> m_system;
    const TextProvider* m_texts = nullptr;
};

// The widths of the Report view's columns 1 to 8 in twips, after a refresh that put the rows into the
// list in walk order (sorted by sortColumn as they come, -1 when the list is not sorted). The widths
// follow one row, not the widest: the first row of the list (in its order) as it stood when the last
// watering, alarm or note row came in, measured with textTwips: column 1 its main text plus 500, or,
// when that last row is an alarm, the alarm's own site plus 500; columns 2 to 7 their text plus 200;
// column 8 its text plus 500 after a watering row, plus 1500 after an alarm or a note. Window rows
// size nothing: none when the list holds no other row, and the columns keep the list's default
// widths (column 9 always does).
std::optional<std::array<int, 8>> reportColumnTwips(const ReportList& walkOrder, int sortColumn,
                                                    const std::function<int(const QString&)>& textTwips);

// The nine column headers (texts 180, 181, 142, 579, 143, 149, 524, 139, 624).
QStringList reportHeaders(const TextProvider& texts);

// The Report view's sink: builds a row for each item of the displayed month. Stored and predicted
// watering by the month of its start, alarms by their alarm date, notes and windows when they occur in
// the month (occursInMonth).
class ReportRowBuilder : public OverviewSink {
public:
    // The list's texts find the model through `model` (the system given, when empty).
    ReportRowBuilder(const zam::cSystem& system, const TextProvider& texts, Month month,
                     std::function<const zam::cSystem*()> model = {});

    const ReportList& list() const { return m_list; }
    ReportList take() { return std::move(m_list); }

    void historical(const zam::HistoricalEvent& event, const zam::cSite& site,
                    const zam::cController& controller) override;
    void predicted(const PredictedMonth::Controller& kept, const zam::cSite& site,
                   const zam::cController& controller) override;
    void alarm(const zam::cAlarm& alarm, const zam::cSite& site, const zam::cController& controller) override;
    void window(const zam::NonWaterWindow& window, WindowLevel level, const zam::cSite* site,
                const zam::cController* controller) override;
    void note(const zam::cNote& note) override;

private:
    void setRun(WholeRow& row, zam::DateTime start, qint64 minutes);

    const zam::cSystem& m_system;
    const TextProvider& m_texts;
    Month m_month;
    ReportList m_list;
};

// ---- Day lists -------------------------------------------------------------------------------------

struct EventLine {
    QString site, controller, station, date, time, duration, program, flow;
    bool operator==(const EventLine&) const = default;
};
struct AlarmLine {
    QString site, controller, date, time, duration, response, description;
    bool operator==(const AlarmLine&) const = default;
};
struct WindowLine {
    QString type, start, end, repeats, notes;
    bool operator==(const WindowLine&) const = default;
};

// The sensor texts of an alarm of the controller under the key: for the sensor codes (1-3, 129-131,
// 200-202) the prefix "<sensor type name> - " and the response of the sensor ("None" when the type is
// none); empty texts for other codes.
struct SensorTexts {
    QString response;
    QString prefix;
};
SensorTexts alarmSensorTexts(const zam::cSystem& system, const TextProvider& texts, qint32 alarmCode,
                             const QString& controllerKey);

// The watering of the day for the checked controller nodes in tree order: each controller's stored
// events whose start falls on the day (read for the day), then its predicted ones, the day predicted
// for them with the day before it (a run of the evening before that goes on past midnight brings its
// later stations). Each line shows the station's own start, dated as it runs; a predicted line's time
// is its start and its end ("start - end"), as the Report view's row of the same run. No prediction
// (an empty one) lists the stored events alone; so does a day before today.
std::vector<EventLine> dayWateringLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                        const TextProvider& texts, const QString& databasePath, zam::DateTime day,
                                        const PredictFn& prediction, zam::DateTime today);
// The alarms of the day, by their alarm date (the day the calendar marks): for each checked node in
// tree order, a site's site interfaces (their alarms are the site's) and a controller's own.
std::vector<AlarmLine> dayAlarmLines(const zam::cSystem& system, const CheckTreeModel& tree, const TextProvider& texts,
                                     zam::DateTime day);
// The windows of a day cell's key list ("WAT7 WAT9 ") that belong to checked nodes, in tree order.
std::vector<WindowLine> dayWindowLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                       const TextProvider& texts, const QString& keyList);
// The unread alarms of a controller, listed under the site given; none when either is not in the
// model (the list is then not shown).
std::optional<std::vector<AlarmLine>> unreadAlarmLines(const zam::cSystem& system, const TextProvider& texts,
                                                       qint32 siteID, qint32 controllerID);

} // namespace zamo::overview
