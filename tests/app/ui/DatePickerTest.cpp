// Typing a date or a time into a picker as it is written, separators included, in the region's order.
#include "ui/DatePicker.h"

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
