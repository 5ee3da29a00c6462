// Typing a date into a picker as it is written, separators included, in the region's order.
#include "ui/DatePicker.h"

#include "zamplatform/Regional.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Typed {
    QLocale::Language language;
    QLocale::Country country;
    const char* keys;
    QDate shown; // before the keys
    QDate expected;
};

// Each part's digits land in that part: with the separators after a part that took all its digits
// ("12/", "06/", "24.") and after one that could still take more ("1/", "5/"), without separators,
// and in the day-first order.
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
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(picker->date(), c.expected) << picker->text().toStdString();
    }
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace
