/*
 * Holds the calendar's rules as plain calculations, apart from any widget: which date each grid
 * cell shows, how the caption is written, which days a watering touches, what a key does, and
 * where everything lies. layoutMonth fills the MonthGrid that the cell and date conversions then
 * read. The geometry part places the header and the grid's cells, and the cell part divides one
 * cell into the areas that partAt tests a point against.
 */
#include "overview/calendar/CalendarRules.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

#include <QtCore/qnamespace.h>

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace zamo::calendar {

// The remainder turns Sunday from 7 into 0 before 1 is added, giving 1; Monday becomes 2 and
// Saturday 7.
int firstWeekdayOf(const QLocale& locale)
{
    // Qt counts Monday 1 to Sunday 7; the model Sunday 1 to Saturday 7.
    return static_cast<int>(locale.firstDayOfWeek()) % 7 + 1;
}

zam::DateTime MonthGrid::cellDate(int index) const
{
    // Cells outside the month get the neighbouring months' dates: with an offset of 3, cell 0 is
    // three days before the 1st.
    return first.addDays(index - firstDayOffset);
}

bool MonthGrid::inMonth(int index) const
{
    return index >= firstDayOffset && index < firstDayOffset + daysInMonth;
}

bool MonthGrid::contains(zam::DateTime date) const
{
    return date.year() == first.year() && date.month() == first.month();
}

std::optional<int> MonthGrid::cellOf(zam::DateTime date) const
{
    if (!contains(date)) return std::nullopt;
    return cellOfDay(date.day());
}

MonthGrid layoutMonth(zam::DateTime displayed, int firstWeekday)
{
    MonthGrid grid;
    grid.first = zam::DateTime::fromParts(displayed.year(), displayed.month(), 1);
    grid.firstWeekday = std::clamp(firstWeekday, 1, 7);
    // Adding 7 keeps the remainder from going negative: a 1st on Sunday (1) in a week that starts
    // on Monday (2) gives (1 - 2 + 7) % 7 = 6 cells before it.
    grid.firstDayOffset = (grid.first.weekday() - grid.firstWeekday + 7) % 7;
    grid.daysInMonth = grid.first.date().daysInMonth();
    return grid;
}

QString monthYearPattern(const QLocale& names)
{
    // The long date's part from the month's name to the year, without the day: "MMMM d, yyyy" gives
    // "MMMM, yyyy", "d 'de' MMMM 'de' yyyy" gives "MMMM 'de' yyyy". A long date that has no such part
    // (the month after the year) is written as the month's name and the year.
    const QString longDate = names.dateFormat(QLocale::LongFormat);
    const qsizetype from = longDate.indexOf(QStringLiteral("MMMM"));
    const qsizetype to = longDate.lastIndexOf(u'y');
    // A missing year gives -1 for its position, so the second test catches that case as well as a
    // year before the month.
    if (from < 0 || to < from) return QStringLiteral("MMMM yyyy");
    QString pattern = longDate.mid(from, to - from + 1);
    // The day is matched only where no letter or quote touches it, which keeps the d of a quoted
    // 'de' in the pattern.
    static const QRegularExpression day(QStringLiteral("(?<![A-Za-z'])d{1,2}(?![A-Za-z'])\\.?"));
    static const QRegularExpression blankBeforeSign(QStringLiteral("\\s+(?=[,.])"));
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    // The order matters: removing the day from "MMMM d, yyyy" leaves "MMMM , yyyy", and only then
    // is there a blank before the comma to take out.
    pattern.remove(day).replace(blankBeforeSign, QString()).replace(blanks, QStringLiteral(" "));
    // A locale whose long date has a short year still gets all four digits in the caption.
    pattern.replace(QRegularExpression(QStringLiteral("y+$")), QStringLiteral("yyyy"));
    return pattern;
}

QString monthCaption(zam::DateTime date)
{
    const QLocale names = zam::Regional::namesLocale();
    return names.toString(date.date(), monthYearPattern(names));
}

DaySpan wateringDays(zam::DateTime start, qint64 durationSeconds)
{
    // Whole minutes count, with halves going to the even one: 90 seconds make 2 minutes, and so do
    // 150. A negative duration counts as zero.
    const qint64 minutes = std::max<qint64>(0, zam::roundHalfEven(static_cast<double>(durationSeconds) / 60.0));
    const zam::DateTime day = start.datePart();
    // The day the watering's end falls on; an end at midnight lies on the next day.
    const qint64 end = static_cast<qint64>(start.secondsOfDay()) + minutes * 60;
    // A start at 23:30 with 1800 seconds ends at 84600 + 1800 = 86400, so the span's last day is
    // the next one.
    return {day, day.addDays(end / 86400)};
}

namespace {
bool sameMonth(zam::DateTime a, zam::DateTime b)
{
    return a.year() == b.year() && a.month() == b.month();
}
} // namespace

// The target date is worked out first, and its month then decides the action: Right on 31 January
// gives 1 February and so ChangeMonth. Any time of day in the selection is dropped, and other keys
// return the same day with None.
KeyMove moveByKey(zam::DateTime selected, int key)
{
    const zam::DateTime day = selected.datePart();
    zam::DateTime to;
    switch (key) {
    case Qt::Key_Left: to = day.addDays(-1); break;
    case Qt::Key_Right: to = day.addDays(1); break;
    case Qt::Key_Up: to = day.addDays(-7); break;
    case Qt::Key_Down: to = day.addDays(7); break;
    case Qt::Key_PageUp: to = day.addMonths(-1); break;
    case Qt::Key_PageDown: to = day.addMonths(1); break;
    case Qt::Key_Home: to = zam::DateTime::fromParts(day.year(), day.month(), 1); break;
    case Qt::Key_End: to = zam::DateTime::fromParts(day.year(), day.month(), day.date().daysInMonth()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: return {KeyAction::Activate, day};
    default: return {KeyAction::None, day};
    }
    return {sameMonth(day, to) ? KeyAction::SelectDay : KeyAction::ChangeMonth, to};
}

namespace geometry {

// Minimums are applied first, then the width and the grid's height are cut down to whole steps.
// The button height stays out of the rounding, so it is added back unchanged.
QSize snappedSize(QSize requested, int buttonHeight)
{
    int width = std::max(requested.width(), kMinWidth);
    int height = std::max(requested.height(), buttonHeight + kMinGridHeight);
    width -= width % kWidthStep;
    int grid = height - buttonHeight;
    grid -= grid % kGridHeightStep;
    return {width, buttonHeight + grid};
}

QRect CalendarLayout::cellRect(int index, int buttonHeight) const
{
    const int row = index / kColumns;
    const int column = index % kColumns;
    return {column * cell.width(), buttonHeight + row * cell.height(), cell.width(), cell.height()};
}

CalendarLayout layoutCalendar(QSize size, int buttonHeight)
{
    CalendarLayout l;
    const int header = kNextWidth + kPreviousWidth + kCaptionWidth;
    // Centres the previous button, caption and next button as one block; they keep their fixed
    // widths whatever the calendar's size.
    const int x0 = (size.width() - header) / 2;
    const int x1 = x0 + kPreviousWidth;
    l.previous = QRect(x0, 0, kPreviousWidth, buttonHeight);
    l.captionBackground = QRect(x1, 0, kCaptionWidth, kCaptionBackgroundHeight);
    l.caption = QRect(x1, kCaptionTop, kCaptionWidth, kCaptionHeight);
    l.picker = QRect(x1, 0, kCaptionWidth, kCaptionBackgroundHeight);
    l.next = QRect(x1 + kCaptionWidth, 0, kNextWidth, buttonHeight);
    // Whole-number division gives all cells the same size, and pixels left over stay uncovered at
    // the right and bottom edges.
    l.cell = QSize(size.width() / kColumns, (size.height() - buttonHeight) / kRows);
    return l;
}

} // namespace geometry

namespace cell {

CellLayout layoutCell(QSize size)
{
    CellLayout l;
    const int w = std::max(size.width(), kMinWidth);
    const int h = std::max(size.height(), kMinHeight);
    l.size = QSize(w, h);
    l.dayOfWeek = QRect(0, 0, w - kDayNumberWidth, kLabelHeight);
    l.dayDate = QRect(w - kDayNumberWidth, 0, kDayNumberWidth, kLabelHeight);
    l.separatorY = kLabelHeight;
    l.watering = QRect(120, 315, kIconSize, kIconSize);
    // Placed from the right edge, so it follows the cell's width, while the watering icon keeps
    // its distance from the left.
    l.alarm = QRect(w - 420, 315, kIconSize, kIconSize);
    l.note = QRect(w - (kNoteWidth + 100), h - (kNoteHeight + 100), kNoteWidth, kNoteHeight);
    l.nonWW = QRect(120, h - 400, kIconSize, kIconSize);
    // The frame sits just under the separator, 30 in from the left.
    l.focusFrame = QRect(30, l.separatorY + 45, w - 75, h - l.separatorY - 90);
    return l;
}

// Icons are tested before the labels and the background, and where two shown icons overlap the
// earlier test wins. A hidden icon is skipped, so a point on it falls through to whatever lies
// beneath.
Part partAt(const CellLayout& layout, QPoint twips, ShownIcons shown)
{
    if (shown.watering && layout.watering.contains(twips)) return Part::Watering;
    if (shown.alarm && layout.alarm.contains(twips)) return Part::Alarm;
    if (shown.nonWW && layout.nonWW.contains(twips)) return Part::NonWW;
    if (shown.note && layout.note.contains(twips)) return Part::Note;
    if (layout.dayOfWeek.contains(twips)) return Part::DayOfWeek;
    if (layout.dayDate.contains(twips)) return Part::DayDate;
    return Part::Background;
}

CellColours coloursOf(bool enabled, bool isToday)
{
    const QColor white(255, 255, 255);
    const QColor lightGrey(224, 224, 224);
    // A disabled cell returns here, so today's green is given to enabled cells only.
    if (!enabled) {
        return {lightGrey, QColor(192, 192, 192), lightGrey, lightGrey, QColor(128, 128, 128), QColor(128, 128, 128)};
    }
    return {white, QColor(0, 0, 255), white, isToday ? QColor(192, 255, 192) : white, QColor(0, 0, 0), QColor(0, 0, 0)};
}

QColor focusFrameColour()
{
    return {192, 0, 0};
}

QColor gridLineColour()
{
    return {176, 176, 176};
}

} // namespace cell

QColor calendarBackground()
{
    return {224, 224, 224};
}

} // namespace zamo::calendar
