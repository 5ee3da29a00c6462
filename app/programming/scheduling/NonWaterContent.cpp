/*
 * Turns a collection of non-water windows into grid texts, and works out which repeats and date
 * ranges a window dialog may offer. The grid side formats each listed window into a row of four
 * cells. The dialog side measures a window in clock hours and calendar days and derives the repeat
 * list from that; the edit setup then adds the stored repeat if it is missing. The functions share
 * no changing state: the caller passes in the time, the texts and the format.
 */
#include "NonWaterContent.h"

#include "programming/ProgramContent.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/NonWaterWindow.h"
#include "zamplatform/Regional.h"

#include <algorithm>

namespace zamo::programming {

namespace {

// Whole periods, rounded towards minus infinity.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division rounds towards zero, which would put negative seconds into the wrong hour: -1 /
    // 3600 gives 0, and the correction makes it -1. The divisor must not be zero.
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QString captionFor(Level level, const TextProvider& texts)
{
    switch (level) {
    case Level::System: return texts.text(748);
    case Level::Site: return texts.text(749);
    default: return texts.text(750);
    }
}

} // namespace

const std::array<NonWaterColumn, 4>& nonWaterColumns()
{
    static const std::array<NonWaterColumn, 4> columns = {{
        {textNo(143), 2000},
        {textNo(149), 2000},
        {textNo(150), 1500},
        {textNo(151), 4000},
    }};
    return columns;
}

NonWaterContent nonWaterContent(const zam::NonWaterWindows* windows, Level level, zam::DateTime today,
                                const TextProvider& texts, const QString& shortTimeFormat)
{
    NonWaterContent content;
    content.caption = captionFor(level, texts);
    for (size_t c = 0; c < 4; ++c) content.headers[c] = texts.text(nonWaterColumns()[c].headerText);
    content.buttons = {texts.text(564), texts.text(162), texts.text(163)};
    // Without a collection the caption, headers and button texts are already set, so the panel can
    // still draw itself with no rows.
    if (!windows) return content;
    const qint64 todayNumber = today.dayNumber();
    for (const auto& w : *windows) {
        // A one-time window that ended before today is no longer listed (one that ends today is).
        if (w->Repeat() == zam::once && todayNumber > w->EndTime().dayNumber()) continue;
        const bool weekly = w->Repeat() == zam::weekly;
        NonWaterRow row;
        row.id = w->NonWWID();
        row.cells[0] = GlobalValues::WindowTimeText(w->StartTime(), weekly, shortTimeFormat);
        row.cells[1] = GlobalValues::WindowTimeText(w->EndTime(), weekly, shortTimeFormat);
        row.cells[2] = GlobalValues::GetRepeatTypeName(texts, w->Repeat()).value_or(QString());
        row.cells[3] = w->Note();
        content.rows.push_back(std::move(row));
    }
    return content;
}

qint64 clockHoursBetween(zam::DateTime start, zam::DateTime end)
{
    return floorDiv(end.linearSeconds(), 3600) - floorDiv(start.linearSeconds(), 3600);
}

std::vector<RepeatChoice> allRepeatChoices(const TextProvider& texts)
{
    std::vector<RepeatChoice> all;
    // repeatChoices indexes this list by RepeatType, so once has to be 0 and the values must run
    // without gaps. Each also needs a name, because the optional is dereferenced directly.
    for (int repeat = zam::once; repeat <= zam::anually; ++repeat)
        all.push_back({repeat, *GlobalValues::GetRepeatTypeName(texts, repeat)});
    return all;
}

int keptRepeatIndex(const std::vector<RepeatChoice>& choices, int chosenRepeat)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].repeat == chosenRepeat) return int(i);
    return 0;
}

std::vector<RepeatChoice> repeatChoices(zam::DateTime start, zam::DateTime end, const TextProvider& texts)
{
    // Hours count boundaries crossed, not time elapsed: 08:00 to 08:59 the next day is 24 and
    // still allows daily, while 08:59 to 09:00 the next day is 25 and does not.
    const qint64 hours = clockHoursBetween(start, end);
    const qint64 days = zam::DateTime::dayDiff(start.datePart(), end.datePart());
    const std::vector<RepeatChoice> all = allRepeatChoices(texts);
    std::vector<RepeatChoice> offered{all[zam::once]};
    if (hours <= 24) offered.push_back(all[zam::daily]);
    if (days <= 7) offered.push_back(all[zam::weekly]);
    if (days <= 31) offered.push_back(all[zam::monthly]);
    // A window of ten days is 240 hours, so daily and weekly drop out and once, monthly and yearly
    // remain.
    if (days <= 365) offered.push_back(all[zam::anually]);
    return offered;
}

zam::DateTime pickedTime(const QDate& date, const QTime& time)
{
    return zam::DateTime::fromDate(date).addSeconds(time.hour() * 3600 + time.minute() * 60);
}

std::vector<RepeatChoice> dialogRepeatChoices(const NonWaterDialogSetup& setup, zam::DateTime start, zam::DateTime end,
                                              const TextProvider& texts)
{
    // Putting the pickers back to their opening values brings the opening list back, including a
    // stored repeat the length alone would not allow. An empty opening list falls through to the
    // length rule.
    if (!setup.repeats.empty() && start == pickedTime(setup.startDate, setup.startTime) &&
        end == pickedTime(setup.endDate, setup.endTime))
        return setup.repeats;
    return repeatChoices(start, end, texts);
}

QString pickerTimeFormat(const QString& shortTimeFormat)
{
    if (shortTimeFormat == QLatin1String("hh:mm AM/PM")) return QStringLiteral("hh:mm AP");
    if (shortTimeFormat.isEmpty()) return zam::Regional::locale().timeFormat(QLocale::ShortFormat);
    return shortTimeFormat;
}

NonWaterDialogSetup addWindowSetup(Level level, zam::DateTime now, const TextProvider& texts,
                                   const QString& shortTimeFormat)
{
    NonWaterDialogSetup s;
    s.caption = level == Level::System ? texts.text(742) : level == Level::Site ? texts.text(743) : texts.text(744);
    s.startDate = s.endDate = now.date();
    // Hours and minutes of the time of day, as the short time format holds them.
    const QTime time = now.time();
    s.startTime = s.endTime = QTime(time.hour(), time.minute());
    s.earliest = s.endEarliest = now.date();
    s.latest = s.endLatest = now.date().addMonths(12);
    s.repeats = allRepeatChoices(texts);
    s.selectedRepeat = 0;
    s.timeFormat = pickerTimeFormat(shortTimeFormat);
    return s;
}

NonWaterDialogSetup editWindowSetup(Level level, const zam::NonWaterWindow& window, zam::DateTime now,
                                    const TextProvider& texts, const QString& shortTimeFormat)
{
    NonWaterDialogSetup s;
    s.edit = true;
    s.caption = level == Level::System ? texts.text(745) : level == Level::Site ? texts.text(746) : texts.text(747);
    s.startDate = window.StartTime().date();
    s.endDate = window.EndTime().date();
    s.startTime = QTime(window.StartTime().hour(), window.StartTime().minute());
    s.endTime = QTime(window.EndTime().hour(), window.EndTime().minute());
    s.note = window.Note();
    s.repeats = repeatChoices(window.StartTime(), window.EndTime(), texts);
    // The window's own repeat stays on offer, even when its length would not allow it now.
    const int stored = window.Repeat();
    auto it =
        std::find_if(s.repeats.begin(), s.repeats.end(), [&](const RepeatChoice& c) { return c.repeat == stored; });
    // A daily window lasting three days gets once, weekly, monthly and yearly from its length, so
    // daily is added here, before the first choice with a larger value. A stored value without a
    // name is not added, and the selection falls back to index 0.
    if (it == s.repeats.end()) {
        if (const auto name = GlobalValues::GetRepeatTypeName(texts, stored)) {
            const auto at = std::find_if(s.repeats.begin(), s.repeats.end(),
                                         [&](const RepeatChoice& c) { return c.repeat > stored; });
            // insert makes the earlier iterators invalid, so its result replaces the old one for
            // the index below.
            it = s.repeats.insert(at, RepeatChoice{stored, *name});
        }
    }
    s.selectedRepeat = it == s.repeats.end() ? 0 : int(it - s.repeats.begin());
    // Today to 12 months on, widened so that the window's own dates stay as they are.
    const QDate today = now.date();
    s.earliest = std::min(today, s.startDate);
    s.latest = std::max(today.addMonths(12), s.startDate);
    // The end range opens at the window's own dates, not at today: for a window from 5 to 6 days
    // ahead, the end picker begins 5 days ahead.
    s.endEarliest = std::min(s.startDate, s.endDate);
    s.endLatest = std::max(today.addMonths(12), s.endDate);
    s.timeFormat = pickerTimeFormat(shortTimeFormat);
    return s;
}

} // namespace zamo::programming
