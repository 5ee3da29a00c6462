// The month calendar and its day cells through the real widgets, offscreen: laying months out,
// marks, the mouse on a cell's parts, the keyboard, month stepping, the date picker, the geometry in
// pixels, and screenshots in English and French (to $ZAMO_SCREENSHOT_DIR when it is set).
#include "overview/calendar/MonthCalendar.h"

#include "ui/Twips.h"

#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zamo;
using zam::DateTime;
using Part = zamo::calendar::cell::Part;

namespace {

std::string iso(DateTime d)
{
    return d.date().toString(Qt::ISODate).toStdString();
}

DateTime day(int y, int m, int d)
{
    return DateTime::fromParts(y, m, d);
}

// A calendar on a pinned clock (13 December 2026, 10:00) that writes down every event it raises, as
// "Name yyyy-mm-dd" (and the key list for NonWWDblClick).
class MonthCalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cal = std::make_unique<ocxMonthCalendar>(nullptr, QStringLiteral("axOverviewMonthDisplay"), clock);
        auto note = [this](const char* name) {
            return [this, name](DateTime d) { events.push_back(std::string(name) + " " + iso(d)); };
        };
        QObject::connect(cal.get(), &ocxMonthCalendar::WateringDblClick, note("WateringDblClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::AlarmDblClick, note("AlarmDblClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::NoteDblClick, note("NoteDblClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::DayClick, note("DayClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::DayDblClick, note("DayDblClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::DayRightClick, note("DayRightClick"));
        QObject::connect(cal.get(), &ocxMonthCalendar::CalendarChange, note("CalendarChange"));
        QObject::connect(cal.get(), &ocxMonthCalendar::NonWWDblClick, [this](DateTime d, const QString& keys) {
            events.push_back("NonWWDblClick " + iso(d) + " [" + keys.toStdString() + "]");
        });
    }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    ocxMonthDay* cellOf(DateTime d) const { return cal->axMonthDay(*cal->grid().cellOf(d)); }
    // The day cells whose mark (or key list) is on, as days of the month.
    std::vector<int> markedDays(Part part) const
    {
        std::vector<int> days;
        for (int i = 0; i < calendar::kCells; ++i) {
            const ocxMonthDay* c = cal->axMonthDay(i);
            const bool on = part == Part::Watering ? c->Watering()
                            : part == Part::Alarm  ? c->Alarm()
                            : part == Part::NonWW  ? c->NonWW()
                                                   : c->notE();
            if (on) days.push_back(c->DValue().day());
        }
        return days;
    }
    std::vector<int> focusedCells() const
    {
        std::vector<int> out;
        for (int i = 0; i < calendar::kCells; ++i) {
            if (cal->axMonthDay(i)->Focus()) out.push_back(i);
        }
        return out;
    }
    // A real double click on a point of a cell: press, release, double click, release.
    static void doubleClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w, button, {}, at);
        QTest::mouseDClick(w, button, {}, at);
        QTest::mouseRelease(w, button, {}, at);
    }

    std::shared_ptr<zam::FixedClock> clock =
        std::make_shared<zam::FixedClock>(DateTime::fromParts(2026, 12, 13, 10, 0));
    std::unique_ptr<ocxMonthCalendar> cal;
    std::vector<std::string> events;
};

} // namespace

TEST_F(MonthCalendarTest, creation_showsTodaysMonthUnmarkedWithTodaySelected)
{
    EXPECT_EQ(iso(cal->DValue()), "2026-12-13");
    EXPECT_EQ(iso(cal->ReferenceDate()), "2026-12-13");
    EXPECT_EQ(cal->caption().toStdString(), "December, 2026");
    EXPECT_EQ(cal->focusDayIndex(), 12);
    // December 2026 starts on a Tuesday: the 13th is in cell 2 + 12.
    EXPECT_EQ(focusedCells(), std::vector<int>{14});
    EXPECT_TRUE(markedDays(Part::Watering).empty());
    EXPECT_TRUE(markedDays(Part::Note).empty());
    const ocxMonthDay* today = cal->axMonthDay(14);
    EXPECT_EQ(today->colours().dayOfWeekBack, QColor(192, 255, 192));
    EXPECT_EQ(today->dayOfWeekText().toStdString(), "Sunday");
    EXPECT_EQ(today->dayDateText().toStdString(), "13");
    EXPECT_EQ(cal->axMonthDay(15)->colours().dayOfWeekBack, QColor(255, 255, 255));
    EXPECT_EQ(cal->findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->text().toStdString(), "<<");
    EXPECT_EQ(cal->findChild<QPushButton*>(QStringLiteral("cmdNext"))->text().toStdString(), ">>");
    EXPECT_NE(cal->findChild<ocxMonthDay*>(QStringLiteral("axMonthDay(41)")), nullptr);
    EXPECT_TRUE(cal->findChild<QDateEdit*>(QStringLiteral("dtpCalendarDate"))->isHidden());
    EXPECT_TRUE(events.empty());
}

TEST_F(MonthCalendarTest, setDValue_laysTheCellsOutForEveryWeekStart)
{
    struct Case {
        DateTime shown;
        int firstWeekday;
        int firstCell, lastCell;
    } cases[] = {
        {day(2015, 2, 10), calendar::kSunday, 0, 27}, // 1st a Sunday: cells 28-41 are March
        {day(2025, 3, 31), calendar::kSunday, 6, 36}, // 31 days from a Saturday: six weeks
        {day(2024, 2, 29), calendar::kSunday, 4, 32}, // leap February
        {day(2024, 2, 29), calendar::kMonday, 3, 31}, {day(2015, 2, 1), calendar::kMonday, 6, 33},
        {day(2024, 1, 1), calendar::kMonday, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(iso(c.shown) + " first weekday " + std::to_string(c.firstWeekday));
        cal->setFirstWeekday(c.firstWeekday);
        cal->setDValue(c.shown);
        for (int i = 0; i < calendar::kCells; ++i) {
            const ocxMonthDay* cell = cal->axMonthDay(i);
            const bool in = i >= c.firstCell && i <= c.lastCell;
            EXPECT_EQ(cell->Enabled(), in) << "cell " << i;
            EXPECT_EQ(iso(cell->DValue()), iso(c.shown.addDays(i - c.firstCell - (c.shown.day() - 1)))) << "cell " << i;
            if (!in) {
                EXPECT_EQ(cell->colours().background, QColor(224, 224, 224)) << "cell " << i;
                EXPECT_FALSE(cell->focusFrameShown()) << "cell " << i;
            }
        }
        EXPECT_EQ(focusedCells(), std::vector<int>{c.firstCell + c.shown.day() - 1});
        EXPECT_EQ(cal->axMonthDay(c.firstCell)->dayDateText().toStdString(), "1");
        // Column 0 carries the week's first weekday name.
        EXPECT_EQ(cal->axMonthDay(0)->DValue().weekday(), c.firstWeekday);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(MonthCalendarTest, setDValue_keepsTheDateClearsMarksAndKeysAndRaisesNothing)
{
    cal->setDValue(day(2026, 12, 1));
    cal->SetWatering(day(2026, 12, 5), DateTime::fromParts(2026, 12, 5, 6, 0), 600);
    cal->SetNonWW({day(2026, 12, 7)}, QStringLiteral("WAT4"));
    cal->AddNote(day(2026, 12, 9));
    cal->SetAlarm(DateTime::fromParts(2026, 12, 11, 0, 0), DateTime::fromTimeOfDay(3, 0));

    cal->setDValue(DateTime::fromParts(2026, 12, 20, 17, 45));
    EXPECT_EQ(cal->DValue(), day(2026, 12, 20));
    for (Part p : {Part::Watering, Part::Alarm, Part::NonWW, Part::Note}) EXPECT_TRUE(markedDays(p).empty());
    for (int i = 0; i < calendar::kCells; ++i) EXPECT_TRUE(cal->Tag(i).isEmpty());
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2026, 12, 20))});
    EXPECT_TRUE(events.empty());
}

TEST_F(MonthCalendarTest, marks_onlyDaysOfTheDisplayedMonth)
{
    cal->setDValue(day(2024, 3, 10));
    // 23:00 for an hour (or 3599 s, 60 minutes rounded) runs into the next day; 22:00 for an hour does not.
    cal->SetWatering(day(2024, 3, 4), DateTime::fromParts(2024, 3, 4, 23, 0), 3600);
    cal->SetWatering(day(2024, 3, 11), DateTime::fromParts(2024, 3, 11, 23, 0), 3599);
    cal->SetWatering(day(2024, 3, 20), DateTime::fromParts(2024, 3, 20, 22, 0), 3600);
    // The event date is not used: the start says the day.
    cal->SetWatering(day(2024, 3, 25), DateTime::fromParts(2024, 3, 27, 8, 0), 60);
    // Started on the last day of February, it marks the 1st only.
    cal->SetWatering(day(2024, 2, 29), DateTime::fromParts(2024, 2, 29, 23, 0), 7200);
    // Ends in April: the 31st only.
    cal->SetWatering(day(2024, 3, 31), DateTime::fromParts(2024, 3, 31, 23, 30), 3600);
    EXPECT_EQ(markedDays(Part::Watering), (std::vector<int>{1, 4, 5, 11, 12, 20, 27, 31}));

    cal->SetAlarm(day(2024, 3, 2), DateTime::fromTimeOfDay(8, 0));
    cal->SetAlarm(day(2024, 4, 2), DateTime::fromTimeOfDay(8, 0));
    cal->SetAlarm(day(2023, 3, 3), DateTime::fromTimeOfDay(8, 0));
    EXPECT_EQ(markedDays(Part::Alarm), std::vector<int>{2});

    cal->AddNote(day(2024, 3, 15));
    cal->AddNote(day(2024, 3, 16));
    cal->AddNote(day(2024, 4, 1)); // another month: nothing, not the 1st of March
    cal->DeleteNote(day(2024, 3, 16));
    EXPECT_EQ(markedDays(Part::Note), std::vector<int>{15});

    cal->SetNonWW({day(2024, 2, 29), day(2024, 3, 1), day(2024, 3, 2)}, QStringLiteral("WAT7"));
    cal->SetNonWW({day(2024, 3, 2), day(2024, 4, 1)}, QStringLiteral("WAT9"));
    cal->SetNonWW({day(2024, 3, 2)}, QStringLiteral("WAT7"));
    EXPECT_EQ(markedDays(Part::NonWW), (std::vector<int>{1, 2}));
    EXPECT_EQ(cal->keyListOf(day(2024, 3, 1)).toStdString(), "WAT7 ");
    EXPECT_EQ(cal->keyListOf(day(2024, 3, 2)).toStdString(), "WAT7 WAT9 WAT7 ");
    // The cell of 29 February (shown greyed before the 1st) keeps nothing.
    EXPECT_TRUE(cal->Tag(cal->grid().firstDayOffset - 1).isEmpty());

    // What shows: the icons of enabled cells; the greyed 1 April cell shows nothing.
    EXPECT_TRUE(cellOf(day(2024, 3, 2))->iconShown(Part::Alarm));
    EXPECT_TRUE(cellOf(day(2024, 3, 2))->iconShown(Part::NonWW));
    EXPECT_FALSE(cellOf(day(2024, 3, 2))->iconShown(Part::Watering));
}

TEST_F(MonthCalendarTest, nextAndPrevious_stepTheMonthKeepTheMarksAndRaiseCalendarChange)
{
    cal->setDValue(day(2024, 1, 31));
    cal->AddNote(day(2024, 1, 3));
    const int noteCell = *cal->grid().cellOf(day(2024, 1, 3));
    QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(iso(cal->DValue()), "2024-02-29");
    EXPECT_EQ(cal->caption().toStdString(), "February, 2024");
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2024, 2, 29))});
    EXPECT_EQ(events, std::vector<std::string>{"CalendarChange 2024-02-29"});
    // The marks stay on the cells until the owner assigns the date.
    EXPECT_TRUE(cal->axMonthDay(noteCell)->notE());
    cal->setDValue(cal->DValue());
    EXPECT_FALSE(cal->axMonthDay(noteCell)->notE());

    events.clear();
    QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("cmdPrevious")), Qt::LeftButton);
    QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("cmdPrevious")), Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<std::string>{"CalendarChange 2024-01-29", "CalendarChange 2023-12-29"}));
    EXPECT_EQ(cal->caption().toStdString(), "December, 2023");
}

TEST_F(MonthCalendarTest, cellClick_movesTheFrameAndTheDateWithoutLayingOut)
{
    cal->setDValue(day(2026, 12, 13));
    cal->AddNote(day(2026, 12, 20));
    cal->show();
    // The click gives the calendar the focus within its window; whether the window itself is the
    // active one is the window system's affair, so the window's focus widget is what is checked.
    cal->clearFocus();
    ASSERT_EQ(cal->focusWidget(), nullptr);
    ocxMonthDay* target = cellOf(day(2026, 12, 22));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->partRect(Part::DayDate).center());
    EXPECT_EQ(iso(cal->DValue()), "2026-12-22");
    EXPECT_EQ(cal->focusDayIndex(), 21);
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2026, 12, 22))});
    EXPECT_TRUE(cellOf(day(2026, 12, 20))->notE()); // nothing cleared
    EXPECT_EQ(events, std::vector<std::string>{"DayClick 2026-12-22"});
    EXPECT_EQ(cal->focusWidget(), cal.get());

    // A greyed cell of the next month takes no click.
    events.clear();
    ocxMonthDay* grey = cal->axMonthDay(41);
    QTest::mouseClick(grey, Qt::LeftButton);
    QTest::mouseClick(grey, Qt::RightButton);
    doubleClick(grey, grey->rect().center());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(grey->Focus());
    EXPECT_EQ(iso(cal->DValue()), "2026-12-22");
}

TEST_F(MonthCalendarTest, doubleClicks_onEachPartRaiseThatPartsEvent)
{
    cal->setDValue(day(2026, 12, 1));
    const DateTime d = day(2026, 12, 9);
    cal->SetWatering(d, DateTime::fromParts(2026, 12, 9, 6, 0), 900);
    cal->SetAlarm(d, DateTime::fromTimeOfDay(6, 0));
    cal->AddNote(d);
    cal->SetNonWW({d}, QStringLiteral("WAT3"));
    cal->SetNonWW({d}, QStringLiteral("WAT12"));
    cal->show();
    ocxMonthDay* c = cellOf(d);

    struct Case {
        Part part;
        const char* event;
    } cases[] = {
        {Part::Watering, "WateringDblClick 2026-12-09"}, {Part::Alarm, "AlarmDblClick 2026-12-09"},
        {Part::Note, "NoteDblClick 2026-12-09"},         {Part::NonWW, "NonWWDblClick 2026-12-09 [WAT3 WAT12 ]"},
        {Part::DayOfWeek, "DayDblClick 2026-12-09"},     {Part::DayDate, "DayDblClick 2026-12-09"},
        {Part::Background, "DayDblClick 2026-12-09"},
    };
    for (const Case& k : cases) {
        events.clear();
        const QPoint at =
            k.part == Part::Background ? QPoint(c->width() / 2, c->height() / 2) : c->partRect(k.part).center();
        doubleClick(c, at);
        // The first press and release are a click, as with any double click.
        EXPECT_EQ(events, (std::vector<std::string>{"DayClick 2026-12-09", k.event})) << k.event;
    }

    // A hidden icon's place is the background.
    cal->DeleteNote(d);
    events.clear();
    doubleClick(c, c->partRect(Part::Note).center());
    EXPECT_EQ(events.back(), "DayDblClick 2026-12-09");

    // The right button anywhere, also as the second press of a double click.
    events.clear();
    ocxMonthDay* other = cellOf(day(2026, 12, 17));
    QTest::mouseClick(other, Qt::RightButton, {}, other->partRect(Part::Watering).center());
    QTest::mouseDClick(other, Qt::RightButton);
    EXPECT_EQ(events, (std::vector<std::string>{"DayRightClick 2026-12-17", "DayRightClick 2026-12-17"}));
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2026, 12, 17))});
}

TEST_F(MonthCalendarTest, keyboard_movesTheDayStepsTheMonthAndActivates)
{
    cal->setDValue(day(2026, 12, 30));
    cal->show();
    cal->setFocus();
    QTest::keyClick(cal.get(), Qt::Key_Right);
    EXPECT_EQ(events.back(), "DayClick 2026-12-31");
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2026, 12, 31))});
    QTest::keyClick(cal.get(), Qt::Key_Return);
    EXPECT_EQ(events.back(), "DayDblClick 2026-12-31");
    // Across the month's end: the next month is laid out.
    QTest::keyClick(cal.get(), Qt::Key_Right);
    EXPECT_EQ(events.back(), "CalendarChange 2027-01-01");
    EXPECT_EQ(cal->caption().toStdString(), "January, 2027");
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2027, 1, 1))});
    QTest::keyClick(cal.get(), Qt::Key_Up);
    EXPECT_EQ(events.back(), "CalendarChange 2026-12-25");
    QTest::keyClick(cal.get(), Qt::Key_PageDown);
    EXPECT_EQ(events.back(), "CalendarChange 2027-01-25");
    QTest::keyClick(cal.get(), Qt::Key_PageUp);
    QTest::keyClick(cal.get(), Qt::Key_Down);
    EXPECT_EQ(events.back(), "CalendarChange 2027-01-01");
    QTest::keyClick(cal.get(), Qt::Key_End);
    EXPECT_EQ(events.back(), "DayClick 2027-01-31");
    EXPECT_EQ(iso(cal->DValue()), "2027-01-31");
    EXPECT_EQ(events.size(), 8u);
}

TEST_F(MonthCalendarTest, datePicker_opensOnTheCaptionAndTakesTheChosenDate)
{
    cal->setDValue(day(2026, 12, 13));
    cal->show();
    auto* picker = cal->findChild<QDateEdit*>(QStringLiteral("dtpCalendarDate"));
    QLabel* background = cal->findChild<QLabel*>(QStringLiteral("lblDateBackground"));
    // The drop-down calendar is made when the picker first opens, not with the month (a start builds
    // the Overview's month unseen).
    EXPECT_EQ(picker->findChild<QCalendarWidget*>(), nullptr);
    QTest::mouseClick(background, Qt::LeftButton);
    ASSERT_TRUE(cal->pickerShown());
    EXPECT_EQ(picker->date(), QDate(2026, 12, 13));
    EXPECT_EQ(picker->text().toStdString(), "December, 2026");
    EXPECT_EQ(cal->focusWidget(), picker);

    // Another window taking the focus is no choice: the picker stays open with its date.
    picker->setDate(QDate(2027, 2, 14));
    QFocusEvent windowLeft(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(picker, &windowLeft);
    EXPECT_TRUE(cal->pickerShown());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(picker->date(), QDate(2027, 2, 14));
    picker->setDate(QDate(2026, 12, 13));

    // Escape leaves everything as it was.
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(cal->pickerShown());
    EXPECT_TRUE(events.empty());

    QTest::mouseClick(background, Qt::LeftButton);
    picker->setDate(QDate(2027, 3, 5));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(cal->pickerShown());
    EXPECT_EQ(events, std::vector<std::string>{"CalendarChange 2027-03-05"});
    EXPECT_EQ(cal->caption().toStdString(), "March, 2027");
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2027, 3, 5))});

    // A choice in the same month is still a change.
    events.clear();
    QTest::mouseClick(background, Qt::LeftButton);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(events, std::vector<std::string>{"CalendarChange 2027-03-05"});

    // A day clicked in the drop-down calendar is taken as soon as the drop-down has closed.
    events.clear();
    QTest::mouseClick(background, Qt::LeftButton);
    emit picker->calendarWidget()->clicked(QDate(2027, 5, 9));
    QApplication::processEvents();
    EXPECT_FALSE(cal->pickerShown());
    EXPECT_EQ(events, std::vector<std::string>{"CalendarChange 2027-05-09"});
    EXPECT_EQ(cal->caption().toStdString(), "May, 2027");
    EXPECT_EQ(cal->focusWidget(), cal.get());

    // The focus moved elsewhere in the window (the user clicked away) takes the date shown.
    events.clear();
    QTest::mouseClick(background, Qt::LeftButton);
    picker->setDate(QDate(2027, 8, 2));
    QFocusEvent clickedAway(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(picker, &clickedAway);
    EXPECT_FALSE(cal->pickerShown());
    EXPECT_EQ(events, std::vector<std::string>{"CalendarChange 2027-08-02"});
}

TEST_F(MonthCalendarTest, resize_snapsTheGridAndCentresTheHeader)
{
    using namespace calendar::geometry;
    struct Case {
        int width, height;         // twips asked for
        int cellWidth, cellHeight; // twips the cells get
    } cases[] = {
        {8925, 6885, 1275, 1065}, {9000, 7000, 1275, 1080}, {6000, 5000, 1275, 1065}, {10000, 8000, 1425, 1245}};
    cal->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        cal->resize(std::max(ui::px(cal.get(), c.width), cal->minimumWidth()),
                    std::max(ui::px(cal.get(), c.height), cal->minimumHeight()));
        const QSize snapped =
            snappedSize({ui::twipsOf(cal.get(), cal->width()), ui::twipsOf(cal.get(), cal->height())});
        const CalendarLayout l = layoutCalendar(snapped);
        EXPECT_EQ(l.cell, QSize(c.cellWidth, c.cellHeight));
        EXPECT_EQ(cal->axMonthDay(0)->geometry(), ui::pxRect(cal.get(), 0, kButtonHeight, c.cellWidth, c.cellHeight));
        EXPECT_EQ(cal->axMonthDay(41)->geometry(),
                  ui::pxRect(cal.get(), 6 * c.cellWidth, kButtonHeight + 5 * c.cellHeight, c.cellWidth, c.cellHeight));
        EXPECT_EQ(cal->findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->pos(),
                  QPoint(ui::px(cal.get(), l.previous.x()), 0));
        EXPECT_EQ(cal->findChild<QPushButton*>(QStringLiteral("cmdNext"))->pos(),
                  QPoint(ui::px(cal.get(), l.next.x()), 0));
        EXPECT_EQ(cal->findChild<QLabel*>(QStringLiteral("lblDisplayedDate"))->geometry(),
                  ui::pxRect(cal.get(), l.caption.x(), 60, kCaptionWidth, kCaptionHeight));
    }
    EXPECT_EQ(cal->minimumSize(), QSize(ui::px(cal.get(), 8925), ui::px(cal.get(), 495 + 6390)));
}

// Counts the enabled-state changes a widget is told of.
class EnabledChanges : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) ++count;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

TEST_F(MonthCalendarTest, resize_movesTheCellsAndRefillsNone)
{
    cal->setDValue(day(2026, 12, 13));
    cal->SetWatering(day(2026, 12, 5), day(2026, 12, 5), 600);
    cal->AddNote(day(2026, 12, 20));
    cal->show();
    ocxMonthDay* target = cellOf(day(2026, 12, 22));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->partRect(Part::DayDate).center());
    const std::vector<int> focused = focusedCells();
    EnabledChanges changes;
    for (int i = 0; i < calendar::kCells; ++i) cal->axMonthDay(i)->installEventFilter(&changes);
    events.clear();
    for (const QSize twips : {QSize(10000, 8000), QSize(8925, 6885), QSize(12000, 9000)}) {
        SCOPED_TRACE(std::to_string(twips.width()) + "x" + std::to_string(twips.height()));
        const QRect before = cal->axMonthDay(41)->geometry();
        cal->resize(std::max(ui::px(cal.get(), twips.width()), cal->minimumWidth()),
                    std::max(ui::px(cal.get(), twips.height()), cal->minimumHeight()));
        EXPECT_NE(cal->axMonthDay(41)->geometry(), before); // the cells did move
        // Nothing is greyed and ungreyed again: the cells of the other months stay greyed throughout.
        EXPECT_EQ(changes.count, 0);
        for (int i = 0; i < calendar::kCells; ++i)
            EXPECT_EQ(cal->axMonthDay(i)->isEnabled(), cal->grid().inMonth(i)) << "cell " << i;
        EXPECT_EQ(focusedCells(), focused);
        EXPECT_EQ(iso(cal->DValue()), "2026-12-22");
        EXPECT_EQ(markedDays(Part::Watering), std::vector<int>{5});
        EXPECT_EQ(markedDays(Part::Note), std::vector<int>{20});
        EXPECT_EQ(iso(cal->axMonthDay(0)->DValue()), "2026-11-29");
    }
    EXPECT_TRUE(events.empty());
}

TEST(ocxMonthDay, freshCell_showsTodayEveryIconAndTheFrame)
{
    auto clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 2, 29, 8, 0));
    ocxMonthDay cell(nullptr, QStringLiteral("cell"), clock);
    EXPECT_EQ(iso(cell.DValue()), "2024-02-29");
    EXPECT_EQ(cell.dayOfWeekText().toStdString(), "Thursday");
    EXPECT_EQ(cell.dayDateText().toStdString(), "29");
    for (Part p : {Part::Watering, Part::Alarm, Part::NonWW, Part::Note}) EXPECT_TRUE(cell.iconShown(p));
    EXPECT_TRUE(cell.Focus());
    EXPECT_TRUE(cell.focusFrameShown());
    EXPECT_EQ(cell.colours().dayOfWeekBack, QColor(192, 255, 192));
    EXPECT_EQ(cell.size(), QSize(ui::px(&cell, 1275), ui::px(&cell, 990)));
}

TEST(ocxMonthDay, enabledState_greysHidesAndDropsTheFocus)
{
    auto clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 2, 29, 8, 0));
    ocxMonthDay cell(nullptr, QStringLiteral("cell"), clock);
    cell.setAlarm(false);
    cell.setEnabled(false);
    for (Part p : {Part::Watering, Part::Alarm, Part::NonWW, Part::Note}) EXPECT_FALSE(cell.iconShown(p));
    EXPECT_FALSE(cell.Focus());
    EXPECT_FALSE(cell.focusFrameShown());
    // Today looks like any other greyed day.
    EXPECT_EQ(cell.colours().dayOfWeekBack, QColor(224, 224, 224));
    EXPECT_EQ(cell.colours().dayDateBack, QColor(192, 192, 192));

    // A mark set on a disabled cell shows at once; the next refresh hides it again.
    cell.setnotE(true);
    EXPECT_TRUE(cell.iconShown(Part::Note));
    cell.RefreshControl();
    EXPECT_FALSE(cell.iconShown(Part::Note));
    // So does the frame.
    cell.setFocus(true);
    EXPECT_TRUE(cell.focusFrameShown());
    cell.RefreshControl();
    EXPECT_FALSE(cell.Focus());

    // Enabled again: the marks still set show, the frame does not, the number is white on blue.
    cell.setEnabled(true);
    EXPECT_TRUE(cell.iconShown(Part::Watering));
    EXPECT_FALSE(cell.iconShown(Part::Alarm));
    EXPECT_TRUE(cell.iconShown(Part::Note));
    EXPECT_FALSE(cell.focusFrameShown());
    EXPECT_EQ(cell.colours().dayDateBack, QColor(0, 0, 255));
    EXPECT_EQ(cell.colours().dayDateText, QColor(255, 255, 255));
    EXPECT_EQ(cell.colours().dayOfWeekBack, QColor(192, 255, 192));
}

TEST(ocxMonthDay, dateTimeAndSize_keepTheDateAndTheMinimum)
{
    ocxMonthDay cell;
    cell.setDValue(DateTime::fromParts(2025, 7, 4, 18, 30, 15));
    EXPECT_EQ(cell.DValue(), DateTime::fromParts(2025, 7, 4));
    cell.setReferenceDate(DateTime::fromParts(2025, 7, 1, 9, 0));
    EXPECT_EQ(cell.ReferenceDate(), DateTime::fromParts(2025, 7, 1));
    cell.setLanguageSetting(1);
    cell.RefreshControl();
    EXPECT_EQ(cell.dayOfWeekText().toStdString(), "Vendredi");
    cell.resize(ui::px(&cell, 1000), ui::px(&cell, 800));
    EXPECT_EQ(cell.size(), QSize(ui::px(&cell, 1275), ui::px(&cell, 990)));
    // The parts at the minimum size, in pixels.
    EXPECT_EQ(cell.partRect(Part::Alarm), ui::pxRect(&cell, 855, 315, 300, 300));
    EXPECT_EQ(cell.partRect(Part::Note), ui::pxRect(&cell, 810, 590, 365, 300));
    EXPECT_EQ(cell.partRect(Part::NonWW), ui::pxRect(&cell, 120, 590, 300, 300));
}

namespace {

// The calendar with a few marks of every kind, laid out for a user: in English (Sunday first) and in
// French (Monday first, as a French user's calendar would be).
void lookAt(int language, const QLocale& locale, int firstWeekday, const QString& name)
{
    zam::Regional::setLocale(locale);
    auto clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2026, 9, 16, 10, 0));
    ocxMonthCalendar cal(nullptr, QStringLiteral("axOverviewMonthDisplay"), clock);
    cal.setLanguageSetting(language);
    cal.setFirstWeekday(firstWeekday);
    cal.resize(ui::px(&cal, 10000), ui::px(&cal, 8000));
    cal.setDValue(DateTime::fromParts(2026, 9, 22));
    for (int d : {1, 3, 8, 10, 15, 17, 22, 24, 29}) {
        cal.SetWatering(day(2026, 9, d), DateTime::fromParts(2026, 9, d, d == 24 ? 23 : 5, 0), 5400);
    }
    cal.SetAlarm(day(2026, 9, 9), DateTime::fromTimeOfDay(4, 0));
    cal.AddNote(day(2026, 9, 14));
    cal.AddNote(day(2026, 9, 30));
    cal.SetNonWW({day(2026, 9, 19), day(2026, 9, 20)}, QStringLiteral("WAT1"));
    cal.show();
    QApplication::processEvents();

    QLabel* caption = cal.findChild<QLabel*>(QStringLiteral("lblDisplayedDate"));
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width()) << name.toStdString();
    const QImage shot = cal.grab().toImage();
    EXPECT_EQ(shot.size(), cal.size() * shot.devicePixelRatio());
    // The focus frame's dark red is on the picture, and so are the blue day numbers.
    const QRect frame = cal.axMonthDay(*cal.grid().cellOf(day(2026, 9, 22)))->geometry();
    const QRect frameTwips = cal.axMonthDay(0)->partsTwips().focusFrame;
    const QPoint frameCorner =
        frame.topLeft() + QPoint(ui::px(&cal, frameTwips.x()) + 1, ui::px(&cal, frameTwips.y()) + 1);
    EXPECT_EQ(QColor(shot.pixel(frameCorner)), QColor(192, 0, 0)) << name.toStdString();

    const QString folder = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        // And at the smallest size, where the weekday names are tightest, with the date picker open.
        cal.resize(cal.minimumSize());
        QApplication::processEvents();
        cal.grab().save(QDir(folder).filePath(name + QStringLiteral("-smallest.png")));
        QTest::mouseClick(cal.findChild<QLabel*>(QStringLiteral("lblDateBackground")), Qt::LeftButton);
        QApplication::processEvents();
        cal.grab(QRect(0, 0, cal.width(), cal.height() / 3))
            .save(QDir(folder).filePath(name + QStringLiteral("-picker.png")));
    }
    zam::Regional::setLocale(std::nullopt);
}

} // namespace

TEST(MonthCalendarLook, markedMonth_inEnglishAndFrench)
{
    lookAt(0, QLocale(QLocale::English, QLocale::UnitedStates), calendar::kSunday, QStringLiteral("month-calendar-en"));
    lookAt(1, QLocale(QLocale::French, QLocale::France), calendar::kMonday, QStringLiteral("month-calendar-fr"));
}

TEST_F(MonthCalendarTest, disabledOwner_leavesTheCellsAsTheyAreAndTakesNoClicks)
{
    cal->setDValue(day(2026, 12, 13));
    cal->AddNote(day(2026, 12, 13));
    cal->show();
    cal->setEnabled(false);
    ocxMonthDay* selected = cellOf(day(2026, 12, 13));
    // The cells grey out only by their own state, not their owner's.
    EXPECT_TRUE(selected->Enabled());
    EXPECT_TRUE(selected->focusFrameShown());
    EXPECT_TRUE(selected->iconShown(Part::Note));
    EXPECT_EQ(selected->colours().background, QColor(255, 255, 255));
    QTest::mouseClick(cellOf(day(2026, 12, 20)), Qt::LeftButton);
    EXPECT_TRUE(events.empty());
    cal->setEnabled(true);
    EXPECT_EQ(focusedCells(), std::vector<int>{*cal->grid().cellOf(day(2026, 12, 13))});
    EXPECT_TRUE(selected->iconShown(Part::Note));
}
