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
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zam {
class cStation;
class WorkProgress;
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
// The water of a run as the program shows flows: two decimals, as a flow is entered, kept and printed,
// with the regional decimal sign and no grouping ("2.20", "109,33"), never the binary fraction the
// flow times the minutes gives.
QString waterText(double water);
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

// The texts and sort values of a row made whole: alarms, notes and windows, which are few.
struct WholeRow {
    std::array<QString, kReportColumns> texts;
    // The value each column sorts by: a date, a time, a duration or a number where the column
    // holds one (invalid when the cell is empty or not a value), else the text.
    std::array<QVariant, kReportColumns> sortKeys;
    RowKind kind = RowKind::Alarm;
};

// A row of the Report view as it is read: a watering's record with the controller it is of, or a
// row made whole.
struct ReportRow {
    RowKind kind = RowKind::Watering;
    WateringRecord record;   // watering
    qint32 controllerID = 0; // watering: its controller (its site is the controller's)
    qint32 whole = -1;       // the place of the row's texts among the whole rows; -1 for watering
};

// The rows of one refresh of the Report view: the month's watering as the compact records it is kept
// in (the predicted rows shared with what the prediction kept, the stored rows read for the list), in
// runs of one controller, and the few other rows made whole. The texts of a watering row are made
// when the row is shown, from the names of its site, controller and stations taken when the list was
// built: the list reads nothing of the model afterwards, so the window paints it while the model
// belongs to long work on another thread. A watering row takes its 24-byte record and nothing more.
class ReportList {
public:
    ReportList() = default;
    explicit ReportList(const TextProvider* texts) : m_texts(texts) {}

    // The checked controllers whose predicted watering the list leaves out: the rows of those before
    // them filled its room.
    qint64 unlistedControllers = 0;

    // ---- building, in walk order
    // The controller's rows come next: its names and its stations' names and units are taken now.
    void beginController(const zam::cSystem& system, const zam::cController& controller);
    // Watering rows of the controller last begun, as they are kept (shared, not copied).
    void addWatering(std::shared_ptr<const WateringRecords> records);
    // A row made whole.
    void addWhole(RowKind kind, WholeRow texts);

    // ---- reading, by the row's place in walk order
    qint64 size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ReportRow row(qint64 at) const;
    RowKind kind(qint64 at) const;
    QString text(qint64 at, int column) const;
    QStringList texts(qint64 at) const;
    // The value a column sorts by (see WholeRow::sortKeys).
    QVariant sortKey(qint64 at, int column) const;
    // Whether row a comes before row b when the list is sorted by the column: by value where both
    // have one (dates and times in time order, durations and numbers by size), else by text; ascending.
    bool less(qint64 a, qint64 b, int column) const;

    // The rows in the order of the column (ascending or descending; rows alike keep their walk
    // order): each row's place in walk order. The progress counts rows and stops the sort
    // (errCancelled) between them.
    std::vector<quint32> sortedOrder(int column, bool descending, zam::WorkProgress* progress = nullptr) const;

    // The memory the list takes, in bytes: the records it lists (shared ones too), its runs, the
    // names and the whole rows with their texts.
    qint64 bytes() const;

private:
    struct Names {
        qint32 controllerID = 0;
        QString site, controller;
        struct Station {
            QString label;
            qint32 units = 0;
        };
        std::unordered_map<qint32, Station> stations;
    };
    // A run of rows: a controller's watering records, or whole rows.
    struct Run {
        qint64 first = 0; // the row of the list it starts at
        std::shared_ptr<const WateringRecords> records;
        qint32 names = -1; // watering: its controller's names
        qint32 whole = -1; // whole rows: the first of them
        qint32 count = 0;
    };
    struct At {
        const Run* run;
        qint64 offset;
    };
    At locate(qint64 at) const;
    QString wateringText(const Names& names, const WateringRecord& r, int column) const;
    QVariant wateringKey(const Names& names, const WateringRecord& r, int column) const;
    std::optional<double> water(const Names& names, const WateringRecord& r) const;

    const TextProvider* m_texts = nullptr;
    std::vector<Names> m_names;
    std::vector<Run> m_runs;
    std::vector<WholeRow> m_whole;
    qint64 m_size = 0;
};

// The rows the widths of the Report view's columns follow, after a refresh that put the rows into
// the list in walk order (sorted by sortColumn as they come, -1 when the list is not sorted): the
// first row of the list (in its order) as it stood when the last watering, alarm or note row came in
// (`first`), and that last row (`sizing`). Window rows size nothing: none when the list holds no
// other row, and the columns keep the list's default widths.
struct SizingRows {
    qint64 first = 0;
    qint64 sizing = 0;
};
std::optional<SizingRows> reportSizingRows(const ReportList& walkOrder, int sortColumn);
// The same for a list shown in an order (each shown row's place in walk order; empty: walk order).
std::optional<SizingRows> reportSizingRows(const ReportList& walkOrder, const std::vector<quint32>& order);

// The widths of the Report view's columns 1 to 8 in twips from those rows, measured with textTwips:
// column 1 the first row's text plus 500, or, when the sizing row is an alarm, the alarm's own site
// plus 500; columns 2 to 7 their text plus 200; column 8 its text plus 500 after a watering row,
// plus 1500 after an alarm or a note (column 9 always keeps the list's default width).
std::array<int, 8> reportColumnTwips(const ReportList& walkOrder, SizingRows rows,
                                     const std::function<int(const QString&)>& textTwips);
// Both in one: none when no row sizes the columns.
std::optional<std::array<int, 8>> reportColumnTwips(const ReportList& walkOrder, int sortColumn,
                                                    const std::function<int(const QString&)>& textTwips);

// The nine column headers (texts 180, 181, 142, 579, 143, 149, 524, 139, 624).
QStringList reportHeaders(const TextProvider& texts);

// The Report view's sink: builds a row for each item of the displayed month. Stored and predicted
// watering by the month of its start, alarms by their alarm date, notes and windows when they occur in
// the month (occursInMonth). The stored watering comes controller by controller.
class ReportRowBuilder : public OverviewSink {
public:
    ReportRowBuilder(const zam::cSystem& system, const TextProvider& texts, Month month);

    const ReportList& list() const { return m_list; }
    ReportList take() { return std::move(m_list); }

    bool historyInWalkOrder() const override { return true; }
    // A row handed alone (the builder asks for the walk's order, so the walk hands none alone).
    void historical(const WateringRecord& row, const WateringOwner& owner) override;
    void historicalRows(WateringRecords rows, const zam::cSite& site, const zam::cController& controller) override;
    void predicted(const PredictedMonth::Controller& kept, const zam::cSite& site,
                   const zam::cController& controller) override;
    void alarm(const zam::cAlarm& alarm, const zam::cSite& site, const zam::cController& controller) override;
    void window(const zam::NonWaterWindow& window, WindowLevel level, const zam::cSite* site,
                const zam::cController* controller) override;
    void note(const zam::cNote& note) override;

private:
    void setRun(WholeRow& row, zam::DateTime start, qint64 minutes);
    void addStored(WateringRecords rows, const zam::cController& controller);
    // The list's rows of the controller come next (its names taken once per turn).
    void turnOf(const zam::cController& controller);

    const zam::cSystem& m_system;
    const TextProvider& m_texts;
    Month m_month;
    ReportList m_list;
    const zam::cController* m_turn = nullptr;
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
// More lines than `mostLines` are refused (TooManyDayLines) as soon as they are counted, before the
// lines are made.
std::vector<EventLine> dayWateringLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                        const TextProvider& texts, const QString& databasePath, zam::DateTime day,
                                        Prediction* prediction, zam::DateTime today,
                                        zam::WorkProgress* progress = nullptr,
                                        qint64 mostLines = std::numeric_limits<qint64>::max());

// The most lines the day's watering list shows: a maximal site's day (100 controllers of 48 stations
// watered by four programs of eight starts) comes to some 150,000, which the list window fills and
// sorts in about a tenth of a second; a whole maximal network's day to millions, many gigabytes of
// text.
inline constexpr qint64 kMostDayWateringLines = 200000;

// The day's watering comes to more lines than its list shows.
class TooManyDayLines : public std::exception {
public:
    explicit TooManyDayLines(qint64 most) : m_most(most) {}
    qint64 most() const { return m_most; }
    const char* what() const noexcept override { return "The day's watering comes to more lines than its list shows"; }

private:
    qint64 m_most;
};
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
