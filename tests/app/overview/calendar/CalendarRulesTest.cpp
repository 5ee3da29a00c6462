// The month calendar's arithmetic without widgets: the grid of a month for every weekday the 1st can
// fall on (Sunday-first and Monday-first weeks), leap Februaries, six-week months; the days a watering
// marks; keyboard moves across months; the calendar's and the day cell's geometry in twips; colours.
#include "overview/calendar/CalendarRules.h"

#include "zamplatform/Regional.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

using namespace zamo::calendar;
using zam::DateTime;

namespace {

// A plain aggregate, so the tables below can write dates as {2024, 2, 29}. It checks nothing
// itself; at() makes the DateTime when a case is run.
struct Ymd {
    int y, m, d;
    DateTime at() const { return DateTime::fromParts(y, m, d); }
};

// Dates are compared as ISO text so that a failure prints readable days. The time of day is
// dropped here, so where it matters the tests check timePart() separately.
std::string text(DateTime d)
{
    return d.date().toString(Qt::ISODate).toStdString();
}

// One month laid out for one first weekday. offset is the number of cells before the 1st, and
// cell0 and cell41 are the dates at the two ends of the grid. For March 2025 with Sunday first,
// offset 6 puts the 1st in cell 6 and the 31st in cell 6 + 30 = 36; 36 / 7 is row 5, so the month
// needs six weeks. Cell 0 is then 23 February and cell 41 is 5 April.
struct MonthCase {
    int year, month, firstWeekday;
    int offset, days;
    Ymd cell0, cell41;
    int weeks; // rows that hold a day of the month
};

// Expected values worked out apart from the code (a calendar of the years in question).
const MonthCase kMonths[] = {
    {2015, 2, kSunday, 0, 28, {2015, 2, 1}, {2015, 3, 14}, 4},    // 1st a Sunday: exactly four weeks
    {2024, 1, kSunday, 1, 31, {2023, 12, 31}, {2024, 2, 10}, 5},  // Monday
    {2024, 10, kSunday, 2, 31, {2024, 9, 29}, {2024, 11, 9}, 5},  // Tuesday
    {2025, 1, kSunday, 3, 31, {2024, 12, 29}, {2025, 2, 8}, 5},   // Wednesday, the grid starts a year back
    {2024, 2, kSunday, 4, 29, {2024, 1, 28}, {2024, 3, 9}, 5},    // Thursday, leap February
    {2024, 3, kSunday, 5, 31, {2024, 2, 25}, {2024, 4, 6}, 6},    // Friday, 31 days: six weeks
    {2025, 3, kSunday, 6, 31, {2025, 2, 23}, {2025, 4, 5}, 6},    // Saturday, 31 days: the 31st in cell 36
    {2025, 11, kSunday, 6, 30, {2025, 10, 26}, {2025, 12, 6}, 6}, // Saturday, 30 days
    {2100, 2, kSunday, 1, 28, {2100, 1, 31}, {2100, 3, 13}, 5},   // 2100 is no leap year
    {2000, 2, kSunday, 2, 29, {2000, 1, 30}, {2000, 3, 11}, 5},   // 2000 is one
    {2026, 12, kSunday, 2, 31, {2026, 11, 29}, {2027, 1, 9}, 5},  // the grid ends in the next year
    {2015, 2, kMonday, 6, 28, {2015, 1, 26}, {2015, 3, 8}, 5},
    {2024, 1, kMonday, 0, 31, {2024, 1, 1}, {2024, 2, 11}, 5},
    {2024, 10, kMonday, 1, 31, {2024, 9, 30}, {2024, 11, 10}, 5},
    {2025, 1, kMonday, 2, 31, {2024, 12, 30}, {2025, 2, 9}, 5},
    {2024, 2, kMonday, 3, 29, {2024, 1, 29}, {2024, 3, 10}, 5},
    {2024, 3, kMonday, 4, 31, {2024, 2, 26}, {2024, 4, 7}, 5},
    {2025, 3, kMonday, 5, 31, {2025, 2, 24}, {2025, 4, 6}, 6},
    {2025, 11, kMonday, 5, 30, {2025, 10, 27}, {2025, 12, 7}, 5},
    {2100, 2, kMonday, 0, 28, {2100, 2, 1}, {2100, 3, 14}, 4},
};

} // namespace

// Checks the layout twice over: the offset, the length and the corner dates against the table,
// then cell by cell against the dates the grid itself returns, so that a wrong inMonth() shows up
// even where the corners are right.
TEST(MonthGrid, everyFirstWeekday_placesTheMonthAndItsNeighbours)
{
    for (const MonthCase& c : kMonths) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " first weekday " +
                     std::to_string(c.firstWeekday));
        // Any day of the month and any time of day give the same grid.
        const MonthGrid g = layoutMonth(DateTime::fromParts(c.year, c.month, 17, 15, 30), c.firstWeekday);
        EXPECT_EQ(text(g.first), text(DateTime::fromParts(c.year, c.month, 1)));
        EXPECT_EQ(g.firstDayOffset, c.offset);
        EXPECT_EQ(g.daysInMonth, c.days);
        EXPECT_EQ(text(g.cellDate(0)), text(c.cell0.at()));
        EXPECT_EQ(text(g.cellDate(kCells - 1)), text(c.cell41.at()));
        // A round trip from day to cell and back. cellOfDay() takes the day counted from 1, and
        // the last day is used because it depends on both the offset and the month's length.
        EXPECT_EQ(text(g.cellDate(g.cellOfDay(c.days))), text(DateTime::fromParts(c.year, c.month, c.days)));

        int inMonth = 0;
        int rows = 0;
        for (int r = 0; r < kRows; ++r) {
            // Set by the first cell of the row that belongs to the month, so a row split between
            // two months still counts as one week.
            bool any = false;
            for (int col = 0; col < kColumns; ++col) {
                const int i = r * kColumns + col;
                const bool in = g.inMonth(i);
                // inMonth() has to agree with the date of the same cell. The flag is kept in a
                // variable because the two counts below use it too.
                EXPECT_EQ(in, g.cellDate(i).month() == c.month && g.cellDate(i).year() == c.year) << "cell " << i;
                // Column 0 is the week's first weekday.
                EXPECT_EQ((g.cellDate(i).weekday() - c.firstWeekday + 7) % 7, col) << "cell " << i;
                inMonth += in;
                any = any || in;
            }
            rows += any;
        }
        EXPECT_EQ(inMonth, c.days);
        // February 2015 with Sunday first fills exactly rows 0 to 3; the other two rows of the
        // grid hold March days and must not be counted.
        EXPECT_EQ(rows, c.weeks);
    }
}

// cellOf() is the way back from a date to its cell, and gives nullopt for a date outside the
// month, even when the grid shows that date as a neighbour's day.
TEST(MonthGrid, cellOf_findsDaysOfTheDisplayedMonthOnly)
{
    // No first weekday is passed, so this also pins the default: a Saturday landing in cell 6
    // means that the week starts on Sunday.
    const MonthGrid g = layoutMonth(DateTime::fromParts(2025, 3, 1)); // 1st a Saturday
    EXPECT_EQ(g.cellOf(DateTime::fromParts(2025, 3, 1)), 6);
    // One minute before midnight the date is still in the 31st's cell, 6 + 30 = 36: the time of
    // day must not push it into the next one.
    EXPECT_EQ(g.cellOf(DateTime::fromParts(2025, 3, 31, 23, 59)), 36);
    EXPECT_EQ(g.cellOf(DateTime::fromParts(2025, 2, 28)), std::nullopt); // shown in cell 5, but not this month's
    // 1 April is on the grid as well, in cell 37, right after the 31st.
    EXPECT_EQ(g.cellOf(DateTime::fromParts(2025, 4, 1)), std::nullopt);
    EXPECT_EQ(g.cellOf(DateTime::fromParts(2024, 3, 15)), std::nullopt); // same month, other year
}

TEST(MonthGrid, firstWeekdayOfLocale_sundayInTheUsMondayInFrance)
{
    // The locale is handed in directly, so this test neither reads nor changes the regional
    // settings shared by the program.
    EXPECT_EQ(firstWeekdayOf(QLocale(QLocale::English, QLocale::UnitedStates)), kSunday);
    EXPECT_EQ(firstWeekdayOf(QLocale(QLocale::French, QLocale::France)), kMonday);
}

// The month and its year as the language of the names writes them: English in the program's own
// form, the others without its comma ("décembre 2026", "diciembre de 2026").
TEST(MonthGrid, monthCaption_isTheLanguagesOwnMonthAndYear)
{
    // The region is a global setting that outlasts the test, which is why it is put back at the
    // end.
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Neither the day nor the hour may show in the caption.
    EXPECT_EQ(monthCaption(DateTime::fromParts(2024, 2, 29, 13, 0)).toStdString(), "February, 2024");
    const struct {
        QLocale::Language language;
        const char* caption;
    } cases[] = {{QLocale::English, "December, 2026"},
                 {QLocale::French, "décembre 2026"},
                 {QLocale::German, "Dezember 2026"},
                 {QLocale::Italian, "dicembre 2026"},
                 {QLocale::Spanish, "diciembre de 2026"}};
    for (const auto& c : cases) {
        // The region's own machine, and the program's language on a machine of another region.
        zam::Regional::setLocale(QLocale(c.language));
        EXPECT_EQ(monthCaption(DateTime::fromParts(2026, 12, 1)).toStdString(), c.caption);
        // Now the region stays American while the names' language changes. The caption must be the
        // same as before, which shows that its form, comma or "de" included, follows the language
        // of the names and not the region.
        zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        zam::Regional::setNamesLanguage(c.language);
        EXPECT_EQ(monthCaption(DateTime::fromParts(2026, 12, 1)).toStdString(), c.caption);
        // Cleared before the next round, whose first check sets just the locale and would
        // otherwise still get this round's language for its names.
        zam::Regional::setNamesLanguage(std::nullopt);
    }
    // Reached even after a failed comparison, because EXPECT_EQ does not leave the function; later
    // tests then start without the override.
    zam::Regional::setLocale(std::nullopt);
}

// The duration is rounded to whole minutes, halves to the even number, before it is added to the
// start, and an end at exactly midnight already counts as the next day. From 23:57:30, 150 s are
// 2.5 minutes, rounded to 2, and end at 23:59:30 on the same day; 210 s are 3.5 minutes, rounded
// to 4, and end at 00:01:30 on the next.
TEST(WateringDays, startAndDuration_markTheDaysTheWateringRunsOn)
{
    struct Case {
        // second belongs to the start's time of day; seconds, below, is the length of the
        // watering.
        int hour, minute, second;
        // Signed, so that a negative length can be tried; it is expected to mark the starting day
        // alone.
        qint64 seconds;
        int days;
        const char* why;
    } cases[] = {
        {23, 0, 0, 3600, 2, "ends at midnight: runs into the next day"},
        {23, 0, 0, 3599, 2, "59.98 minutes count as 60"},
        {23, 0, 0, 3569, 1, "59.48 minutes count as 59: ends 23:59"},
        {22, 0, 0, 3600, 1, "ends at 23:00"},
        {23, 58, 0, 90, 2, "90 s are 2 minutes: ends at midnight"},
        {23, 57, 30, 150, 1, "150 s are 2 minutes (half to even): ends 23:59:30"},
        {23, 57, 30, 210, 2, "210 s are 4 minutes (half to even): ends 00:01:30"},
        {23, 59, 59, 0, 1, "no duration"},
        {10, 0, 0, -600, 1, "a negative duration counts as none"},
        {20, 0, 0, 30 * 3600, 3, "30 hours from 20:00 run to 02:00 two days on"},
        {0, 0, 0, 24 * 3600, 2, "a whole day ends at the next midnight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting on 28 February of a leap year makes the longer cases cross the 29th: 30 hours
        // from 20:00 end at 02:00 on 1 March.
        const DateTime start = DateTime::fromParts(2024, 2, 28, c.hour, c.minute, c.second);
        const DaySpan span = wateringDays(start, c.seconds);
        EXPECT_EQ(text(span.first), "2024-02-28");
        // Both ends are counted, so a watering that stays within its day gives 1, and the one from
        // 28 February to 1 March gives 3.
        EXPECT_EQ(span.dayCount(), c.days);
        // text() above cannot see a time of day, so the two ends are checked here to be bare dates
        // at midnight.
        EXPECT_EQ(span.first.timePart().value(), 0.0);
        EXPECT_EQ(span.last.timePart().value(), 0.0);
    }
    // Into a leap day and out of the year.
    EXPECT_EQ(text(wateringDays(DateTime::fromParts(2024, 2, 28, 23, 0), 7200).last), "2024-02-29");
    // 23:30 plus 60 minutes is 00:30, which moves day, month and year at once.
    EXPECT_EQ(text(wateringDays(DateTime::fromParts(2025, 12, 31, 23, 30), 3600).last), "2026-01-01");
}

// Left and Right move by one day, Up and Down by seven, and the action becomes ChangeMonth as soon
// as the new date lies in another month. The page keys keep the day of the month but cut it to the
// length of the new one: 31 January 2024 goes to 29 February, 31 March 2023 back to 28 February.
// Return, Enter and keys without a meaning here leave the date as it is.
TEST(KeyMoves, arrowsPagesAndEnter_moveTheSelectionWithinAndAcrossMonths)
{
    struct Case {
        Ymd from;
        int key;
        KeyAction action;
        Ymd to;
    } cases[] = {
        {{2024, 1, 15}, Qt::Key_Right, KeyAction::SelectDay, {2024, 1, 16}},
        {{2024, 1, 15}, Qt::Key_Left, KeyAction::SelectDay, {2024, 1, 14}},
        {{2024, 1, 15}, Qt::Key_Down, KeyAction::SelectDay, {2024, 1, 22}},
        {{2024, 1, 15}, Qt::Key_Up, KeyAction::SelectDay, {2024, 1, 8}},
        {{2024, 1, 31}, Qt::Key_Right, KeyAction::ChangeMonth, {2024, 2, 1}},
        {{2024, 3, 1}, Qt::Key_Left, KeyAction::ChangeMonth, {2024, 2, 29}},
        {{2024, 1, 3}, Qt::Key_Up, KeyAction::ChangeMonth, {2023, 12, 27}},
        {{2024, 12, 28}, Qt::Key_Down, KeyAction::ChangeMonth, {2025, 1, 4}},
        {{2024, 1, 31}, Qt::Key_PageDown, KeyAction::ChangeMonth, {2024, 2, 29}},
        {{2023, 3, 31}, Qt::Key_PageUp, KeyAction::ChangeMonth, {2023, 2, 28}},
        {{2024, 12, 15}, Qt::Key_PageDown, KeyAction::ChangeMonth, {2025, 1, 15}},
        {{2024, 2, 10}, Qt::Key_Home, KeyAction::SelectDay, {2024, 2, 1}},
        {{2024, 2, 10}, Qt::Key_End, KeyAction::SelectDay, {2024, 2, 29}},
        {{2024, 2, 10}, Qt::Key_Return, KeyAction::Activate, {2024, 2, 10}},
        {{2024, 2, 10}, Qt::Key_Enter, KeyAction::Activate, {2024, 2, 10}},
        {{2024, 2, 10}, Qt::Key_A, KeyAction::None, {2024, 2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.from.at()) + " key " + std::to_string(c.key));
        // The move starts at 9:30 although the expected dates have no time, so that the check
        // below proves the time is dropped, for keys that move nothing too.
        const KeyMove m = moveByKey(DateTime::fromParts(c.from.y, c.from.m, c.from.d, 9, 30), c.key);
        EXPECT_EQ(m.action, c.action);
        EXPECT_EQ(text(m.date), text(c.to.at()));
        EXPECT_EQ(m.date.timePart().value(), 0.0);
    }
}

// The steps keep the cells whole: 105 is 7 columns of 15 and 90 is 6 rows of 15, so one step makes
// a cell 15 twips larger. The height is stepped after taking off the 495 of the header: 7000 - 495
// = 6505 holds 72 steps, 6480, and 6480 + 495 = 6975.
TEST(CalendarGeometry, snappedSize_minimumThenWholeStepsOf105And90)
{
    struct Case {
        QSize requested, expected;
    } cases[] = {
        {{8925, 6885}, {8925, 6885}}, {{9000, 7000}, {8925, 6975}},
        {{1000, 6929}, {8925, 6885}}, // below the minimum: 6930 cut to 495 + 6390
        {{8925, 6930}, {8925, 6885}}, {{10000, 8000}, {9975, 7965}},
        {{9030, 6975}, {9030, 6975}}, // already whole steps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::snappedSize(c.requested), c.expected) << c.requested.width() << "x" << c.requested.height();
    }
}

// The header is 495 + 4095 + 480 = 5070 wide and is centred in whole twips: (8925 - 5070) / 2
// gives 1927. What lies below it is shared out as 8925 / 7 = 1275 by (6885 - 495) / 6 = 1065.
TEST(CalendarGeometry, layoutCalendar_centresTheHeaderAndSplitsTheGrid)
{
    const geometry::CalendarLayout small = geometry::layoutCalendar({8925, 6885});
    EXPECT_EQ(small.cell, QSize(1275, 1065));
    EXPECT_EQ(small.previous, QRect(1927, 0, 495, 495));
    EXPECT_EQ(small.captionBackground, QRect(2422, 0, 4095, 495));
    // The caption's text box is lower than its background, leaving 60 above and 60 below: 60 + 375
    // + 60 = 495.
    EXPECT_EQ(small.caption, QRect(2422, 60, 4095, 375));
    EXPECT_EQ(small.picker, QRect(2422, 0, 4095, 495));
    EXPECT_EQ(small.next, QRect(6517, 0, 480, 495));
    EXPECT_EQ(small.cellRect(0), QRect(0, 495, 1275, 1065));
    // Cells are numbered row by row, so cell 8 is column 1 of row 1, and cell 41 is the last
    // column of the last row.
    EXPECT_EQ(small.cellRect(8), QRect(1275, 495 + 1065, 1275, 1065));
    EXPECT_EQ(small.cellRect(41), QRect(6 * 1275, 495 + 5 * 1065, 1275, 1065));

    // The size is snapped first, to 8925 by 6975, so the height divides evenly: 6480 / 6 = 1080.
    const geometry::CalendarLayout larger = geometry::layoutCalendar(geometry::snappedSize({9000, 7000}));
    EXPECT_EQ(larger.cell, QSize(1275, 1080));
    const geometry::CalendarLayout wide = geometry::layoutCalendar({9975, 7965});
    EXPECT_EQ(wide.cell, QSize(1425, 1245));
    EXPECT_EQ(wide.previous.x(), (9975 - 5070) / 2);
}

// Two sizes show which parts stay put and which follow the edges. The watering icon keeps its
// place, the alarm stays 420 from the right edge (1275 - 420 = 855, 1500 - 420 = 1080), and the
// lower icons start 400 above the bottom (990 - 400 = 590, 1200 - 400 = 800).
TEST(DayCellGeometry, partsAtTheMinimumAndLargerSizes)
{
    // The layout raises the size to its own minimum, so the parts below are measured in 1275 by
    // 990 and not in the size asked for.
    const cell::CellLayout small = cell::layoutCell({1000, 800}); // below the minimum
    EXPECT_EQ(small.size, QSize(1275, 990));
    // The weekday takes what the date's fixed 315 leaves: 1275 - 315 = 960.
    EXPECT_EQ(small.dayOfWeek, QRect(0, 0, 960, 225));
    EXPECT_EQ(small.dayDate, QRect(960, 0, 315, 225));
    EXPECT_EQ(small.separatorY, 225);
    EXPECT_EQ(small.watering, QRect(120, 315, 300, 300));
    EXPECT_EQ(small.alarm, QRect(855, 315, 300, 300));
    EXPECT_EQ(small.nonWW, QRect(120, 590, 300, 300));
    EXPECT_EQ(small.note, QRect(810, 590, 365, 300));
    EXPECT_EQ(small.focusFrame, QRect(30, 270, 1200, 675));

    const cell::CellLayout big = cell::layoutCell({1500, 1200});
    EXPECT_EQ(big.dayDate, QRect(1185, 0, 315, 225));
    EXPECT_EQ(big.alarm.topLeft(), QPoint(1080, 315));
    EXPECT_EQ(big.note.topLeft(), QPoint(1035, 800));
    EXPECT_EQ(big.nonWW.topLeft(), QPoint(120, 800));
    EXPECT_EQ(big.focusFrame, QRect(30, 270, 1425, 885));
}

// An icon that is not on show gives its place up to the background, while the weekday and the date
// are hit whatever icons are shown. At this height the upper icons' rectangles reach below y 590,
// where the lower ones begin, so the points are taken well outside that band.
TEST(DayCellGeometry, partAt_iconsOnShowWinOverTheBackground)
{
    const cell::CellLayout l = cell::layoutCell({1275, 990});
    const cell::ShownIcons all{true, true, true, true};
    // Value-initialised, which the withNone column relies on to mean that no icon is on show.
    const cell::ShownIcons none{};
    struct Case {
        QPoint at;
        cell::Part withAll, withNone;
    } cases[] = {
        {{200, 400}, cell::Part::Watering, cell::Part::Background},
        {{1000, 400}, cell::Part::Alarm, cell::Part::Background},
        {{200, 700}, cell::Part::NonWW, cell::Part::Background},
        {{1000, 700}, cell::Part::Note, cell::Part::Background},
        {{100, 100}, cell::Part::DayOfWeek, cell::Part::DayOfWeek},
        {{1100, 100}, cell::Part::DayDate, cell::Part::DayDate},
        {{600, 600}, cell::Part::Background, cell::Part::Background},
        {{600, 226}, cell::Part::Background, cell::Part::Background}, // just under the separator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell::partAt(l, c.at, all), c.withAll) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(cell::partAt(l, c.at, none), c.withNone) << c.at.x() << "," << c.at.y();
    }
}

// The first argument is whether the day is enabled, the second whether it is today. Being disabled
// takes precedence, so a disabled today loses its green weekday.
TEST(DayCellColours, enabledTodayAndDisabled)
{
    const cell::CellColours plain = cell::coloursOf(true, false);
    EXPECT_EQ(plain.background, QColor(255, 255, 255));
    EXPECT_EQ(plain.dayDateBack, QColor(0, 0, 255));
    EXPECT_EQ(plain.dayDateText, QColor(255, 255, 255));
    EXPECT_EQ(plain.dayOfWeekBack, QColor(255, 255, 255));
    EXPECT_EQ(plain.dayOfWeekText, QColor(0, 0, 0));
    EXPECT_EQ(plain.separator, QColor(0, 0, 0));
    // Today differs from a plain day in the background behind the weekday.
    EXPECT_EQ(cell::coloursOf(true, true).dayOfWeekBack, QColor(192, 255, 192));

    // Disabled looks the same whether or not the day is today.
    for (bool today : {false, true}) {
        const cell::CellColours grey = cell::coloursOf(false, today);
        EXPECT_EQ(grey.background, QColor(224, 224, 224));
        EXPECT_EQ(grey.dayDateBack, QColor(192, 192, 192));
        EXPECT_EQ(grey.dayDateText, QColor(224, 224, 224));
        EXPECT_EQ(grey.dayOfWeekBack, QColor(224, 224, 224));
        EXPECT_EQ(grey.dayOfWeekText, QColor(128, 128, 128));
        EXPECT_EQ(grey.separator, QColor(128, 128, 128));
    }
    // Takes no state, so the frame has one colour for enabled and disabled days alike.
    EXPECT_EQ(cell::focusFrameColour(), QColor(192, 0, 0));
}
