// Water days of a program's schedule: the next water date and the days remaining in an interval.
#include "zamcore/cProgram.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

#include <cmath>

namespace zam {

namespace {
DateTime orToday(DateTime fromDate)
{
    return fromDate.isNoDate() ? DateTime::today() : fromDate;
}
} // namespace

std::optional<DateTime> cProgram::NextWeekdayWaterDate(DateTime fromDate) const
{
    for (int k = 0; k < 7; ++k) {
        const DateTime d = fromDate.addDays(k);
        if (m_Days[d.weekday() - 1]) return d;
    }
    return std::nullopt;
}

std::optional<DateTime> cProgram::NextOddWaterDate(DateTime fromDate) const
{
    return fromDate.day() % 2 == 1 ? fromDate : fromDate.addDays(1);
}

// The day after an odd day is taken whatever it is: after the 31st or 29 February that is the 1st.
std::optional<DateTime> cProgram::NextEvenWaterDate(DateTime fromDate) const
{
    return fromDate.day() % 2 == 0 ? fromDate : fromDate.addDays(1);
}

// The first of 32 days from fromDate whose distance from FirstDate is a whole number of intervals,
// counting backwards from FirstDate as well as forwards.
std::optional<DateTime> cProgram::NextIntervalWaterDate(DateTime fromDate) const
{
    if (m_IntervalDays == 0) return std::nullopt;
    const DateTime start = fromDate.datePart();
    for (int k = 0; k <= 31; ++k) {
        const DateTime d = start.addDays(k);
        if (DateTime::dayDiff(m_FirstDate, d) % m_IntervalDays == 0) return d;
    }
    return std::nullopt;
}

std::optional<DateTime> cProgram::nextWaterDay(DateTime fromDate) const
{
    fromDate = orToday(fromDate);
    switch (ScheduleType()) {
    case odd_st: return NextOddWaterDate(fromDate);
    case even_st: return NextEvenWaterDate(fromDate);
    case interval_st: return NextIntervalWaterDate(fromDate);
    case Weekday_st:
    default: return NextWeekdayWaterDate(fromDate);
    }
}

QString cProgram::NextWaterDate(DateTime fromDate) const
{
    const auto d = nextWaterDay(fromDate);
    return d ? Regional::toText(*d) : QStringLiteral("NONE");
}

bool cProgram::watersOn(DateTime day) const
{
    const DateTime date = orToday(day).datePart();
    const auto d = nextWaterDay(date);
    return d && d->datePart() == date;
}

QString cProgram::NextOddEvenWaterDate(DateTime fromDate) const
{
    if (!m_Odd && !m_Even) return QStringLiteral("NA");
    const DateTime from = orToday(fromDate);
    const int wanted = m_Odd ? 1 : 0;
    for (int k = 1;; ++k) {
        DateTime d = from.addDays(k);
        if (d.day() % 2 != wanted) continue;
        // Controllers skip the 31st and 29 February so that odd and even days alternate.
        if (d.day() == 31 || (d.month() == 2 && d.day() == 29)) d = d.addDays(1);
        return Regional::shortDate(d);
    }
}

namespace {
// Days from today until the next interval water day, in 32 bits.
qint64 remainingDaysWide(DateTime firstDate, qint32 intervalDays)
{
    const DateTime today = DateTime::today();
    const qint64 span = DateTime::dayDiff(firstDate, today);
    if (span <= 0) return -span;
    if (intervalDays == 0) return 0;
    const qint64 n = static_cast<qint64>(std::ceil(static_cast<double>(span) / intervalDays));
    return DateTime::dayDiff(today, firstDate.addDays(n * intervalDays));
}
} // namespace

qint16 cProgram::RemainingDays() const
{
    return toInt16(remainingDaysWide(m_FirstDate, m_IntervalDays), QStringLiteral("cProgram.RemainingDays"));
}

void cProgram::setRemainingDays(qint16 v)
{
    if (v == remainingDaysWide(m_FirstDate, m_IntervalDays)) return;
    m_FirstDate = DateTime::today().addDays(v);
    m_ModifiedFlag = true;
}

} // namespace zam
