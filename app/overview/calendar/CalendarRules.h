#pragma once

// The month calendar's arithmetic, without widgets: which date each of the 42 day cells shows, which
// cells belong to the displayed month, which days a watering marks, how the month steps, where the
// keyboard moves the selected day, and the geometry (in twips) and colours of the calendar and of its
// day cells. ocxMonthCalendar and ocxMonthDay only show what these say.

#include "zamplatform/DateTime.h"

#include <QColor>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace zamo::calendar {

constexpr int kColumns = 7;
constexpr int kRows = 6;
constexpr int kCells = kColumns * kRows;

// Weekdays as the model counts them (zam::DateTime::weekday): 1 Sunday to 7 Saturday.
constexpr int kSunday = 1;
constexpr int kMonday = 2;

// The weekday a locale starts its weeks on, in the model's count.
int firstWeekdayOf(const QLocale& locale);

// One month laid out on the grid of six weeks of seven days; column 0 is the week's first weekday
// (Sunday unless the calendar was told otherwise). Cell i lies in row i / 7, column i % 7.
struct MonthGrid {
    zam::DateTime first;    // the 1st of the displayed month, at midnight
    int firstDayOffset = 0; // grid index of the 1st (0 to 6)
    int daysInMonth = 0;
    int firstWeekday = kSunday;

    // The date of cell i (0 to 41): days before the 1st belong to the previous month, days after the
    // last to the next one.
    zam::DateTime cellDate(int index) const;
    // Whether cell i holds a day of the displayed month (the others are disabled).
    bool inMonth(int index) const;
    // The cell of day d (1 to daysInMonth) of the displayed month.
    int cellOfDay(int dayOfMonth) const { return firstDayOffset + dayOfMonth - 1; }
    // The cell of a date when it lies in the displayed month (same month and year), else none.
    std::optional<int> cellOf(zam::DateTime date) const;
    // Whether a date lies in the displayed month.
    bool contains(zam::DateTime date) const;
};

// The month of `displayed` on the grid, weeks starting on `firstWeekday` (1 Sunday .. 7 Saturday).
MonthGrid layoutMonth(zam::DateTime displayed, int firstWeekday = kSunday);

// The caption of a month: its full name and its four-digit year in the form the language of the
// names writes them in its region ("December, 2026"; "décembre 2026"; "diciembre de 2026").
QString monthCaption(zam::DateTime date);
// That form as a date pattern of Qt's, from the locale's long date ("MMMM, yyyy", "MMMM 'de' yyyy").
QString monthYearPattern(const QLocale& names);

// A run of whole days, first to last (both at midnight, first <= last).
struct DaySpan {
    zam::DateTime first;
    zam::DateTime last;
    qint64 dayCount() const { return zam::DateTime::dayDiff(first, last) + 1; }
    bool operator==(const DaySpan&) const = default;
};

// The days one watering marks: the day it starts on and every following day it runs into. The
// duration counts seconds and is taken in whole minutes (a half to the even minute, so 90 s and
// 150 s are 2 minutes; a negative one as none); a watering that ends exactly at midnight runs into
// the next day.
DaySpan wateringDays(zam::DateTime start, qint64 durationSeconds);

// What a key does to the selected day.
enum class KeyAction {
    None,        // not a key of the calendar
    SelectDay,   // the selection moves within the displayed month
    ChangeMonth, // the selection moves into another month, which is laid out
    Activate     // Enter: the selected day as if double-clicked
};
struct KeyMove {
    KeyAction action = KeyAction::None;
    zam::DateTime date; // the selected day afterwards
};
// Left and Right move one day, Up and Down one week, Page Up and Page Down one month (same day, or the
// last day of a shorter month), Home and End to the first and last day of the month; Return and Enter
// activate the selected day. `key` is a Qt::Key value.
KeyMove moveByKey(zam::DateTime selected, int key);

// The calendar's geometry in twips. The header row is as high as the "<<" button (B).
namespace geometry {
constexpr int kPreviousWidth = 495;
constexpr int kButtonHeight = 495; // B
constexpr int kNextWidth = 480;
constexpr int kCaptionWidth = 4095;
constexpr int kCaptionHeight = 375;
constexpr int kCaptionBackgroundHeight = 495;
constexpr int kCaptionTop = 60;
constexpr int kMinWidth = 8925;
constexpr int kMinGridHeight = 6435; // below the header row
constexpr int kWidthStep = 105;      // the width is a multiple of this
constexpr int kGridHeightStep = 90;  // the height below the header row is a multiple of this

// The size the calendar takes for a requested size: at least 8925 x (B + 6435), then the width
// cut to a multiple of 105 and the height below the header to a multiple of 90 (so the smallest is
// 8925 x (B + 6390)).
QSize snappedSize(QSize requested, int buttonHeight = kButtonHeight);

struct CalendarLayout {
    QRect previous;          // cmdPrevious
    QRect next;              // cmdNext
    QRect caption;           // lblDisplayedDate
    QRect captionBackground; // lblDateBackground, where a click opens the date picker
    QRect picker;            // dtpCalendarDate
    QSize cell;              // every day cell
    // The cell i's rectangle.
    QRect cellRect(int index, int buttonHeight = kButtonHeight) const;
};
// The header centred on the width, the grid below it: cells of (height - B) / 6 by width / 7.
CalendarLayout layoutCalendar(QSize size, int buttonHeight = kButtonHeight);
} // namespace geometry

// One day cell's parts, in twips, for a cell of a given size (at least 1275 x 990).
namespace cell {
constexpr int kMinWidth = 1275;
constexpr int kMinHeight = 990;
constexpr int kLabelHeight = 225;
constexpr int kDayNumberWidth = 315;
constexpr int kIconSize = 300;
constexpr int kNoteWidth = 365;
constexpr int kNoteHeight = 300;

// The parts a mouse action can land on; the separator line and the focus frame take none.
enum class Part { Background, DayOfWeek, DayDate, Watering, Alarm, NonWW, Note };

struct CellLayout {
    QSize size;      // the cell, after its minimum
    QRect dayOfWeek; // lblDayOfWeek
    QRect dayDate;   // lblDayDate
    int separatorY = 0;
    QRect watering;   // imgWatering
    QRect alarm;      // imgAlarm
    QRect note;       // imgNote
    QRect nonWW;      // imgNonWW
    QRect focusFrame; // shpFocusRect
};
CellLayout layoutCell(QSize size);

// Which part lies under a point of the cell (twips), given the icons on show; the topmost part wins
// (icons over labels over the background).
struct ShownIcons {
    bool watering = false;
    bool alarm = false;
    bool nonWW = false;
    bool note = false;
};
Part partAt(const CellLayout& layout, QPoint twips, ShownIcons shown);

struct CellColours {
    QColor background;
    QColor dayDateBack;
    QColor dayDateText;
    QColor dayOfWeekBack;
    QColor dayOfWeekText;
    QColor separator;
};
// The colours of a cell: enabled or not, and whether its date is today.
CellColours coloursOf(bool enabled, bool isToday);
// The focus frame's outline colour.
QColor focusFrameColour();
// The hairline between neighbouring cells.
QColor gridLineColour();
} // namespace cell

// The calendar's background around the cells.
QColor calendarBackground();

} // namespace zamo::calendar
