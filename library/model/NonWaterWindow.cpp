#include "zamcore/NonWaterWindow.h"

#include "zamplatform/Regional.h"

namespace zam {

namespace {
constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kSecondsPerWeek = 7 * kSecondsPerDay;

// Whole periods from a to b, rounded towards minus infinity (b before a gives a negative count).
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

void NonWaterWindow::setStartTime(DateTime v)
{
    m_start = v;
    m_startSec = v.linearSeconds();
}

void NonWaterWindow::setEndTime(DateTime v)
{
    m_end = v;
    m_endSec = v.linearSeconds();
}

qint64 NonWaterWindow::occurrenceStart(qint64 k) const
{
    switch (m_repeat) {
    case daily: return m_startSec + k * kSecondsPerDay;
    case weekly: return m_startSec + k * kSecondsPerWeek;
    case monthly:
        // Stepped from the first start each time, so a day clamped to a short month's end (31 January
        // to 28 February) does not stay clamped in the months after.
        return m_start.addMonths(static_cast<int>(k)).linearSeconds();
    case anually: return m_start.addYears(static_cast<int>(k)).linearSeconds();
    default: return m_startSec;
    }
}

void NonWaterWindow::NextRepeatedTimes(DateTime& dtS, DateTime& dtE, qint64 p) const
{
    // k: the last occurrence that starts at or before p. Ends grow with the starts, so when that one
    // is over at p every earlier one is too, and the occurrence that matters is the following one.
    // Starting from the period that holds p (rather than only from p's own calendar day or month)
    // is what keeps a window running over midnight or a month end active in its small hours.
    qint64 k = 0;
    switch (m_repeat) {
    case daily: k = floorDiv(p - m_startSec, kSecondsPerDay); break;
    case weekly: k = floorDiv(p - m_startSec, kSecondsPerWeek); break;
    case monthly:
        k = DateTime::monthDiff(m_start, DateTime::fromLinearSeconds(p));
        if (occurrenceStart(k) > p) --k;
        break;
    case anually:
        k = DateTime::yearDiff(m_start, DateTime::fromLinearSeconds(p));
        if (occurrenceStart(k) > p) --k;
        break;
    default: return;
    }
    if (k < 0) k = 0;

    // Every occurrence lasts as long as the first, so a month step that clamps the start day cannot
    // turn an occurrence inside out.
    const qint64 length = m_endSec - m_startSec;
    qint64 start = occurrenceStart(k);
    if (p > start + length) start = occurrenceStart(k + 1);
    dtS = DateTime::fromLinearSeconds(start);
    dtE = DateTime::fromLinearSeconds(start + length);
}

void NonWaterWindow::NextTimes(DateTime& dtS, DateTime& dtE, DateTime pointOfViewDate) const
{
    const qint64 p = pointOfViewDate.linearSeconds();
    if (m_endSec >= p) {
        // The first occurrence has not ended yet: it is the one, unless it has not begun either.
        if (m_startSec <= p) {
            dtS = m_start;
            dtE = m_end;
        }
        return;
    }
    switch (m_repeat) {
    case once:
        dtS = m_start;
        dtE = m_end;
        return;
    case daily:
    case weekly:
    case monthly:
    case anually: NextRepeatedTimes(dtS, dtE, p); return;
    default: return; // unknown repetition: nothing occurs after the first occurrence
    }
}

bool NonWaterWindow::IsActiveAtTime(DateTime dtDate) const
{
    DateTime dtS = DateTime::zero();
    DateTime dtE = DateTime::zero();
    NextTimes(dtS, dtE, dtDate);
    const qint64 t = dtDate.linearSeconds();
    return dtS.linearSeconds() <= t && t <= dtE.linearSeconds();
}

bool NonWaterWindow::RunsOnDate(DateTime d) const
{
    // Judged by the starts of the occurrences the window really has: none before the first, and a
    // start moved to a short month's last day counts on that day.
    const qint64 day = d.dayNumber();
    const qint64 first = m_start.dayNumber();
    if (day < first) return false;
    switch (m_repeat) {
    case once: return day == first;
    case daily: return true;
    case weekly: return (day - first) % 7 == 0;
    case monthly: return m_start.addMonths(DateTime::monthDiff(m_start, d)).dayNumber() == day;
    case anually: return m_start.addYears(DateTime::yearDiff(m_start, d)).dayNumber() == day;
    default: return false;
    }
}

NonWaterWindows::NonWaterWindows()
    : IdKeyedCollection<NonWaterWindow, 'W', 'A', 'T'>({QStringLiteral("NonWaterWindows"), ItemMiss::StoreError, true})
{}

NonWaterWindows::Ptr NonWaterWindows::Add(qint32 NonWaterWindowID, qint32 DeviceID, qint32 DeviceType,
                                          DateTime StartTime, DateTime EndTime, qint32 Repeat, const QString& Note)
{
    auto w = std::make_shared<NonWaterWindow>();
    w->setNonWWID(NonWaterWindowID);
    w->setDeviceID(DeviceID);
    w->setDeviceType(DeviceType);
    w->setStartTime(StartTime);
    w->setEndTime(EndTime);
    w->setRepeat(Repeat);
    w->setNote(Note);
    addWithKey(keyOf(NonWaterWindowID), w);
    return w;
}

NonWaterWindows::Ptr NonWaterWindows::Add(qint32 NonWaterWindowID, qint32 DeviceID, qint32 DeviceType,
                                          const QString& StartTime, const QString& EndTime, qint32 Repeat,
                                          const QString& Note)
{
    // Both texts are read before anything is created, so a bad one leaves the collection as it was.
    const DateTime start = Regional::parse(StartTime);
    const DateTime end = Regional::parse(EndTime);
    return Add(NonWaterWindowID, DeviceID, DeviceType, start, end, Repeat, Note);
}

} // namespace zam
