/*
 * Stores the rows, bars and styles handed over for a time-bar chart and works out what is drawn
 * from them: colours, hour labels, drawing order and a bar's pieces day by day. Rows and bars
 * count from 0, styles from 1. Setters raise an error for a row, bar or style that does not exist,
 * while colourOf and segments answer odd input with grey or with no pieces.
 */
#include "ScheduleChart.h"

#include "zamplatform/ZamError.h"

#include <algorithm>

namespace zamo::verification {

namespace {
constexpr quint32 kNoStyleColour = 0x00C0C0C0;
} // namespace

int ScheduleChartModel::addRow(const QString& caption)
{
    m_rows.push_back({caption, false, {}});
    return int(m_rows.size()) - 1;
}

void ScheduleChartModel::setRowEmphasis(int row, bool emphasis)
{
    if (row < 0 || row >= int(m_rows.size()))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QStringLiteral("ctSchedule"));
    m_rows[size_t(row)].emphasis = emphasis;
}

int ScheduleChartModel::addBar(int row, qint32 startMinute, qint32 endMinute, qint64 startDay, qint64 endDay)
{
    if (row < 0 || row >= int(m_rows.size()))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QStringLiteral("ctSchedule"));
    auto& bars = m_rows[size_t(row)].bars;
    // A new bar has style 0, a number addStyle never gives out, so it draws grey until setBarStyle
    // is called.
    bars.push_back({startMinute, endMinute, startDay, endDay, 0, {}, 0});
    return int(bars.size()) - 1;
}

// The row is tested before its bars are read. The reference holds only until rows or bars are
// added or cleared, as the vectors may move their contents.
ChartBar& ScheduleChartModel::barAt(int row, int bar)
{
    if (row < 0 || row >= int(m_rows.size()) || bar < 0 || bar >= int(m_rows[size_t(row)].bars.size()))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QStringLiteral("ctSchedule"));
    return m_rows[size_t(row)].bars[size_t(bar)];
}

void ScheduleChartModel::setBarStyle(int row, int bar, int style)
{
    barAt(row, bar).style = style;
}

void ScheduleChartModel::setBarText(int row, int bar, const QString& text)
{
    barAt(row, bar).text = text;
}

void ScheduleChartModel::setBarSetting(int row, int bar, int value)
{
    barAt(row, bar).setting = value;
}

int ScheduleChartModel::addStyle(int appearance, int shape)
{
    m_styles.push_back({appearance, shape, false, 0});
    // The size after the push is the new style's number, hence the subtraction of 1 wherever a
    // style is looked up.
    return int(m_styles.size());
}

void ScheduleChartModel::setStyleColour(int style, quint32 colour)
{
    if (style < 1 || style > int(m_styles.size()))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QStringLiteral("ctSchedule"));
    m_styles[size_t(style - 1)].hasColour = true;
    m_styles[size_t(style - 1)].colour = colour;
}

void ScheduleChartModel::setTimeLabels(bool twentyFourHour, const QString& am, const QString& pm)
{
    m_24Hour = twentyFourHour;
    m_am = am;
    m_pm = pm;
}

quint32 ScheduleChartModel::colourOf(int style) const
{
    if (style < 1 || style > int(m_styles.size()) || !m_styles[size_t(style - 1)].hasColour) return kNoStyleColour;
    return m_styles[size_t(style - 1)].colour;
}

QString ScheduleChartModel::hourLabel(int hour) const
{
    if (m_24Hour) return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    // Hour 0 gives 12 with the morning text, hour 13 gives 1 with the afternoon text.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2").arg(shown).arg(hour < 12 ? m_am : m_pm).trimmed();
}

std::vector<const ChartBar*> ScheduleChartModel::paintOrder(const ChartRow& row)
{
    std::vector<const ChartBar*> order;
    for (const ChartBar& bar : row.bars) order.push_back(&bar);
    putInPaintOrder(order);
    return order;
}

void ScheduleChartModel::putInPaintOrder(std::vector<const ChartBar*>& bars)
{
    const auto length = [](const ChartBar* b) {
        return (b->endDay - b->startDay) * kMinutesPerDay + b->endMinute - b->startMinute;
    };
    std::stable_sort(bars.begin(), bars.end(),
                     [&](const ChartBar* a, const ChartBar* b) { return length(a) > length(b); });
}

std::vector<DaySegment> ScheduleChartModel::segments(const ChartBar& bar) const
{
    std::vector<DaySegment> out;
    const qint64 first = firstDay();
    // Both ends become minutes since midnight of the first shown day. With two days shown, a bar
    // on the first day from 1380 to 1500 gives 1380 to 1440 there and 0 to 60 on the next.
    const qint64 from = (bar.startDay - first) * kMinutesPerDay + bar.startMinute;
    const qint64 to = (bar.endDay - first) * kMinutesPerDay + bar.endMinute;
    const qint64 rangeEnd = qint64(dayCount()) * kMinutesPerDay;
    if (to < from) return out;
    if (to == from) {
        // The range's end is excluded, so a tick on its closing midnight is dropped. Negative
        // values must not reach the division, which rounds towards zero and would name the wrong
        // day.
        if (from >= 0 && from < rangeEnd)
            out.push_back(
                {first + from / kMinutesPerDay, qint32(from % kMinutesPerDay), qint32(from % kMinutesPerDay)});
        return out;
    }
    const qint64 a = std::max<qint64>(from, 0);
    const qint64 b = std::min(to, rangeEnd);
    for (qint64 m = a; m < b;) {
        const qint64 dayStart = (m / kMinutesPerDay) * kMinutesPerDay;
        const qint64 end = std::min(b, dayStart + kMinutesPerDay);
        out.push_back({first + dayStart / kMinutesPerDay, qint32(m - dayStart), qint32(end - dayStart)});
        m = end;
    }
    return out;
}

} // namespace zamo::verification
