// The set-up dialog as the user meets it: a fresh dialog over flags a prediction left, ticks through
// the tree, the day spinner, Cancel and the close box, OK and its clearing, the hourglass.
#include "CheckTreeClicks.h"
#include "VerificationFixture.h"

#include "overview/CheckTree.h"
#include "ui/ocxInputDevice.h"
#include "verification/frmVerifyList.h"

#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/modThing.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using zam::DateTime;

namespace {

class VerifyList : public vertest::VerificationFixture {
protected:
    // What the dialog is given: the fixture's texts, boxes, clock and driven modal seam, and the run's
    // verification manager.
    zamo::VerifyListPorts ports() { return {*texts, *boxes, clock.get(), manager.get(), modal}; }
    // One predicted event on every program and a simulated flow on everything.
    void predictSomething()
    {
        qint32 id = 1;
        for (const auto& c : *net.system->Controllers()) {
            c->setSimFlow(30);
            for (const auto& p : *c->Programs()) {
                if (!p->Events_prg()) p->setEvents_prg(std::make_shared<zam::Events>());
                const DateTime at = DateTime::fromParts(2024, 5, 15, 6, 0);
                p->Events_prg()->Add(id++, 1, 1, 1, p->LocalID(), at.datePart(), at, 600, 10);
            }
        }
        for (const auto& s : *net.system->Sites()) s->setSimFlow(50);
    }
    int eventsLeft() const
    {
        int n = 0;
        for (const auto& c : *net.system->Controllers())
            for (const auto& p : *c->Programs()) n += p->Events_prg() ? p->Events_prg()->count() : 0;
        return n;
    }
    static QString shownDays(QDialog& d) { return child<zamo::ocxInputDevice>(d, "txtNumberDays")->text(); }
    // The user's click on the node's box.
    static void tick(QDialog& d, const char* key, bool ticked)
    {
        ASSERT_TRUE(zamtest::userCheck(*child<zamo::CheckTree>(d, "tvwVerifyItems"), QString::fromLatin1(key), ticked))
            << key;
    }
    std::vector<int> waits;
};

} // namespace

TEST_F(VerifyList, freshDialog_showsEverythingTicked_today_midnight_oneDay_andIncludesAll)
{
    // The Overview's prediction left a controller and a site out.
    net.con(102)->setExclude(true);
    net.sit(20)->setExclude(true);
    bool checked = false;
    onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Verify"));
        auto* tree = child<zamo::CheckTree>(d, "tvwVerifyItems");
        EXPECT_EQ(tree->model()->rowCount(), 3);
        for (const char* key : {"SIT10", "SIT20", "SIT100000", "CON101", "CON102", "CON70001"})
            EXPECT_TRUE(tree->isChecked(QString::fromLatin1(key))) << key;
        EXPECT_FALSE(tree->indexOf(QStringLiteral("CON100")).isValid()); // a site interface is not listed
        EXPECT_EQ(child<QDateEdit>(d, "dtStartDate")->date(), QDate(2024, 5, 15));
        EXPECT_EQ(child<QTimeEdit>(d, "dtStartTime")->time(), QTime(0, 0, 0));
        EXPECT_EQ(shownDays(d), QStringLiteral("1"));
        for (const char* name : {"lblLabel0", "lblLabel1", "lblLabel2"}) child<QLabel>(d, name);
        EXPECT_FALSE(net.con(102)->Exclude());
        EXPECT_FALSE(net.sit(20)->Exclude());
        checked = true;
        child<QPushButton>(d, "cmdCancel")->click();
        return int(QDialog::Rejected);
    });
    zamo::frmVerifyList dialog(ports(), nullptr);
    dialog.ShowVerifyForm(net.system);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialog.Cancelled());
}

// The start time reads as every window writes a start time: hours and minutes in the program's time
// format, never seconds.
TEST_F(VerifyList, startTime_showsHoursAndMinutes_inTheProgramsTimeFormat)
{
    const struct {
        const char *system, *shown;
    } formats[] = {{"HH:mm:ss", "00:00"}, {"H:mm:ss", "0:00"}, {"h:mm:ss tt", "12:00 AM"}};
    for (const auto& f : formats) {
        zam::GetTimeFormatSetting(QString::fromLatin1(f.system));
        QString shown;
        onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
            shown = child<QTimeEdit>(d, "dtStartTime")->text();
            return int(QDialog::Rejected);
        });
        zamo::frmVerifyList dialog(ports(), nullptr);
        dialog.ShowVerifyForm(net.system);
        EXPECT_EQ(shown, QString::fromLatin1(f.shown)) << f.system;
    }
    zam::GetTimeFormatSetting();
}

TEST_F(VerifyList, cancelAndCloseBox_clearNothing_butKeepTheTicksFlags)
{
    predictSomething();
    const int before = eventsLeft();
    for (bool closeBox : {false, true}) {
        onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
            tick(d, "CON101", false); // the user's click
            if (closeBox)
                d.close();
            else
                child<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        zamo::frmVerifyList dialog(ports(), nullptr);
        dialog.setWait([this](int ms) { waits.push_back(ms); });
        dialog.ShowVerifyForm(net.system);
        EXPECT_TRUE(dialog.Cancelled()) << closeBox;
        EXPECT_EQ(eventsLeft(), before) << closeBox;
        EXPECT_EQ(net.con(101)->SimFlow(), 30);
        EXPECT_TRUE(net.con(101)->Exclude()) << closeBox; // the tick's flag stays written
    }
    EXPECT_TRUE(waits.empty());
}

TEST_F(VerifyList, ticksInTheTree_followTheRules_andWriteTheFlags)
{
    onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
        auto* tree = child<zamo::CheckTree>(d, "tvwVerifyItems");
        tick(d, "SIT10", false);
        EXPECT_FALSE(tree->isChecked(QStringLiteral("CON101")));
        EXPECT_FALSE(tree->isChecked(QStringLiteral("CON102")));
        EXPECT_TRUE(net.sit(10)->Exclude());
        tick(d, "CON102", true);
        EXPECT_TRUE(tree->isChecked(QStringLiteral("SIT10")));
        EXPECT_FALSE(tree->isChecked(QStringLiteral("CON101")));
        EXPECT_FALSE(net.sit(10)->Exclude());
        EXPECT_TRUE(net.con(101)->Exclude());
        EXPECT_FALSE(net.con(102)->Exclude());
        child<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    zamo::frmVerifyList dialog(ports(), nullptr);
    dialog.ShowVerifyForm(net.system);
}

TEST_F(VerifyList, daySpinner_keysWrapRound_andOkGivesTheStartAndDays_afterClearingEverything)
{
    predictSomething();
    net.con(102)->setExclude(true); // left out by an earlier prediction: cleared all the same
    onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
        auto* days = child<zamo::ocxInputDevice>(d, "txtNumberDays")->findChild<QLineEdit*>();
        if (!days) return int(QDialog::Rejected);
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Down);
        EXPECT_EQ(shownDays(d), QStringLiteral("31"));
        QTest::keyClick(days, Qt::Key_Up);
        EXPECT_EQ(shownDays(d), QStringLiteral("1"));
        QTest::keyClick(days, Qt::Key_Up);
        QTest::keyClick(days, Qt::Key_Up);
        EXPECT_EQ(shownDays(d), QStringLiteral("3"));
        child<QDateEdit>(d, "dtStartDate")->setDate(QDate(2024, 6, 2));
        child<QTimeEdit>(d, "dtStartTime")->setTime(QTime(6, 30, 0));
        child<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    zamo::frmVerifyList dialog(ports(), nullptr);
    dialog.setWait([this](int ms) {
        waits.push_back(ms);
        EXPECT_NE(QApplication::overrideCursor(), nullptr); // the hourglass while it waits
    });
    dialog.ShowVerifyForm(net.system);
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.StartDate(), DateTime::fromParts(2024, 6, 2, 6, 30));
    EXPECT_EQ(dialog.DaysToVerify(), 3);
    EXPECT_EQ(waits, std::vector<int>{250});
    EXPECT_EQ(eventsLeft(), 0);
    for (const auto& c : *net.system->Controllers()) EXPECT_EQ(c->SimFlow(), 0);
    for (const auto& s : *net.system->Sites()) EXPECT_EQ(s->SimFlow(), 0);
    // The hourglass of OK does not outlive the dialog.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A start day or time that does not exist, typed key by key: Qt's pickers mended it (30 February
// became the 29th, 13:00:00 PM 01:00:00 PM) and OK wiped the results for the mended period. Now OK
// refuses it with a box that quotes it, the picker shows what it held, the results stay, and the
// dialog stays open until the user chooses a start that exists.
TEST_F(VerifyList, impossibleStartDayOrTime_refusedAsTyped_resultsKept)
{
    // The program's times in 12 hours: the picker takes AM and PM.
    zam::GetTimeFormatSetting(QStringLiteral("h:mm:ss tt"));
    predictSomething();
    const int before = eventsLeft();
    const struct {
        const char* picker;
        const char* keys;
        const char* said;
    } cases[] = {
        {"dtStartDate", "2/30/2024", "cannot be the start date: the days of February 2024 run from 1 to 29."},
        {"dtStartDate", "13/1/2024", "cannot be the start date: the months run from 1 to 12."},
        {"dtStartTime", "13:00:00 PM",
         "cannot be used: the hours of a time of day run from 0 to 23, or from 1 to 12 with AM or PM."},
        {"dtStartTime", "6:60:00 AM", "cannot be used: the minutes after the colon run from 00 to 59."},
        // The picker shows no seconds (hours and minutes, as every start time): none are typed, and
        // the box quotes what was typed, not a time with seconds added ("13:00:00 AM").
        {"dtStartTime", "13:00 PM",
         "cannot be used: the hours of a time of day run from 0 to 23, or from 1 to 12 with AM or PM."},
        {"dtStartTime", "9:75 PM", "cannot be used: the minutes after the colon run from 00 to 59."},
    };
    onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keys);
            auto* picker = child<QDateTimeEdit>(d, c.picker);
            const QDateTime shown = picker->dateTime();
            QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(picker, &tabbedInto);
            QTest::keyClicks(picker, QString::fromLatin1(c.keys));
            boxes->expectBoxText(zamtest::BoxKind::Standard,
                                 QStringLiteral("\u201C%1\u201D %2").arg(QLatin1String(c.keys), QLatin1String(c.said)),
                                 zamo::MessageBoxes::Ok);
            child<QPushButton>(d, "cmdOK")->click();
            boxes->verify();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(picker->dateTime(), shown);
            EXPECT_EQ(eventsLeft(), before);
        }
        // A start that exists is taken as typed, and only then are the results cleared.
        auto* day = child<QDateTimeEdit>(d, "dtStartDate");
        QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(day, &tabbedInto);
        QTest::keyClicks(day, QStringLiteral("2/29/2024"));
        child<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    zamo::frmVerifyList dialog(ports(), nullptr);
    dialog.setWait([this](int ms) { waits.push_back(ms); });
    dialog.ShowVerifyForm(net.system);
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.StartDate(), DateTime::fromParts(2024, 2, 29, 0, 0));
    EXPECT_EQ(eventsLeft(), 0);
    EXPECT_EQ(waits, std::vector<int>{250});
    zam::GetTimeFormatSetting();
}

TEST_F(VerifyList, automaticRun_neverShowsTheDialog_butIncludesEverything)
{
    manager->setRunningAuto(true);
    net.con(101)->setExclude(true);
    zamo::frmVerifyList dialog(ports(), nullptr);
    dialog.ShowVerifyForm(net.system);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(net.con(101)->Exclude());
    EXPECT_TRUE(dialog.Cancelled());
}

TEST_F(VerifyList, screenshots_englishAndFrench)
{
    for (int language : {0, 1}) {
        useLanguage(language);
        screenshot = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        onShow(QStringLiteral("frmVerifyList"), [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), services.T(946));
            EXPECT_EQ(child<QPushButton>(d, "cmdCancel")->text(), services.T(125));
            child<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        zamo::frmVerifyList dialog(ports(), nullptr);
        dialog.ShowVerifyForm(net.system);
    }
}
