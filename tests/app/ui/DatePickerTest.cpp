// Typing a date or a time into a picker as it is written, separators included, in the region's order;
// and a day or a time that does not exist, refused as typed instead of moved to another one.
#include "ui/DatePicker.h"

#include "ScriptedBoxes.h"
#include "core/ResourceTexts.h"

#include "zamplatform/Regional.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

struct Typed {
    QLocale::Language language;
    QLocale::Country country;
    const char* keys;
    QDate shown; // before the keys
    QDate expected;
    bool clicked = false; // clicked into the first part, between its digits, instead of tabbed into
};

// Each part's digits land in that part: with the separators after a part that took all its digits
// ("12/", "06/", "24.") and after one that could still take more ("1/", "5/"), without separators,
// in the day-first order, after a click that put the cursor between a part's digits, and with a digit
// taken back with Backspace ("\b").
TEST(DatePicker, typedDate_separatorsIncluded_isTheDateTyped)
{
    const Typed cases[] = {
        {QLocale::English, QLocale::UnitedStates, "12/24/2025", {2025, 6, 10}, {2025, 12, 24}},
        {QLocale::English, QLocale::UnitedStates, "6/10/2026", {2025, 1, 5}, {2026, 6, 10}},
        {QLocale::English, QLocale::UnitedStates, "1/5/2026", {2025, 6, 10}, {2026, 1, 5}},
        {QLocale::English, QLocale::UnitedStates, "06/09/2027", {2025, 6, 10}, {2027, 6, 9}},
        {QLocale::English, QLocale::UnitedStates, "12242025", {2025, 6, 10}, {2025, 12, 24}},
        {QLocale::French, QLocale::France, "24/12/2025", {2025, 6, 10}, {2025, 12, 24}},
        {QLocale::French, QLocale::France, "01/01/2027", {2026, 12, 15}, {2027, 1, 1}},
        {QLocale::German, QLocale::Germany, "5.1.2026", {2025, 6, 10}, {2026, 1, 5}},
        {QLocale::French, QLocale::France, "01/01/2027", {2026, 12, 15}, {2027, 1, 1}, true},
        {QLocale::English, QLocale::UnitedStates, "12/24/2025", {2025, 10, 10}, {2025, 12, 24}, true},
        {QLocale::French, QLocale::France, "24/12/1998\b9", {2025, 6, 10}, {1999, 12, 24}}, // a digit taken back
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.keys);
        zam::Regional::setLocale(QLocale(c.language, c.country));
        QWidget window;
        auto* picker = new QDateEdit(&window);
        zamo::ui::regionalDatePicker(picker);
        picker->setDate(c.shown);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason); // tabbed into: the first part is chosen
        if (c.clicked) {
            auto* field = picker->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            // Clicked from the left edge on until the cursor stands after the first digit.
            for (int x = 1; x < field->width() && field->cursorPosition() != 1; ++x)
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x, field->height() / 2));
            ASSERT_EQ(field->cursorPosition(), 1) << "no click landed between the first part's digits";
            ASSERT_FALSE(field->hasSelectedText());
        }
        for (const QChar k : QString::fromLatin1(c.keys)) {
            if (k == u'\b')
                QTest::keyClick(picker, Qt::Key_Backspace);
            else
                QTest::keyClick(picker, k.toLatin1());
        }
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(picker->date(), c.expected) << picker->text().toStdString();
    }
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace

// The same rules in a time picker: "06:30 PM" typed whole, where the colon after a full hour used to
// send the minutes into the AM/PM part.
TEST(DatePicker, typedTime_separatorsIncluded_isTheTimeTyped)
{
    const struct {
        const char* format;
        const char* keys;
        QTime expected;
    } cases[] = {
        {"hh:mm AP", "06:30 PM", {18, 30}},
        {"hh:mm AP", "11:05 AM", {11, 5}},
        {"HH:mm", "18:45", {18, 45}},
        {"HH:mm", "7:05", {7, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QWidget window;
        auto* picker = new QTimeEdit(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setDisplayFormat(QString::fromLatin1(c.format));
        zamo::ui::typedByParts(picker);
        picker->setTime(QTime(10, 0));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(picker->time(), c.expected) << picker->text().toStdString();
    }
}

namespace {

// A picker given its refusals in a window of its own, with a box facade the test answers; the keys go
// to it as the user types them.
struct RefusingPicker {
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    QWidget window;
    QDateTimeEdit* picker = nullptr;
    QLineEdit* other = new QLineEdit(&window); // where the focus goes when the picker is left

    explicit RefusingPicker(QDateTimeEdit* p, zamo::DateRole role = zamo::DateRole::Start) : picker(p)
    {
        picker->setParent(&window);
        other->move(0, 60);
        zamo::ui::refuseImpossible(picker, boxes, *texts, role);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void type(const char* keys)
    {
        // Tabbed into afresh: the first part is chosen.
        other->setFocus(Qt::MouseFocusReason);
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, QString::fromLatin1(keys));
    }
    // The keys typed and Enter pressed: refused with a box that quotes them before `said`, or, with
    // nothing said, taken without a box.
    void enter(const char* keys, const char* said)
    {
        if (said)
            boxes.expectBoxText(zamtest::BoxKind::Standard,
                                QStringLiteral("\u201C%1\u201D %2").arg(QLatin1String(keys), QLatin1String(said)),
                                zamo::MessageBoxes::Ok);
        type(keys);
        QTest::keyClick(picker, Qt::Key_Return);
        boxes.verify();
    }
};

struct ImpossibleDate {
    QLocale::Language language;
    QLocale::Country country;
    const char* keys;
    const char* said; // what the box says after the quoted date, or nothing when the date is taken
    QDate taken;
};

} // namespace

// Dates that do not exist, typed key by key in the three regional orders: Qt's box had mended them
// on the way (29 February 2026 became the 28th, 31 April the 30th, month 13 January). Each is now
// refused with a box that quotes it as typed, and the picker shows the date it held before. The days
// that exist around them are taken as typed.
TEST(DatePicker, impossibleDates_inEachOrder_refusedAsTyped_thePickerKeepsItsDate)
{
    const QLocale::Language en = QLocale::English, fr = QLocale::French, sv = QLocale::Swedish;
    const QLocale::Country us = QLocale::UnitedStates, france = QLocale::France, sweden = QLocale::Sweden;
    const ImpossibleDate cases[] = {
        {en, us, "2/29/2026", "cannot be the start date: the days of February 2026 run from 1 to 28.", {}},
        {en, us, "4/31/2026", "cannot be the start date: the days of April 2026 run from 1 to 30.", {}},
        {en, us, "13/5/2026", "cannot be the start date: the months run from 1 to 12.", {}},
        {en, us, "2/30/2026", "cannot be the start date: the days of February 2026 run from 1 to 28.", {}},
        {en, us, "2/29/2024", nullptr, {2024, 2, 29}},
        {en, us, "4/30/2026", nullptr, {2026, 4, 30}},
        {fr, france, "29/02/2026", "cannot be the start date: the days of February 2026 run from 1 to 28.", {}},
        {fr, france, "31/04/2026", "cannot be the start date: the days of April 2026 run from 1 to 30.", {}},
        {fr, france, "15/13/2026", "cannot be the start date: the months run from 1 to 12.", {}},
        {fr, france, "00/05/2026", "cannot be the start date: the days of May 2026 run from 1 to 31.", {}},
        {fr, france, "31/12/2026", nullptr, {2026, 12, 31}},
        {sv, sweden, "2026-02-29", "cannot be the start date: the days of February 2026 run from 1 to 28.", {}},
        {sv, sweden, "2026-04-31", "cannot be the start date: the days of April 2026 run from 1 to 30.", {}},
        {sv, sweden, "2026-13-15", "cannot be the start date: the months run from 1 to 12.", {}},
        {sv, sweden, "2024-02-29", nullptr, {2024, 2, 29}},
    };
    zam::Regional::setNamesLanguage(QLocale::English);
    for (const ImpossibleDate& c : cases) {
        SCOPED_TRACE(c.keys);
        zam::Regional::setLocale(QLocale(c.language, c.country));
        RefusingPicker p(new QDateEdit);
        zamo::ui::regionalDatePicker(static_cast<QDateEdit*>(p.picker));
        const QDate before(2026, 1, 15);
        p.picker->setDate(before);
        p.enter(c.keys, c.said);
        EXPECT_EQ(p.picker->date(), c.said ? before : c.taken) << p.picker->text().toStdString();
        if (c.said) {
            EXPECT_EQ(p.boxes.shown().back().title, p.texts->text(792));
        }
    }
    zam::Regional::setNamesLanguage(std::nullopt);
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Leaving the picker reads the date as Enter does, and the end of a period says so in its box.
TEST(DatePicker, impossibleDate_readWhenThePickerIsLeft_andNamedAsTheEnd)
{
    RefusingPicker p(new QDateEdit, zamo::DateRole::End);
    zamo::ui::regionalDatePicker(static_cast<QDateEdit*>(p.picker));
    p.picker->setDate(QDate(2026, 3, 3));
    p.boxes.expectBoxText(zamtest::BoxKind::Standard,
                          QStringLiteral("\u201C"
                                         "9/31/2026\u201D cannot be the end date: the days of September 2026 run "
                                         "from 1 to 30."),
                          zamo::MessageBoxes::Ok);
    p.type("9/31/2026");
    p.other->setFocus(Qt::MouseFocusReason);
    p.boxes.verify();
    EXPECT_EQ(p.picker->date(), QDate(2026, 3, 3));
    // A date typed and taken by a command before the picker is left.
    p.type("9/30/2026");
    EXPECT_TRUE(zamo::ui::takeTyped(p.picker));
    EXPECT_EQ(p.picker->date(), QDate(2026, 9, 30));
    p.type("9/31/2026");
    p.boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("9/31/2026"), zamo::MessageBoxes::Ok);
    EXPECT_FALSE(zamo::ui::takeTyped(p.picker));
    EXPECT_EQ(p.picker->date(), QDate(2026, 9, 30));
    EXPECT_TRUE(zamo::ui::takeTyped(p.picker)); // nothing typed since
}

// Times that do not exist, typed key by key under the 24- and the 12-hour form: Qt's box made 25:00
// 02:00, 12:60 12:06, 9:75 09:07 and 13:00 PM 01:00 PM. Each is now refused with the box of the one
// reader of typed times of day, quoting what was typed, and the picker shows the time it held before.
TEST(DatePicker, impossibleTimes_inBothForms_refusedWithTheTimeReadersBox)
{
    const char* const hours =
        "cannot be used: the hours of a time of day run from 0 to 23, or from 1 to 12 with AM or PM.";
    const char* const minutes = "cannot be used: the minutes after the colon run from 00 to 59.";
    const struct {
        const char* format;
        const char* keys;
        const char* said; // nothing: taken
        QTime taken;
    } cases[] = {
        {"HH:mm", "25:00", hours, {}},
        {"HH:mm", "24:00", hours, {}},
        {"HH:mm", "12:60", minutes, {}},
        {"HH:mm", "9:75", minutes, {}},
        {"HH:mm", "23:59", nullptr, {23, 59}},
        {"HH:mm", "7:05", nullptr, {7, 5}},
        {"hh:mm AP", "13:00 PM", hours, {}},
        {"hh:mm AP", "00:30 AM", hours, {}},
        {"hh:mm AP", "12:60 PM", minutes, {}},
        {"hh:mm AP", "9:75 PM", minutes, {}},
        {"hh:mm AP", "12:00 AM", nullptr, {0, 0}},
        {"hh:mm AP", "06:30 PM", nullptr, {18, 30}},
        {"h:mm:ss AP", "6:30:60 PM", "cannot be used: the seconds run from 00 to 59.", {}},
        {"h:mm:ss AP", "6:30:15 PM", nullptr, {18, 30, 15}},
        // With seconds in the picker and none typed: the box quotes the keys (not "13:00:00 AM"), and
        // the PM typed is read even though Qt's box stood on the seconds when it came.
        {"h:mm:ss AP", "13:00 PM", hours, {}},
        {"h:mm:ss AP", "9:75 PM", minutes, {}},
        {"h:mm:ss AP", "6:30 PM", nullptr, {18, 30}},
        {"h:mm:ss AP", "11:15 AM", nullptr, {11, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.keys);
        RefusingPicker p(new QTimeEdit);
        p.picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        p.picker->setDisplayFormat(QString::fromLatin1(c.format));
        const QTime before(10, 0);
        p.picker->setTime(before);
        p.enter(c.keys, c.said);
        EXPECT_EQ(p.picker->time(), c.said ? before : c.taken) << p.picker->text().toStdString();
    }
}
