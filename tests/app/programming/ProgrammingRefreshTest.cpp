// The Programming screen shows what the user did, where it happened, through its real widgets: a
// click that commits a renamed device lands on the tab the user saw, stations added leave the station
// shown that the user worked on.

#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "home/HomeScreen.h"
#include "programming/device/HardwarePanel.h"
#include "programming/scheduling/NonWaterPanel.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using zamtest::child;
using zamtest::ProgramWindow;
namespace op = zamo::op;

namespace {

QString selectedTabKey(QTabBar* tabs)
{
    return tabs->currentIndex() < 0 ? QString() : tabs->tabData(tabs->currentIndex()).toString();
}

QString visiblePanel(ProgramWindow& w)
{
    for (QWidget* panel :
         {static_cast<QWidget*>(w.screen->nonWaterPanel()), static_cast<QWidget*>(w.screen->hardwarePanel()),
          static_cast<QWidget*>(w.screen->schedulingPanel())})
        if (panel->isVisible()) return panel->objectName();
    return {};
}

void activate(ProgramWindow& w)
{
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
}

} // namespace

// The name typed in the Hardware tab is stored as the focus leaves it for a tab; the click lands on
// the tab the user saw, however the new name moves the tabs, and the strip then shows the name.
TEST(ProgrammingRefresh, nameChanged_thenAClickOnATab_opensTheTabClicked)
{
    struct Case {
        const char* name;
        const char* clicked;
    };
    const Case cases[] = {{"Lawn by the old oak tree near the gate", "C"},
                          {"L", "C"},
                          {"Lawn by the old oak tree near the gate", "Y"},
                          {"Lawn by the old oak tree near the gate", "H"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.clicked);
        ProgramWindow w;
        activate(w);
        w.go(zamo::Level::Controller, 102);
        w.window->operations().run(op::ShowHardwareTab);
        QTabBar* tabs = w.screen->tabs();
        int clicked = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabData(i).toString() == QLatin1String(c.clicked)) clicked = i;
        ASSERT_GE(clicked, 0);
        // Where the user sees the tab, before the name is stored.
        const QPoint at = tabs->tabRect(clicked).center();
        auto* name = child<QLineEdit>(w.screen->page(), "txtDeviceContName");
        name->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(name->hasFocus());
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.name));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(w.net.con(102)->ControllerName(), QString::fromLatin1(c.name));
        EXPECT_EQ(selectedTabKey(tabs), QString::fromLatin1(c.clicked));
        EXPECT_EQ(w.mgr().selectedTabKey(), QString::fromLatin1(c.clicked));
        const QString panel = QLatin1String(c.clicked) == QLatin1String("C") ? QStringLiteral("fraDeviceConfiguration")
                              : QLatin1String(c.clicked) == QLatin1String("Y")
                                  ? QStringLiteral("fraSummaryConfiguration")
                                  : QStringLiteral("fraHardwareConfiguration");
        EXPECT_EQ(visiblePanel(w), panel);
        EXPECT_TRUE(tabs->tabText(0).contains(QString::fromLatin1(c.name))) << tabs->tabText(0).toStdString();
        EXPECT_TRUE(w.screen->treeItem(QStringLiteral("C102"))->text(0).contains(QString::fromLatin1(c.name)));
    }
}

// Stations added to the controller shown: the panel shows the last station it held before, as the
// list selects it (not the first).
TEST(ProgrammingRefresh, addStations_showsTheLastStationHeldBefore)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102); // Lawn, a Vosk of 8
    w.window->operations().run(op::ShowHardwareTab);
    auto* list = child<QListWidget>(w.screen->page(), "lstStationList");
    list->setCurrentRow(4);
    QApplication::processEvents();
    w.drivers[QStringLiteral("frmProgEdit")] = [](QDialog& d) {
        child<QRadioButton>(&d, QStringLiteral("opnDevice2"))->setChecked(true);
        child<QPushButton>(&d, "cmdOK")->click();
    };
    w.drivers[QStringLiteral("frmStationEdit")] = [](QDialog& d) {
        auto* count = child<QComboBox>(&d, "cmbNumStations");
        count->setCurrentIndex(count->count() - 1); // 4 more
        child<QPushButton>(&d, "cmdOK")->click();
    };
    w.window->operations().run(op::AddDevice);
    QApplication::processEvents();
    ASSERT_EQ(w.net.con(102)->Stations()->count(), 12);
    EXPECT_EQ(list->count(), 12);
    EXPECT_EQ(list->currentRow(), 7);
    EXPECT_EQ(w.screen->controller().stationRow(), 7);
    EXPECT_TRUE(child<QLabel>(w.screen->page(), "lblStationNumber")->text().endsWith(QStringLiteral("08")))
        << child<QLabel>(w.screen->page(), "lblStationNumber")->text().toStdString();
    EXPECT_EQ(child<QLineEdit>(w.screen->page(), "txtStationName")->text(),
              w.net.con(102)->Stations()->Item(8)->StationName());
}

// A window that takes the screen over before the first visit (the synchronization of the whole
// system, the settings) takes a picture of the window first, which lays out the hidden pages at
// whatever size they have: the first visit still shows the tree at its width, as it does without.
TEST(ProgrammingRefresh, firstVisitAfterAWindowTookTheScreenOver_showsTheTreeAtItsWidth)
{
    int usualTree = -1;
    int usualSplitter = -1;
    for (const bool takenOver : {false, true}) {
        SCOPED_TRACE(takenOver ? "after a window took the screen over" : "first visit");
        ProgramWindow w;
        if (takenOver)
            w.window->runOverScreen([&] {
                QDialog d(w.window.get());
                d.show();
                QApplication::processEvents();
                d.hide();
            });
        w.go(zamo::Level::Site, 10);
        QApplication::processEvents();
        EXPECT_EQ(w.screen->tree()->geometry().right() + 1, w.screen->splitter()->x());
        // At its width: its widest name shows whole.
        EXPECT_GE(w.screen->tree()->viewport()->width(),
                  static_cast<const QAbstractItemView*>(w.screen->tree())->sizeHintForColumn(0));
        if (!takenOver) {
            usualTree = w.screen->tree()->width();
            usualSplitter = w.screen->splitterLeft();
            continue;
        }
        EXPECT_EQ(w.screen->tree()->width(), usualTree);
        EXPECT_EQ(w.screen->splitterLeft(), usualSplitter);
    }
}

// A season adjust sent to the field from the tree's pop-up menu, with the Scheduling tab of that
// controller on show: the tab shows the new percentage, the run times and the end times it gives as
// soon as the menu is done, also when the command's own window did not take the screen over.
TEST(ProgrammingRefresh, seasonAdjustFromThePopup_theSchedulingTabShowsItsRunAndEndTimes)
{
    ProgramWindow w;
    const auto lawn = w.net.con(102);
    lawn->setSeasonAdjust(100);
    lawn->Programs()->Item(1)->RunTimes()->Item(1)->setRunTime(30);
    lawn->Programs()->Item(1)->StartTimes()->Item(1)->setStartTime(QStringLiteral("6:00 AM"));
    // The command as the synchronization runs it, once the user sent the new value: the controller's
    // value changed and the network marked for the save.
    w.window->operations().add(op::SyncControllerSeasonAdjust, [&](qint32 id) {
        w.calls << QStringLiteral("SyncControllerSeasonAdjust(%1)").arg(id);
        w.net.con(id)->setSeasonAdjust(50);
        zamo::markUnsaved(*w.services.system, w.services.notifier.get());
    });
    w.go(zamo::Level::Programs, 102);
    QWidget* page = w.screen->page();
    auto* runs = child<QTableWidget>(page, "mfgSummaryRunTimeTable");
    auto* starts = child<QTableWidget>(page, "mfgSummaryStartTimeTable");
    auto* season = child<zamo::ocxInputDevice>(page, "txtSummarySeasonAdjust");
    ASSERT_EQ(season->text(), QStringLiteral("100"));
    ASSERT_EQ(runs->item(0, 1)->text(), QStringLiteral("0:30"));
    const QString endBefore = starts->item(2, 1)->text();
    ASSERT_FALSE(endBefore.isEmpty());

    w.popupChoice = 6; // the controller pop-up's Season Adjust
    QTreeWidget* tree = w.screen->tree();
    const QPoint at = tree->visualItemRect(w.screen->treeItem(QStringLiteral("C102"))).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QApplication::processEvents();
    ASSERT_TRUE(w.calls.contains(QStringLiteral("SyncControllerSeasonAdjust(102)"))) << w.calls.join(' ').toStdString();
    EXPECT_EQ(season->text(), QStringLiteral("50"));
    EXPECT_EQ(runs->item(0, 1)->text(), QStringLiteral("0:15"));
    EXPECT_NE(starts->item(2, 1)->text(), endBefore);
    EXPECT_EQ(w.mgr().selectedTabKey(), QStringLiteral("Y"));
}

// ---- change told through the notifier -------------------------------------------------------------

namespace {

zamo::HomeScreen& homeOf(ProgramWindow& w)
{
    return *dynamic_cast<zamo::HomeScreen*>(w.window->screen(zamo::eHomeScreen));
}

QStringList homeListNames(ProgramWindow& w)
{
    QStringList names;
    for (const auto& row : homeOf(w).mgr().list().rows) names << row.text();
    return names;
}

} // namespace

// A name changed by another window of the program: the tree and the strip show it.
TEST(ProgrammingRefresh, nameChangedElsewhere_theTreeAndTheStripShowIt)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    ASSERT_EQ(w.screen->treeItem(QStringLiteral("C102"))->text(0), QStringLiteral(" (02) Lawn"));
    w.net.con(102)->setControllerName(QStringLiteral("Front lawn"));
    emit w.services.notifier->namesChanged();
    EXPECT_EQ(w.screen->treeItem(QStringLiteral("C102"))->text(0), QStringLiteral(" (02) Front lawn"));
    QStringList captions;
    for (int i = 0; i < w.screen->tabs()->count(); ++i) captions << w.screen->tabs()->tabText(i);
    EXPECT_TRUE(captions.join('|').contains(QStringLiteral("Front lawn"))) << captions.join('|').toStdString();
    EXPECT_EQ(w.mgr().selectedTabKey(), QStringLiteral("H"));
}

// A site renamed on the Hardware tab: the Programming tree shows it at once, Home's tree and list
// when the user goes back to them.
TEST(ProgrammingRefresh, siteRenamedOnTheHardwareTab_reachesTheTreeThenHome)
{
    ProgramWindow w;
    w.window->operations().run(op::GoToHome);
    ASSERT_TRUE(homeListNames(w).contains(QStringLiteral("(01) North")));
    w.go(zamo::Level::Site, 10);
    w.mgr().ShowHardwareTab();
    w.screen->hardware().commitField(zamo::programming::TextField::SiteName, QStringLiteral("Northfield"));
    EXPECT_EQ(w.screen->treeItem(QStringLiteral("L10"))->text(0), QStringLiteral(" (01) Northfield"));
    w.window->operations().run(op::GoToHome);
    ASSERT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_TRUE(homeListNames(w).contains(QStringLiteral("(01) Northfield")))
        << homeListNames(w).join('|').toStdString();
    EXPECT_EQ(homeOf(w).treeItem(QStringLiteral("TL10"))->text(0), QStringLiteral("(01) Northfield"));
}

// A hidden Home screen is left alone when the network changes: building its list would make the
// controllers of its site current, one after the other, under the Programming screen in front.
TEST(ProgrammingRefresh, changeWhileHomeIsHidden_homeLeavesTheCurrentControllerAlone)
{
    ProgramWindow w;
    w.window->operations().run(op::GoToHome);
    homeOf(w).tree()->setCurrentItem(homeOf(w).treeItem(QStringLiteral("TL10")));
    const QStringList before = homeListNames(w);
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(before.contains(QStringLiteral("(02) Lawn")));
    w.go(zamo::Level::Controller, 103);
    ASSERT_EQ(w.services.system->Controllers()->CurrentKey(), QStringLiteral("CON103"));
    w.net.con(102)->setControllerName(QStringLiteral("Front lawn"));
    emit w.services.notifier->devicesChanged({zamo::Level::Controller, 102});
    emit w.services.notifier->sensorsChanged(10);
    EXPECT_EQ(w.services.system->Controllers()->CurrentKey(), QStringLiteral("CON103"));
    EXPECT_EQ(homeListNames(w), before);
}

// A sensor set on the Hardware tab: the screen asks whether to send the site's settings, and the
// answer synchronizes that site.
TEST(ProgrammingRefresh, sensorSetOnTheHardwareTab_theScreenOffersToSendItsSite)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 2000000);
    ASSERT_TRUE(w.screen->hardware().HardwarePanelReady());
    ASSERT_FALSE(w.mgr().SensorSettingsChanged());
    w.screen->hardware().EditSensorType(2, zam::eFlowSensor);
    ASSERT_TRUE(w.mgr().SensorSettingsChanged());
    w.sensorAnswer = 1;
    w.calls.clear();
    w.mgr().AskSendSensorSettings();
    EXPECT_EQ(w.calls, (QStringList{"SensorQuestion", "SyncSiteFull(SIT100000)"}));
}

// A closed main window's screens stop listening with it: nothing of them is left connected.
TEST(ProgrammingRefresh, closedWindow_leavesNothingConnectedToTheNotifier)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    emit w.services.notifier->sensorsChanged(10);
    ASSERT_TRUE(w.mgr().SensorSettingsChanged());
    zamo::NetworkNotifier* notifier = w.services.notifier.get();
    w.services.window = nullptr;
    w.window.reset();
    EXPECT_FALSE(QObject::disconnect(notifier, nullptr, nullptr, nullptr));
    // Told after the close, nothing reaches a screen that is gone.
    emit notifier->namesChanged();
    emit notifier->devicesChanged({zamo::Level::Controller, 102});
    emit notifier->sensorsChanged(10);
}
