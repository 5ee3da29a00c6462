#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace zamo::verification {

// What the results window's builders ask of a time-bar chart: rows with captions, bars placed by
// minute of day and day number with a numbered style, a date range and a time position. Colours are
// 0x00BBGGRR values (red in the lowest byte).
class IScheduleChart {
public:
    virtual ~IScheduleChart() = default;

    // Rows and bars go; styles, range and labels stay.
    virtual void clear() = 0;
    virtual void setFirstDate(zam::DateTime first) = 0;
    virtual zam::DateTime firstDate() const = 0;
    virtual void setLastDay(qint64 day) = 0;
    virtual qint64 lastDay() const = 0;
    // Adds a row and returns its index (from 0).
    virtual int addRow(const QString& caption) = 0;
    virtual void setRowEmphasis(int row, bool emphasis) = 0;
    // Adds a bar to the row and returns its index within the row (from 0).
    virtual int addBar(int row, qint32 startMinute, qint32 endMinute, qint64 startDay, qint64 endDay) = 0;
    virtual void setBarStyle(int row, int bar, int style) = 0;
    virtual void setBarText(int row, int bar, const QString& text) = 0;
    virtual void setBarSetting(int row, int bar, int value) = 0;
    // Minutes after midnight of the first day at which the verified period starts.
    virtual void setTimePosition(int minutes) = 0;
    // Creates a style and returns its number: 1 for the first, counting up.
    virtual int addStyle(int appearance, int shape) = 0;
    virtual void setStyleColour(int style, quint32 colour) = 0;
    // 24-hour time labels, or 12-hour ones with the morning and afternoon texts.
    virtual void setTimeLabels(bool twentyFourHour, const QString& am, const QString& pm) = 0;
};

struct ChartBar {
    qint32 startMinute = 0;
    qint32 endMinute = 0;
    qint64 startDay = 0;
    qint64 endDay = 0;
    int style = 0;
    QString text;
    int setting = 0;
    friend bool operator==(const ChartBar&, const ChartBar&) = default;
};

struct ChartRow {
    QString caption;
    bool emphasis = false;
    std::vector<ChartBar> bars;
};

struct ChartStyle {
    int appearance = 0;
    int shape = 0;
    bool hasColour = false;
    quint32 colour = 0;
};

// A piece of a bar on one day, as the chart draws it: from one minute to another of that day (a tick
// when both are equal).
struct DaySegment {
    qint64 day = 0;
    qint32 fromMinute = 0;
    qint32 toMinute = 0;
    friend bool operator==(const DaySegment&, const DaySegment&) = default;
};

// The chart's content in memory: what the builders handed over, and the geometry the widget and the
// printout draw from.
class ScheduleChartModel : public IScheduleChart {
public:
    static constexpr int kMinutesPerDay = 1440;

    void clear() override { m_rows.clear(); }
    void setFirstDate(zam::DateTime first) override { m_firstDate = first; }
    zam::DateTime firstDate() const override { return m_firstDate; }
    void setLastDay(qint64 day) override { m_lastDay = day; }
    qint64 lastDay() const override { return m_lastDay; }
    int addRow(const QString& caption) override;
    void setRowEmphasis(int row, bool emphasis) override;
    int addBar(int row, qint32 startMinute, qint32 endMinute, qint64 startDay, qint64 endDay) override;
    void setBarStyle(int row, int bar, int style) override;
    void setBarText(int row, int bar, const QString& text) override;
    void setBarSetting(int row, int bar, int value) override;
    void setTimePosition(int minutes) override { m_timePosition = minutes; }
    int addStyle(int appearance, int shape) override;
    void setStyleColour(int style, quint32 colour) override;
    void setTimeLabels(bool twentyFourHour, const QString& am, const QString& pm) override;

    // The rows and the time position another model was drawn with, in place of these; the styles,
    // the days and the clock's labels stay.
    void takeRows(ScheduleChartModel&& drawn)
    {
        m_rows = std::move(drawn.m_rows);
        m_timePosition = drawn.m_timePosition;
    }

    // The rows taken out whole: the chart has none after it.
    std::vector<ChartRow> takeAllRows() { return std::exchange(m_rows, {}); }

    const std::vector<ChartRow>& rows() const { return m_rows; }
    const std::vector<ChartStyle>& styles() const { return m_styles; }
    int timePosition() const { return m_timePosition; }
    bool twentyFourHour() const { return m_24Hour; }

    // The days shown: from the first date's day to the last day, both included.
    qint64 firstDay() const { return m_firstDate.dayNumber(); }
    int dayCount() const { return m_lastDay >= firstDay() ? int(m_lastDay - firstDay() + 1) : 0; }
    // The colour a style number draws in (grey for a style that does not exist, or has no colour).
    quint32 colourOf(int style) const;
    // The label of an hour of the day (0 to 23), in the chosen clock.
    QString hourLabel(int hour) const;
    // The pieces of a bar within the shown days: a bar whose end minute passes 1439 (or whose end day
    // is later) runs on into the following days; what lies outside the range is cut off; a bar
    // whose end is its start draws a tick there; a bar that ends before it starts draws nothing.
    std::vector<DaySegment> segments(const ChartBar& bar) const;
    // The order a row's bars are drawn in: longer bars first, so that a short bar lying on a longer
    // one (a violation inside its non-water window) stays in sight; equal lengths in their order.
    static std::vector<const ChartBar*> paintOrder(const ChartRow& row);
    // The same for some of a row's bars, in their order in the row.
    static void putInPaintOrder(std::vector<const ChartBar*>& bars);

private:
    ChartBar& barAt(int row, int bar);

    std::vector<ChartRow> m_rows;
    std::vector<ChartStyle> m_styles;
    zam::DateTime m_firstDate;
    qint64 m_lastDay = 0;
    int m_timePosition = 0;
    bool m_24Hour = true;
    QString m_am;
    QString m_pm;
};

} // namespace zamo::verification
