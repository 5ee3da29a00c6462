// The Programming screen inside the main window, through its real widgets, offscreen: the routes
// that open it, the tree and the tabs, the keyboard, the panels of the Hardware tab and the
// non-water windows with their dialog, and screenshots in English and French.

#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "home/HomeScreen.h"
#include "mainwindow/MenuMgr.h"
#include "programming/device/ControllerPresenter.h"
#include "programming/device/HardwarePanel.h"
#include "programming/scheduling/NonWaterPanel.h"
#include "programming/scheduling/SchedulePanel.h"
#include "programming/scheduling/frmAddNonWW.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/WrappedRows.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/Regional.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>
#include <functional>
#include <gtest/gtest.h>

using zamtest::child;
using zamtest::ProgramWindow;
namespace op = zamo::op;

namespace {

QStringList tabCaptions(QTabBar* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
}

void key(QWidget* target, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(target, &release);
}

QAction* toolbarButton(zamo::frmMain& w, const QString& key)
{
    for (QAction* a : w.toolbarWidget()->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

// What the screen shows: its state, the selected node, the tabs' keys with the selected one, and the
// visible panel.
struct Shown {
    zamo::ProgramState state;
    QString node;
    QString tabs;
    QString panel;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << "{" << s.state.ProgramDeviceID << "/" << zamo::levelNumber(s.state.ProgramLevel) << " "
              << s.node.toStdString() << " " << s.tabs.toStdString() << " " << s.panel.toStdString() << "}";
}

Shown shown(ProgramWindow& w)
{
    Shown s;
    s.state = w.screen->state();
    QTreeWidgetItem* current = w.screen->tree()->currentItem();
    s.node = current ? current->data(0, Qt::UserRole).toString() : QString();
    QTabBar* tabs = w.screen->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        const QString key = tabs->tabData(i).toString();
        s.tabs += i == tabs->currentIndex() ? QLatin1Char('[') + key + QLatin1Char(']') : key;
    }
    for (QWidget* panel :
         {static_cast<QWidget*>(w.screen->nonWaterPanel()), static_cast<QWidget*>(w.screen->hardwarePanel()),
          static_cast<QWidget*>(w.screen->schedulingPanel())})
        if (panel->isVisible()) s.panel = panel->objectName();
    return s;
}

const QString kNonWater = QStringLiteral("fraDeviceConfiguration");
const QString kHardware = QStringLiteral("fraHardwareConfiguration");
const QString kScheduling = QStringLiteral("fraSummaryConfiguration");

void mouse(QWidget* viewport, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void type(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

TEST(ProgrammingScreen, routes_commandsPopupsAndBack_endOnTheirDeviceAndTab)
{
    ProgramWindow w;
    auto* home = dynamic_cast<zamo::HomeScreen*>(w.window->screen(zamo::eHomeScreen));
    ASSERT_NE(home, nullptr);
    // Program with a site chosen on Home: its non-water windows.
    home->tree()->setCurrentItem(home->treeItem(QStringLiteral("TL20")));
    toolbarButton(*w.window, "Program")->trigger();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    EXPECT_EQ(shown(w), (Shown{{20, zamo::Level::Site}, "L20", "[L]H", kNonWater}));
    // Tools > Hardware: the device the Programming tree has selected, on Hardware.
    w.window->menuAction(zamo::mnuTools, 4)->trigger();
    EXPECT_EQ(shown(w), (Shown{{20, zamo::Level::Site}, "L20", "L[H]", kHardware}));
    // The controller pop-up's Program: its Scheduling tab.
    w.popupChoice = 0;
    w.window->menus().ShowControllerPopup(2000000);
    EXPECT_EQ(shown(w), (Shown{{2000000, zamo::Level::Controller}, "C2000000", "[Y]CH", kScheduling}));
    // The site pop-up's Configure Hardware.
    w.popupChoice = 19;
    w.window->menus().ShowSitePopup(10);
    EXPECT_EQ(shown(w), (Shown{{10, zamo::Level::Site}, "L10", "L[H]", kHardware}));
    // The controller pop-up's Configure Hardware on a site interface's place: its site.
    w.window->menus().ShowControllerPopup(100);
    EXPECT_EQ(shown(w), (Shown{{10, zamo::Level::Site}, "L10", "L[H]", kHardware}));
    w.popupChoice = -1;
    // Another screen and Back: the device shown before.
    w.go(zamo::Level::Controller, 203);
    EXPECT_EQ(shown(w), (Shown{{203, zamo::Level::Controller}, "C203", "YC[H]", kHardware}));
    toolbarButton(*w.window, "Overview")->trigger();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eOverviewScreen);
    toolbarButton(*w.window, "Back")->trigger();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    EXPECT_EQ(shown(w), (Shown{{203, zamo::Level::Controller}, "C203", "YC[H]", kHardware}));
    EXPECT_EQ(w.screen->SummaryEditKind(), zamo::SummaryEdit::None);
}

// A resize lays the tree out as it is: its column took the widest name's width when the tree was filled,
// and no row is measured again (a maximal network's tree is ten thousand rows, its sizing a fifth of a
// resize). The widest name, far below the rows in sight, is whole: on one line where the tree has the
// room, else wrapped within the tree's width, its row higher; nothing scrolls across the tree.
TEST(ProgrammingScreen, resize_measuresNoMoreRowsThanInSight_andTheWidestNameIsWhole)
{
    ProgramWindow w;
    for (int i = 0; i < 300; ++i) w.net.site(500 + i, 20 + i, QStringLiteral("Site %1").arg(i), zam::eHardwireComm);
    w.net.site(900, 400, QStringLiteral("The site with the longest name of all of them"), zam::eHardwireComm);
    w.go(zamo::Level::System, 1);
    QTreeWidget* tree = w.screen->tree();
    ASSERT_GT(tree->topLevelItemCount(), 300);
    const QModelIndex longest = tree->indexFromItem(w.screen->treeItem(QStringLiteral("L900")));
    ASSERT_TRUE(longest.isValid());
    ASSERT_FALSE(tree->viewport()->rect().intersects(tree->visualRect(longest)));
    // Every row measured as the tree lays it out.
    EXPECT_GE(tree->columnWidth(0), static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0));
    EXPECT_GE(tree->columnWidth(0), tree->sizeHintForIndex(longest).width());

    // The screen's own measure, counted.
    struct CountingDelegate : zamo::ui::WrappedRows {
        using WrappedRows::WrappedRows;
        mutable int measured = 0;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            ++measured;
            return WrappedRows::sizeHint(option, index);
        }
    };
    auto* counting = new CountingDelegate(tree);
    tree->setItemDelegate(counting);
    QApplication::processEvents();
    // The widest name on one line, where the tree has the room for it.
    w.window->resize(1300, 900);
    QApplication::processEvents();
    const int width = tree->columnWidth(0);
    const int oneLine = tree->visualRect(longest).height();
    ASSERT_LT(width, tree->viewport()->width());
    for (const QSize size : {QSize(1000, 700), QSize(1200, 800), QSize(900, 620), QSize(1300, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + 'x' + std::to_string(size.height()));
        counting->measured = 0;
        w.window->resize(size);
        QApplication::processEvents();
        const int inSight = tree->viewport()->height() / std::max(1, tree->visualRect(longest).height()) + 2;
        EXPECT_LE(counting->measured, inSight);
        EXPECT_EQ(tree->columnWidth(0), std::min(width, tree->viewport()->width()));
        EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
        if (tree->columnWidth(0) < width) {
            EXPECT_GT(tree->visualRect(longest).height(), oneLine);
        }
    }
}

// Back to the Programming screen after a change reads the network for the tree as the opening does: as long
// work, never on the window's thread; Back with nothing changed reads nothing.
TEST(ProgrammingScreen, backAfterAChange_readsTheTreeAsLongWork)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 203);
    ASSERT_EQ(w.longWork->titles.size(), 1);
    const auto backFromOverview = [&w] {
        toolbarButton(*w.window, "Overview")->trigger();
        ASSERT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eOverviewScreen);
        w.net.system->setSystemName(QStringLiteral("Hill Farm"));
        w.net.system->setsaveDirty(true);
        toolbarButton(*w.window, "Back")->trigger();
        ASSERT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    };
    backFromOverview();
    EXPECT_EQ(w.longWork->titles.size(), 2);
    EXPECT_EQ(shown(w), (Shown{{203, zamo::Level::Controller}, "C203", "YC[H]", kHardware}));
    EXPECT_EQ(w.screen->tree()->topLevelItem(0)->text(0), QStringLiteral("Hill Farm"));
    // Away and back with no change: the tree is as it was, nothing is read.
    toolbarButton(*w.window, "Overview")->trigger();
    toolbarButton(*w.window, "Back")->trigger();
    EXPECT_EQ(w.longWork->titles.size(), 2);
}

// Add on a controller's Hardware tab, stations chosen: the screen shows the controller with the last
// station it held before selected in its list.
TEST(ProgrammingScreen, addStations_showsTheControllerWithItsLastFormerStationSelected)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 103); // Beds, a Dax of six stations
    // Counters above every ID the network holds.
    for (int table : {zam::Programs_tt, zam::StartTimes_tt, zam::Stations_tt, zam::RunTimes_tt})
        w.net.system->setNextID(table, 5000 + 100 * table);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "YC[H]", kHardware}));
    // The box offers the stations (its last row, chosen at first); a Dax takes one module more.
    w.drivers["frmProgEdit"] = [](QDialog& d) { d.findChild<QAbstractButton*>("cmdOK")->click(); };
    w.drivers["frmStationEdit"] = [](QDialog& d) { d.findChild<QAbstractButton*>("cmdOK")->click(); };
    toolbarButton(*w.window, "Add")->trigger();
    EXPECT_EQ(w.net.con(103)->Stations()->count(), 9);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "YC[H]", kHardware}));
    EXPECT_EQ(w.screen->controller().stationRow(), 5);
    auto* list = w.screen->hardwarePanel()->findChild<QListWidget*>("lstStationList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->currentRow(), 5);
}

TEST(ProgrammingScreen, keyboard_arrowsInTheTreeClickNodes_tabStripArrowsSwitchPanels)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    QTreeWidget* tree = w.screen->tree();
    tree->setFocus();
    QApplication::processEvents();
    key(tree, Qt::Key_Down);
    EXPECT_EQ(shown(w), (Shown{{10, zamo::Level::Site}, "L10", "[L]H", kNonWater}));
    // F1 opens the page of the tab in front.
    EXPECT_EQ(w.window->helpTopic(), QStringLiteral("NonWaterWindows"));
    key(tree, Qt::Key_Down);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "[Y]CH", kScheduling}));
    EXPECT_EQ(w.window->helpTopic(), QStringLiteral("Scheduling"));
    // Left and Right on the strip: the next tab's panel.
    QTabBar* tabs = w.screen->tabs();
    tabs->setFocus();
    key(tabs, Qt::Key_Right);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "Y[C]H", kNonWater}));
    EXPECT_EQ(w.window->helpTopic(), QStringLiteral("NonWaterWindows"));
    key(tabs, Qt::Key_Right);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "YC[H]", kHardware}));
    EXPECT_EQ(w.window->helpTopic(), QStringLiteral("Hardware"));
    // A click on the node shown opens its first tab again.
    QTreeWidgetItem* item = w.screen->treeItem("C103");
    const QPoint at = tree->visualItemRect(item).center();
    mouse(tree->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, at);
    mouse(tree->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_EQ(shown(w), (Shown{{103, zamo::Level::Controller}, "C103", "[Y]CH", kScheduling}));
    // A mouse click on another node.
    item = w.screen->treeItem("S1");
    const QPoint system = tree->visualItemRect(item).center();
    mouse(tree->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, system);
    mouse(tree->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, system);
    EXPECT_EQ(shown(w), (Shown{{1, zamo::Level::System}, "S1", "[S]H", kNonWater}));
}

TEST(ProgrammingScreen, rightClickOnAnotherController_popupOnIt_thenBackOnTheShownDevice)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    QTreeWidget* tree = w.screen->tree();
    const QPoint at = tree->visualItemRect(w.screen->treeItem("C202")).center();
    mouse(tree->viewport(), QEvent::MouseButtonPress, Qt::RightButton, at);
    EXPECT_TRUE(w.calls.contains(QStringLiteral("popup(%1)").arg(zamo::ePopupController)));
    EXPECT_EQ(w.window->menus().PopupTargetID(), 202);
    EXPECT_EQ(w.services.system->Controllers()->CurrentKey(), "CON102");
    EXPECT_EQ(w.services.system->Sites()->CurrentKey(), "SIT10");
    EXPECT_EQ(shown(w), (Shown{{102, zamo::Level::Controller}, "C102", "YC[H]", kHardware}));
    // A blank area: the sort pop-up.
    w.calls.clear();
    mouse(tree->viewport(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, tree->viewport()->height() - 5));
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("popup(%1)").arg(zamo::ePopupSort)});
}

// Without a mouse: the Menu key and Shift+F10 open the pop-up of the tree's current node (the system's
// offers the wizard), beside the node, as the Home screen's lists do.
TEST(ProgrammingScreen, keyboard_menuKeyAndShiftF10_openTheCurrentNodesPopup)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    QTreeWidget* tree = w.screen->tree();
    tree->setFocus();
    std::vector<QPoint> places;
    w.window->menus().setPopupShower([&] {
        w.calls << QStringLiteral("popup(%1)").arg(w.window->menus().PopupKind());
        places.push_back(w.window->menus().popupPlace().value_or(QPoint(-1, -1)));
        return -1;
    });
    w.calls.clear();
    QTest::keyClick(tree, Qt::Key_Menu);
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("popup(%1)").arg(zamo::ePopupSystem)});
    EXPECT_TRUE(w.window->menus().popupSlot(zamo::kPopupWizardSlot).visible);
    const QRect row = tree->visualItemRect(w.screen->treeItem("S1"));
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0], tree->viewport()->mapToGlobal(row.bottomLeft()));
    EXPECT_FALSE(w.window->menus().popupPlace()); // a later right click opens at the pointer again
    key(tree, Qt::Key_Down);
    w.calls.clear();
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("popup(%1)").arg(zamo::ePopupSite)});
    EXPECT_EQ(w.window->menus().PopupTargetID(), 10);
}

TEST(ProgrammingScreen, typingIsCommitted_beforeACommand_andOnLeavingTheField)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    w.window->operations().run(op::ShowHardwareTab);
    auto* name = child<QLineEdit>(w.screen->page(), "txtDeviceSysName");
    name->setFocus();
    name->selectAll();
    type(name, "Hill Farm");
    EXPECT_EQ(w.services.system->SystemName(), "Green Valley"); // typing alone changes nothing
    toolbarButton(*w.window, "Home")->trigger();
    EXPECT_EQ(w.services.system->SystemName(), "Hill Farm");
    EXPECT_TRUE(w.services.system->saveDirty());
    // A menu command takes it too.
    w.go(zamo::Level::System, 1);
    w.window->operations().run(op::ShowHardwareTab);
    auto* proff = child<QLineEdit>(w.screen->page(), "txtDeviceProffName");
    proff->setFocus();
    type(proff, "Ann Lee");
    EXPECT_EQ(w.services.system->SpecialistName(), "");
    w.window->menuAction(zamo::mnuTools, 4)->trigger();
    EXPECT_EQ(w.services.system->SpecialistName(), "Ann Lee");

    w.go(zamo::Level::Site, 20);
    w.window->operations().run(op::ShowHardwareTab);
    auto* site = child<QLineEdit>(w.screen->page(), "txtDeviceLocName");
    site->setFocus();
    site->selectAll();
    type(site, "South Slope");
    // Leaving the field (for the tree) commits it, and the tree shows the new name.
    w.screen->tree()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.net.sit(20)->SiteName(), "South Slope");
    EXPECT_EQ(w.screen->treeItem("L20")->text(0), " (02) South Slope");
    EXPECT_EQ(tabCaptions(w.screen->tabs()).front(), "(02) South Slope - Non Water Windows");
    EXPECT_EQ(shown(w).tabs, "L[H]");

    // Enter in the flow entry commits the flow; the phone number only in the dial alphabet.
    auto* flow = child<zamo::MultiEntry>(w.screen->page(), "meLocationFlow");
    flow->setFocus();
    flow->selectAll();
    type(flow, "42");
    key(flow, Qt::Key_Return);
    EXPECT_EQ(w.net.sit(20)->WaterFlow(), 42);
    EXPECT_TRUE(w.services.verifyMgr->NeedToRunVer());
    // What is no whole flow from 0 to 9999 is refused with a box naming the range; 42 stays.
    for (const char* typed : {"2.5", "1e39", "inf", "-3.5", "10000", ""}) {
        SCOPED_TRACE(typed);
        w.boxes->expectBoxText(zamtest::BoxKind::Standard, "type a whole number from 0 to 9999",
                               zamo::MessageBoxes::Ok);
        flow->selectAll();
        type(flow, typed);
        if (QLatin1String(typed).isEmpty()) key(flow, Qt::Key_Delete);
        key(flow, Qt::Key_Return);
        w.boxes->verify();
        EXPECT_EQ(w.net.sit(20)->WaterFlow(), 42);
        EXPECT_EQ(flow->text(), "42");
    }
    auto* phone = child<QLineEdit>(w.screen->page(), "txtLocationPhoneNumber");
    EXPECT_TRUE(phone->isEnabled());
    phone->setFocus();
    phone->selectAll();
    type(phone, "555;ATH0");
    EXPECT_EQ(phone->text(), "555T0"); // what the modem may not dial is not even taken
    key(phone, Qt::Key_Return);
    EXPECT_EQ(w.net.sit(20)->PhoneNumber(), "555T0");
}

TEST(ProgrammingScreen, daysToVerify_aWholeNumberFrom1To31_elseRefusedAndKept)
{
    ProgramWindow w;
    // The setting from the start, before the system's panel was ever filled (the entry's own 0 was).
    EXPECT_EQ(child<zamo::MultiEntry>(w.screen->page(), "meDaysToVerify")->text(), "7");
    w.go(zamo::Level::System, 1);
    w.window->operations().run(op::ShowHardwareTab);
    auto* days = child<zamo::MultiEntry>(w.screen->page(), "meDaysToVerify");
    ASSERT_TRUE(days->isVisible());
    EXPECT_EQ(days->text(), "7");
    for (const char* typed : {"-5", "3.7", "99999999999", "0", "32", "x"}) {
        SCOPED_TRACE(typed);
        w.boxes->expectBoxText(zamtest::BoxKind::Standard, "type a whole number from 1 to 31", zamo::MessageBoxes::Ok);
        days->setFocus();
        days->selectAll();
        type(days, typed);
        key(days, Qt::Key_Return);
        w.boxes->verify();
        EXPECT_EQ(w.services.settingsMgr->DaysToVerify(), 7);
        EXPECT_EQ(days->text(), "7");
    }
    for (const char* typed : {"31", "1", "12"}) {
        days->selectAll();
        type(days, typed);
        key(days, Qt::Key_Return);
        EXPECT_EQ(w.services.settingsMgr->DaysToVerify(), QByteArray(typed).toInt());
    }
    // The stepped boxes of the tab say how they change.
    EXPECT_FALSE(child<zamo::ocxInputDevice>(w.screen->page(), "txtSystemSyncPeriod")->toolTip().isEmpty());
}

// A stored 0 (no day is verified; an earlier version's first start wrote it) shows as the words for
// it, in the program's language, not as a number the box would refuse; a day typed then is taken.
TEST(ProgrammingScreen, daysToVerify_aStoredZero_showsAsNone_andADayTypedIsTaken)
{
    for (const int language : {0, 3}) {
        SCOPED_TRACE(language);
        ProgramWindow w(language);
        w.services.settingsMgr->SetDaysToVerify(0);
        w.go(zamo::Level::System, 1);
        w.window->operations().run(op::ShowHardwareTab);
        auto* days = child<zamo::MultiEntry>(w.screen->page(), "meDaysToVerify");
        ASSERT_TRUE(days->isVisible());
        EXPECT_EQ(days->text(), QString());
        EXPECT_EQ(days->placeholderText(), w.services.texts->text(1946));
        EXPECT_EQ(w.services.settingsMgr->DaysToVerify(), 0);
        // Leaving the box untouched changes nothing.
        days->setFocus();
        key(days, Qt::Key_Return);
        EXPECT_EQ(w.services.settingsMgr->DaysToVerify(), 0);
        days->selectAll();
        type(days, "5");
        key(days, Qt::Key_Return);
        EXPECT_EQ(w.services.settingsMgr->DaysToVerify(), 5);
        EXPECT_EQ(days->text(), "5");
    }
    EXPECT_EQ(zamo::createTextProvider(3)->text(1946), QStringLiteral("keine"));
}

TEST(ProgrammingScreen, sensorEdits_askOnceAtTheNextTreeFocus_yesSynchronizesTheSite)
{
    ProgramWindow w;
    w.go(zamo::Level::Site, 10);
    w.window->operations().run(op::ShowHardwareTab);
    auto* type0 = child<QComboBox>(w.screen->page(), "cmbSensorType0");
    ASSERT_TRUE(type0->isEnabled());
    emit type0->activated(zam::eFlowSensor);
    auto* response0 = child<QComboBox>(w.screen->page(), "cmbSensorResponse0");
    EXPECT_EQ(response0->currentIndex(), 2);
    child<QToolButton>(child(w.screen->page(), "txtSensorTriggerDelay0"), "udsScrollUp")->click();
    EXPECT_EQ(child<zamo::ocxInputDevice>(w.screen->page(), "txtSensorTriggerDelay0")->text(), "20");
    EXPECT_EQ(w.net.con(100)->SensorTriggerDelay(1), 20);
    EXPECT_TRUE(w.window->operations().run(op::SensorSettingsChanged));
    w.sensorAnswer = 1;
    w.screen->tree()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.calls.filter("Sensor").size() + w.calls.filter("SyncSiteFull").size(), 2);
    EXPECT_TRUE(w.calls.contains("SyncSiteFull(SIT10)"));
    EXPECT_FALSE(w.window->operations().run(op::SensorSettingsChanged));
    // A controller numbered 1 shows the cover; its button opens its site's sensors.
    w.go(zamo::Level::Controller, 201);
    auto* go = child<QPushButton>(w.screen->page(), "cmdGoToSensor");
    ASSERT_TRUE(go->isVisible());
    go->click();
    EXPECT_EQ(shown(w), (Shown{{20, zamo::Level::Site}, "L20", "L[H]", kHardware}));
    EXPECT_TRUE(child(w.screen->page(), "fraHardwareSensor")->isVisible());
}

TEST(ProgrammingScreen, systemPanel_portsAndTests_normalUserOff_loginBringsThemBack)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    w.window->operations().run(op::ShowHardwareTab);
    child<QRadioButton>(w.screen->page(), "optMurnPort3")->click();
    EXPECT_EQ(w.services.system->BaseUnitPort(), 3);
    child<QPushButton>(w.screen->page(), "cmdVerifyComPort")->click();
    EXPECT_TRUE(w.calls.contains("TestMurnPort(3)"));
    EXPECT_TRUE(child<QPushButton>(w.screen->page(), "cmdVerifyComPort")->isEnabled());
    child<QRadioButton>(w.screen->page(), "optVerify1")->click();
    EXPECT_EQ(w.store->readString("Settings", "VerifyMode"), "0");
    EXPECT_EQ(w.services.settingsMgr->VerifyMode(), zamo::VerifyMode::Off);

    w.userLevel = zamo::Privilege::User;
    w.window->operations().run(op::RefreshProgramButtons);
    EXPECT_FALSE(child(w.screen->page(), "optMurnPort0")->isEnabled());
    EXPECT_FALSE(child(w.screen->page(), "txtSystemSyncPeriod")->isEnabled());
    EXPECT_TRUE(child(w.screen->page(), "txtDeviceProffName")->isEnabled());
    EXPECT_FALSE(toolbarButton(*w.window, "Add")->isEnabled());
    w.userLevel = zamo::Privilege::Administrator;
    w.window->operations().run(op::RefreshProgramButtons);
    EXPECT_TRUE(child(w.screen->page(), "optMurnPort0")->isEnabled());
    EXPECT_TRUE(toolbarButton(*w.window, "Delete")->isEnabled());
}

// The push buttons a screen reader meets in a window's accessible tree, with "(hidden)" after those
// it is told are not showing.
QStringList readerButtons(QWidget& window)
{
    QStringList out;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        if (!a) return;
        if (qobject_cast<QPushButton*>(a->object()))
            out << a->text(QAccessible::Name) + (a->state().invisible ? QStringLiteral(" (hidden)") : QString());
        for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&window));
    return out;
}

TEST(ProgrammingScreen, nonWaterWindows_addEditDeleteThroughTheGridAndDialog)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    w.screen->tabs()->setCurrentIndex(1);
    EXPECT_EQ(shown(w).panel, kNonWater);
    QTableWidget* grid = w.screen->nonWaterPanel()->grid();
    EXPECT_EQ(grid->rowCount(), 1);
    // Add: an end before the start is refused, then the window is stored.
    w.drivers["frmAddNonWW"] = [&](QDialog& d) {
        auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Add Controller Non Water Window");
        // One OK: no hidden twin for a screen reader to meet.
        EXPECT_EQ(readerButtons(dialog).join(u'|').toStdString(), "OK|Cancel");
        EXPECT_EQ(dialog.repeatList()->count(), 5);
        dialog.endTime()->setTime(QTime(9, 0));
        EXPECT_EQ(dialog.repeatList()->count(), 5); // an end before the start offers all five
        w.boxes->expectBox(zamtest::BoxKind::Standard, 1087, zamo::MessageBoxes::Ok);
        key(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        dialog.endDate()->setDate(QDate(2026, 3, 12));
        EXPECT_EQ(dialog.repeatList()->count(), 3); // nine days: once, monthly, yearly
        dialog.endTime()->setTime(QTime(18, 0));
        dialog.notes()->setText("Frost");
        key(&dialog, Qt::Key_Return);
    };
    child<QPushButton>(w.screen->page(), "cmdAddNonWW")->click();
    w.boxes->verify();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), "06:00 PM 3/12/2026");
    EXPECT_EQ(grid->item(0, 3)->text(), "Frost");
    const auto window = w.net.con(102)->NonWaterBlocks()->byID(500);
    EXPECT_EQ(window->StartTime(), zam::DateTime::fromParts(2026, 3, 3, 10, 0));

    // Choose it with the keyboard; Enter edits (Cancel here), Delete asks as the button does.
    grid->setFocus();
    key(grid, Qt::Key_Down); // the empty row below the windows chooses none
    EXPECT_FALSE(child<QPushButton>(w.screen->page(), "cmdEditNonWW")->isEnabled());
    key(grid, Qt::Key_Up);
    EXPECT_TRUE(child<QPushButton>(w.screen->page(), "cmdEditNonWW")->isEnabled());
    w.drivers["frmAddNonWW"] = [](QDialog& d) {
        auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Edit Controller Non Water Window");
        EXPECT_EQ(readerButtons(dialog).join(u'|').toStdString(), "OK|Cancel");
        EXPECT_EQ(dialog.notes()->text(), "Frost");
        key(&dialog, Qt::Key_Escape);
    };
    key(grid, Qt::Key_Return);
    w.boxes->expectBox(zamtest::BoxKind::Standard, 1013, zamo::MessageBoxes::Yes);
    key(grid, Qt::Key_Delete);
    w.boxes->verify();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(w.net.con(102)->NonWaterBlocks()->count(), 0);
}

// Dates typed key by key pass through dates outside the dialog's ranges ("2" of "2/5/2027" is 2/3/2026,
// before today, 3/3/2026): the pickers take every key, and OK checks each date whole against its
// range (today to a year on when adding), naming the range when it refuses one.
TEST(ProgrammingScreen, nonWaterWindowDialog_typedDates_areStoredAsTyped_orRefusedWithTheirRange)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    w.screen->tabs()->setCurrentIndex(1);
    const auto typeIn = [](QDateEdit* picker, const QString& text) {
        // Tabbed into: the first section is chosen, and the keys fill the sections in turn.
        QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(picker, &tabbedInto);
        QTest::keyClicks(picker, text);
        EXPECT_EQ(picker->text(), text); // every key is taken as typed
    };
    w.drivers["frmAddNonWW"] = [&](QDialog& d) {
        auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
        typeIn(dialog.startDate(), QStringLiteral("3/2/2026"));
        w.boxes->expectBoxText(
            zamtest::BoxKind::Standard,
            QStringLiteral("“3/2/2026” cannot be the start date: choose a day from 3/3/2026 to 3/3/2027."),
            zamo::MessageBoxes::Ok);
        key(&dialog, Qt::Key_Return);
        typeIn(dialog.startDate(), QStringLiteral("2/4/2027"));
        typeIn(dialog.endDate(), QStringLiteral("3/4/2027"));
        w.boxes->expectBoxText(
            zamtest::BoxKind::Standard,
            QStringLiteral("“3/4/2027” cannot be the end date: choose a day from 3/3/2026 to 3/3/2027."),
            zamo::MessageBoxes::Ok);
        key(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        typeIn(dialog.endDate(), QStringLiteral("2/5/2027"));
        key(&dialog, Qt::Key_Return);
    };
    child<QPushButton>(w.screen->page(), "cmdAddNonWW")->click();
    w.boxes->verify();
    const auto window = w.net.con(102)->NonWaterBlocks()->byID(500);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->StartTime(), zam::DateTime::fromParts(2027, 2, 4, 10, 0));
    EXPECT_EQ(window->EndTime(), zam::DateTime::fromParts(2027, 2, 5, 10, 0));
}

// Days and times that do not exist, typed key by key into the dialog in the three regional orders and
// the 12- and 24-hour forms: Qt's pickers mended them on the way (29 February became the 28th, month
// 13 January, 25:00 02:00, 13:00 PM 01:00 PM) and OK stored the mended window. Now OK refuses each with
// a box that quotes it, the dialog stays with the picker as it was before the typing, and Cancel
// leaves the network as it was: no window, nothing to save. Today is 3/3/2026.
TEST(ProgrammingScreen, nonWaterWindowDialog_impossibleDatesAndTimes_refusedAsTyped_networkUnchanged)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), fr(QLocale::French, QLocale::France),
        sv(QLocale::Swedish, QLocale::Sweden);
    const char* const hours = "cannot be used: the hours of a time of day run from 0 to 23, or from 1 to 12 with AM "
                              "or PM.";
    const char* const minutes = "cannot be used: the minutes after the colon run from 00 to 59.";
    enum Picker { StartDate, StartTime, EndDate, EndTime };
    const struct {
        QLocale locale;
        const char* timeForm; // the system's time format: 12 or 24 hours
        Picker picker;
        const char* keys;
        const char* said;
    } cases[] = {
        {us, "h:mm:ss tt", StartDate, "2/29/2027",
         "cannot be the start date: the days of February 2027 run from 1 to 28."},
        {us, "h:mm:ss tt", EndDate, "4/31/2026", "cannot be the end date: the days of April 2026 run from 1 to 30."},
        {us, "h:mm:ss tt", StartDate, "13/5/2026", "cannot be the start date: the months run from 1 to 12."},
        {fr, "HH:mm:ss", StartDate, "29/02/2027",
         "cannot be the start date: the days of February 2027 run from 1 to 28."},
        {fr, "HH:mm:ss", EndDate, "31/04/2026", "cannot be the end date: the days of April 2026 run from 1 to 30."},
        {fr, "HH:mm:ss", EndDate, "15/13/2026", "cannot be the end date: the months run from 1 to 12."},
        {sv, "HH:mm:ss", StartDate, "2027-02-29",
         "cannot be the start date: the days of February 2027 run from 1 to 28."},
        {sv, "HH:mm:ss", EndDate, "2026-04-31", "cannot be the end date: the days of April 2026 run from 1 to 30."},
        {sv, "HH:mm:ss", StartDate, "2026-13-15", "cannot be the start date: the months run from 1 to 12."},
        {us, "HH:mm:ss", StartTime, "25:00", hours},
        {us, "HH:mm:ss", EndTime, "12:60", minutes},
        {us, "HH:mm:ss", EndTime, "9:75", minutes},
        {us, "h:mm:ss tt", StartTime, "13:00 PM", hours},
        {us, "h:mm:ss tt", EndTime, "12:60 PM", minutes},
        {us, "h:mm:ss tt", StartTime, "9:75 AM", minutes},
    };
    zam::Regional::setNamesLanguage(QLocale::English);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ProgramWindow w;
        // The region chosen after the network, which sets its own.
        zam::Regional::setLocale(c.locale);
        w.go(zamo::Level::Controller, 102);
        w.screen->tabs()->setCurrentIndex(1);
        zam::GetTimeFormatSetting(QString::fromLatin1(c.timeForm));
        w.services.system->setsaveDirty(false);
        const int windows = w.net.con(102)->NonWaterBlocks()->count();
        w.drivers["frmAddNonWW"] = [&](QDialog& d) {
            auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
            QDateTimeEdit* picker = std::array<QDateTimeEdit*, 4>{dialog.startDate(), dialog.startTime(),
                                                                  dialog.endDate(), dialog.endTime()}[c.picker];
            const QDateTime before = picker->dateTime();
            // Tabbed into: the first part is chosen, and the keys fill the parts in turn.
            QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(picker, &tabbedInto);
            QTest::keyClicks(picker, QString::fromLatin1(c.keys));
            w.boxes->expectBoxText(
                zamtest::BoxKind::Standard,
                QStringLiteral("\u201C%1\u201D %2").arg(QLatin1String(c.keys), QLatin1String(c.said)),
                zamo::MessageBoxes::Ok);
            key(&dialog, Qt::Key_Return);
            w.boxes->verify();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(picker->dateTime(), before) << picker->text().toStdString();
            key(&dialog, Qt::Key_Escape);
        };
        child<QPushButton>(w.screen->page(), "cmdAddNonWW")->click();
        EXPECT_EQ(w.net.con(102)->NonWaterBlocks()->count(), windows);
        EXPECT_FALSE(w.services.system->saveDirty());
    }
    zam::GetTimeFormatSetting(QStringLiteral("h:mm:ss tt"));
    zam::Regional::setNamesLanguage(std::nullopt);
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ProgrammingScreen, nonWaterWindowDialog_keepsTheChosenRepeat_andChoosesItAgainOnceItIsAllowedAgain)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    w.screen->tabs()->setCurrentIndex(1);
    w.drivers["frmAddNonWW"] = [&](QDialog& d) {
        auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
        QComboBox* repeat = dialog.repeatList();
        dialog.endTime()->setTime(QTime(12, 0)); // two hours: all five
        repeat->setCurrentIndex(repeat->findData(int(zam::weekly)));
        dialog.startTime()->setTime(QTime(11, 0));
        EXPECT_EQ(repeat->currentData().toInt(), int(zam::weekly));
        dialog.endTime()->setTime(QTime(13, 30));
        EXPECT_EQ(repeat->currentData().toInt(), int(zam::weekly));
        // Nine days: weekly is no longer offered, so Once.
        dialog.endDate()->setDate(QDate(2026, 3, 12));
        EXPECT_EQ(repeat->findData(int(zam::weekly)), -1);
        EXPECT_EQ(repeat->currentData().toInt(), int(zam::once));
        // Back to one day: weekly, still the user's choice, is chosen again.
        dialog.endDate()->setDate(QDate(2026, 3, 3));
        EXPECT_EQ(repeat->currentData().toInt(), int(zam::weekly));
        repeat->setCurrentIndex(repeat->findData(int(zam::daily)));
        dialog.endTime()->setTime(QTime(14, 0));
        EXPECT_EQ(repeat->currentData().toInt(), int(zam::daily));
        key(&dialog, Qt::Key_Return);
    };
    child<QPushButton>(w.screen->page(), "cmdAddNonWW")->click();
    ASSERT_EQ(w.net.con(102)->NonWaterBlocks()->count(), 1);
    EXPECT_EQ(w.net.con(102)->NonWaterBlocks()->Item(1)->Repeat(), zam::daily);
}

// A window of 1 March 2027, 06:00 to 09:00, with each repeat chosen, then a start or an end date
// that does not exist typed key by key in the three regional orders. On the way the end passed
// through days that made the window too long for the repeat (a day, a month, a year on); the date
// refused, the dialog shows what it showed before the typing, the repeat included, and OK stores
// the window with the repeat chosen. Today is 3/3/2026.
TEST(ProgrammingScreen, nonWaterWindowDialog_aRefusedDate_leavesTheChosenRepeat_inEveryRegionalOrder)
{
    const struct {
        QLocale locale;
        const char* start; // a start date that does not exist
        const char* end;   // an end date that does not exist, on its way a year and more after the start
    } regions[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2/30/2027", "4/31/2028"},
        {QLocale(QLocale::French, QLocale::France), "30/02/2027", "31/04/2028"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "2027-02-30", "2028-04-31"},
    };
    const zam::RepeatType repeats[] = {zam::once, zam::daily, zam::weekly, zam::monthly, zam::anually};
    zam::Regional::setNamesLanguage(QLocale::English);
    for (const auto& region : regions) {
        ProgramWindow w;
        zam::Regional::setLocale(region.locale);
        w.go(zamo::Level::Controller, 102);
        w.screen->tabs()->setCurrentIndex(1);
        for (const zam::RepeatType chosen : repeats) {
            for (const bool end : {false, true}) {
                const char* keys = end ? region.end : region.start;
                SCOPED_TRACE(testing::Message()
                             << region.locale.name().toStdString() << " repeat " << int(chosen) << " " << keys);
                const int before = w.net.con(102)->NonWaterBlocks()->count();
                QStringList listBefore, listAfter;
                w.drivers["frmAddNonWW"] = [&](QDialog& d) {
                    auto& dialog = static_cast<zamo::programming::frmAddNonWW&>(d);
                    QComboBox* repeat = dialog.repeatList();
                    dialog.startDate()->setDate(QDate(2027, 3, 1));
                    dialog.startTime()->setTime(QTime(6, 0));
                    dialog.endDate()->setDate(QDate(2027, 3, 1));
                    dialog.endTime()->setTime(QTime(9, 0));
                    repeat->setCurrentIndex(repeat->findData(int(chosen)));
                    ASSERT_EQ(repeat->currentData().toInt(), int(chosen));
                    dialog.notes()->setText(QStringLiteral("Mowing"));
                    for (int i = 0; i < repeat->count(); ++i) listBefore << repeat->itemText(i);
                    const zamo::programming::NonWaterDialogValues shown = dialog.values();
                    QDateEdit* picker = end ? dialog.endDate() : dialog.startDate();
                    QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
                    QApplication::sendEvent(picker, &tabbedInto);
                    QTest::keyClicks(picker, QString::fromLatin1(keys));
                    w.boxes->expectBoxText(
                        zamtest::BoxKind::Standard,
                        QStringLiteral("\u201C%1\u201D cannot be the %2 date")
                            .arg(QLatin1String(keys), end ? QStringLiteral("end") : QStringLiteral("start")),
                        zamo::MessageBoxes::Ok);
                    key(picker, Qt::Key_Tab);
                    w.boxes->verify();
                    for (int i = 0; i < repeat->count(); ++i) listAfter << repeat->itemText(i);
                    const zamo::programming::NonWaterDialogValues after = dialog.values();
                    EXPECT_EQ(after.start, shown.start);
                    EXPECT_EQ(after.end, shown.end);
                    EXPECT_EQ(after.note, shown.note);
                    EXPECT_EQ(listAfter, listBefore);
                    EXPECT_EQ(repeat->currentData().toInt(), int(chosen)) << repeat->currentText().toStdString();
                    key(&dialog, Qt::Key_Return);
                };
                child<QPushButton>(w.screen->page(), "cmdAddNonWW")->click();
                ASSERT_EQ(w.net.con(102)->NonWaterBlocks()->count(), before + 1);
                const auto stored = w.net.con(102)->NonWaterBlocks()->Item(before + 1);
                EXPECT_EQ(stored->Repeat(), chosen);
                EXPECT_EQ(stored->StartTime(), zam::DateTime::fromParts(2027, 3, 1, 6, 0));
                EXPECT_EQ(stored->EndTime(), zam::DateTime::fromParts(2027, 3, 1, 9, 0));
            }
        }
    }
    zam::Regional::setNamesLanguage(std::nullopt);
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ProgrammingScreen, resizingAndSplitter_keepTheLayoutInItsBounds)
{
    ProgramWindow w;
    w.go(zamo::Level::Site, 10);
    QWidget* splitter = w.screen->splitter();
    mouse(splitter, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 5));
    EXPECT_FALSE(splitter->styleSheet().isEmpty()); // grey while dragged
    mouse(splitter, QEvent::MouseMove, Qt::LeftButton, QPoint(-2000, 5));
    mouse(splitter, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(-2000, 5));
    // The leftmost place: 2400, or further right where the tree's widest name needs it, which then
    // shows whole; a second drag to the left does not pass it.
    const int leftmost = w.screen->splitterLeft();
    EXPECT_GE(leftmost, 2400);
    const QTreeWidget* tree = w.screen->tree();
    EXPECT_LE(static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0), tree->viewport()->width());
    mouse(splitter, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 5));
    mouse(splitter, QEvent::MouseMove, Qt::LeftButton, QPoint(-2000, 5));
    mouse(splitter, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(-2000, 5));
    EXPECT_EQ(w.screen->splitterLeft(), leftmost);
    EXPECT_EQ(w.screen->tree()->geometry().right() + 1, splitter->x());
    EXPECT_TRUE(splitter->styleSheet().isEmpty());
    for (const QSize size : {QSize(1400, 900), QSize(640, 480), QSize(300, 200), QSize(900, 620)}) {
        w.window->resize(size);
        QApplication::processEvents();
        QWidget* frame = w.screen->page();
        const int twips = zamo::ui::twipsOf(frame, frame->width());
        EXPECT_LE(w.screen->splitterLeft(), std::max(twips - 9120, 0) + 9120) << size.width();
        EXPECT_GE(w.screen->tree()->width(), 0);
        EXPECT_EQ(w.screen->hardwarePanel()->size(), w.screen->nonWaterPanel()->size());
    }
    ProgramWindow::shot(*w.window, "program_after_resize_en");
}

// At 1920 x 1080 the tree is as wide as its widest name needs and the tabs take the rest of the width;
// the Scheduling panel stands right under its tabs and its run-time grid grows with the window, showing
// more stations in a higher window and fewer in a lower one.
TEST(ProgrammingScreen, fullHdWindow_treeAtItsNamesWidth_runGridGrowsWithTheWindow)
{
    ProgramWindow w;
    w.net.controller(104, 10, 4, zam::eVoskController, QStringLiteral("Big"), 36);
    w.window->resize(1920, 1080);
    w.go(zamo::levelOf(4), 104);
    QApplication::processEvents();
    zamo::programming::SchedulePanel* panel = w.screen->schedulePanel();
    ASSERT_TRUE(panel->isVisible());
    QWidget* page = w.screen->page();
    const QTreeWidget* tree = w.screen->tree();
    // The tree shows its widest name whole, and no more than a little room beside it.
    const int widest = static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0);
    EXPECT_GE(tree->viewport()->width(), widest);
    EXPECT_LE(tree->width(), widest + zamo::ui::px(page, 400)) << "tree " << tree->width() << " of " << page->width();
    EXPECT_LT(tree->width(), page->width() / 5);
    // The panel right under the tabs: no blank band above it.
    const auto* tabs = page->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_LE(panel->y() - (tabs->geometry().bottom() + 1), zamo::ui::px(page, 120));
    // The run-time grid: more than the design's eight rows, down near the panel's foot.
    const QTableWidget* run = panel->runGrid();
    const auto rowsShown = [&] { return run->viewport()->height() / run->rowHeight(0); };
    const int high = rowsShown();
    EXPECT_GT(high, 8);
    EXPECT_LE(run->geometry().bottom(), panel->height());
    EXPECT_GT(run->geometry().bottom(), panel->height() - zamo::ui::px(page, 1200));
    ProgramWindow::shot(*w.window, "program_schedule_1920x1080_en");
    // A lower window shows fewer of them, never fewer than eight.
    w.window->resize(1920, 800);
    QApplication::processEvents();
    EXPECT_LT(rowsShown(), high);
    EXPECT_GE(rowsShown(), 8);
}

namespace {

// Sites 5001 on ("Field 1"...), each with its Vosk controllers of eight stations, numbered 1 on (the
// controller's ID is its site's times a thousand and its number).
void addFields(zam::cSystem& sys, int sites, int controllersPerSite)
{
    qint32 p = 1, s = 1, r = 1, t = 1;
    for (int site = 1; site <= sites; ++site) {
        const qint32 siteID = 5000 + site;
        sys.Sites()->AddDefault(1, 10 + site, siteID, QStringLiteral("Field %1").arg(site), zam::eModemComm);
        for (int c = 1; c <= controllersPerSite; ++c)
            sys.Controllers()->AddDefault(siteID * 1000 + c, siteID, c, zam::eVoskController, 4, 0, 8, p, s, r, t);
    }
}

} // namespace

TEST(ProgrammingScreen, largeNetwork_hundredSitesOfAHundredControllers)
{
    ProgramWindow w;
    auto& sys = *w.services.system;
    addFields(sys, 100, 100);
    w.go(zamo::Level::Controller, 5100 * 1000 + 100);
    EXPECT_EQ(shown(w), (Shown{{5100100, zamo::Level::Controller}, "C5100100", "YC[H]", kHardware}));
    int nodes = 0;
    for (int i = 0; i < w.screen->tree()->topLevelItemCount(); ++i)
        nodes += 1 + w.screen->tree()->topLevelItem(i)->childCount();
    EXPECT_EQ(nodes, 1 + 103 + 6 + 10000); // the site interface's empty place has no node
    QApplication::processEvents();
    ProgramWindow::shot(*w.window, "program_large_network_en");
}

namespace {

// The tree as it shows, and the presenter's nodes as a fill shows them: each row's parent key, key and
// text, in order.
QStringList treeRows(const QTreeWidget& tree)
{
    QStringList rows;
    const std::function<void(QTreeWidgetItem*, const QString&)> visit = [&](QTreeWidgetItem* item,
                                                                            const QString& parent) {
        const QString key = item->data(0, Qt::UserRole).toString();
        rows << parent + '/' + key + '/' + item->text(0);
        for (int c = 0; c < item->childCount(); ++c) visit(item->child(c), key);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) visit(tree.topLevelItem(i), QString());
    return rows;
}

QStringList nodeRows(const std::vector<zamo::programming::ProgramNode>& nodes)
{
    QStringList rows;
    for (const auto& n : nodes)
        rows << (n.parent >= 0 ? nodes[size_t(n.parent)].key : QString()) + '/' + n.key + '/' + n.text;
    return rows;
}

} // namespace

// A rename, an add and a delete on a large tree change the items of their devices and keep every other
// item (a maximal network's tree is ten thousand items, far too many to make again while the user
// waits): the tree then shows the nodes as a fill would, the device selected, a site the user closed
// still closed, and its column as wide as its widest name.
TEST(ProgrammingScreen, renameAddDelete_changeTheirOwnItems_everyOtherItemStays)
{
    ProgramWindow w;
    zam::cSystem& sys = *w.services.system;
    addFields(sys, 20, 20);
    // New IDs clear of those given by hand.
    for (int table = 1; table <= 12; ++table) sys.setNextID(table, 3000000);
    w.go(zamo::Level::Controller, 5010005);
    QTreeWidget* tree = w.screen->tree();
    ASSERT_EQ(treeRows(*tree), nodeRows(w.mgr().nodes()));
    const int width = tree->columnWidth(0);
    // Every item made so far carries a mark, which an item made again would not.
    constexpr int kMark = Qt::UserRole + 40;
    const auto items = [tree] {
        std::vector<QTreeWidgetItem*> all;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) all.push_back(*it);
        return all;
    };
    for (QTreeWidgetItem* item : items()) item->setData(0, kMark, true);
    tree->collapseItem(w.screen->treeItem("L5003"));
    const auto check = [&](const QStringList& made, const QString& selected) {
        QStringList unmarked;
        QStringList closed;
        for (QTreeWidgetItem* item : items()) {
            const QString key = item->data(0, Qt::UserRole).toString();
            if (!item->data(0, kMark).toBool()) unmarked << key;
            if (item->childCount() > 0 && !item->isExpanded()) closed << key;
        }
        EXPECT_EQ(unmarked.join(' ').toStdString(), made.join(' ').toStdString());
        EXPECT_EQ(closed.join(' ').toStdString(), "L5003");
        EXPECT_EQ(treeRows(*tree).join('|').toStdString(), nodeRows(w.mgr().nodes()).join('|').toStdString());
        EXPECT_EQ(shown(w).node, selected);
    };

    // Renamed on its Hardware tab: wider than every other name, then as it was.
    w.mgr().ShowHardwareTab();
    const QString name = sys.Controllers()->byID(5010005)->ControllerName();
    const QString longest = QStringLiteral("The controller with the longest name of them all");
    w.screen->hardware().commitField(zamo::programming::TextField::ControllerName, longest);
    check({}, "C5010005");
    QTreeWidgetItem* renamed = w.screen->treeItem("C5010005");
    EXPECT_EQ(renamed->text(0), " (05) " + longest);
    EXPECT_GE(tree->columnWidth(0), tree->sizeHintForIndex(tree->indexFromItem(renamed)).width() + tree->indentation());
    w.screen->hardware().commitField(zamo::programming::TextField::ControllerName, name);
    check({}, "C5010005");
    EXPECT_EQ(tree->columnWidth(0), width);

    // A controller added to a site: its item alone is made, after the site's last.
    w.go(zamo::Level::Site, 5010);
    w.drivers["frmProgEdit"] = [](QDialog& d) {
        child<QRadioButton>(&d, "opnDevice1")->setChecked(true);
        child<QPushButton>(&d, "cmdOK")->click();
    };
    w.drivers["frmControllerEdit"] = [](QDialog& d) { child<QPushButton>(&d, "cmdOK")->click(); };
    w.window->operations().run(op::AddDevice);
    const auto added = sys.Controllers()->Item(int(sys.Controllers()->count()));
    ASSERT_EQ(added->LocationID(), 5010);
    const QString addedKey = QStringLiteral("C%1").arg(added->ControllerID());
    check({addedKey}, addedKey);
    QTreeWidgetItem* site = w.screen->treeItem("L5010");
    EXPECT_EQ(site->indexOfChild(w.screen->treeItem(addedKey)), 20);

    // A controller deleted, then a site with its controllers: their items go, the others stay.
    w.drivers["frmProgEdit"] = [](QDialog& d) { child<QPushButton>(&d, "cmdOK")->click(); };
    w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("delete the controller \u2068(07)"),
                           zamo::MessageBoxes::Yes);
    w.screen->devices().DeleteDevice("C", {zamo::Level::Controller, 5010007});
    w.boxes->verify();
    check({addedKey}, "L5010");
    EXPECT_EQ(w.screen->treeItem("C5010007"), nullptr);
    EXPECT_EQ(site->childCount(), 20);
    w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("delete the site \u2068("),
                           zamo::MessageBoxes::Yes);
    w.screen->devices().DeleteDevice("L", {zamo::Level::Site, 5012});
    w.boxes->verify();
    check({addedKey}, "S1");
    EXPECT_EQ(w.screen->treeItem("L5012"), nullptr);
    EXPECT_EQ(w.screen->treeItem("C5012001"), nullptr);
    EXPECT_EQ(tree->columnWidth(0), width);
}

TEST(ProgrammingScreen, screenshots_eachPanel_englishAndFrench)
{
    for (int language : {0, 1}) {
        ProgramWindow w(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        w.go(zamo::Level::System, 1);
        w.window->operations().run(op::ShowHardwareTab);
        QApplication::processEvents();
        EXPECT_EQ(shown(w), (Shown{{1, zamo::Level::System}, "S1", "S[H]", kHardware}));
        EXPECT_TRUE(child(w.screen->page(), "fraHardwareSystemComm")->isVisible());
        ProgramWindow::shot(*w.window, QStringLiteral("program_system_hardware") + suffix);
        w.go(zamo::Level::Site, 10);
        w.window->operations().run(op::ShowHardwareTab);
        QApplication::processEvents();
        EXPECT_EQ(shown(w), (Shown{{10, zamo::Level::Site}, "L10", "L[H]", kHardware}));
        EXPECT_TRUE(child(w.screen->page(), "fraHardwareSensor")->isVisible());
        ProgramWindow::shot(*w.window, QStringLiteral("program_site_hardware") + suffix);
        w.go(zamo::Level::Controller, 102);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_controller_hardware") + suffix);
        w.go(zamo::Level::Controller, 201);
        QApplication::processEvents();
        EXPECT_TRUE(child(w.screen->page(), "fraHardwareSensorCover")->isVisible());
        ProgramWindow::shot(*w.window, QStringLiteral("program_controller_cover") + suffix);
        w.go(zamo::Level::System, 1);
        QApplication::processEvents();
        EXPECT_EQ(shown(w).panel, kNonWater);
        EXPECT_EQ(w.screen->nonWaterPanel()->grid()->rowCount(), 2); // the weekly window and the empty row
        ProgramWindow::shot(*w.window, QStringLiteral("program_system_nonwater") + suffix);
        w.drivers[QStringLiteral("frmAddNonWW")] = [suffix](QDialog& d) {
            ProgramWindow::shot(d, QStringLiteral("frmAddNonWW_add") + suffix);
            d.reject();
        };
        child<QPushButton>(w.screen->page(), QStringLiteral("cmdAddNonWW"))->click();
    }
}

// The print services outlive the window: its screens take their printouts with them as they go, so
// that Print reaches no screen that is gone.
TEST(ProgrammingScreen, windowGone_itsScreensPrintoutsUnregistered)
{
    ProgramWindow w;
    zamo::PrintServices& print = zamo::PrintMgr::services(w.services);
    ASSERT_NE(print.screen(zamo::eProgramScreen), nullptr);
    ASSERT_NE(print.screen(zamo::eHomeScreen), nullptr);
    w.screen = nullptr;
    w.services.window = nullptr;
    w.window.reset();
    EXPECT_EQ(print.screen(zamo::eProgramScreen), nullptr);
    EXPECT_EQ(print.screen(zamo::eHomeScreen), nullptr);
    zamo::PrintMgr::DoPrint(w.services, zamo::eProgramScreen);
    EXPECT_TRUE(w.boxes->shown().empty());
}

// A controller with the longest name the field takes, at the window's smallest size: the first tab
// gives way (its caption cut at its end, whole in its tooltip) and every other tab keeps its caption
// whole; the strip needs no scrolling. Every tab used to be cut alike ("Hardware" read "H...").
TEST(ProgrammingScreen, longDeviceName_onlyTheFirstTabGivesWay)
{
    ProgramWindow w;
    w.net.con(103)->setControllerName(QString(50, u'W'));
    w.window->resize(1, 1);
    QApplication::processEvents();
    w.go(zamo::Level::Controller, 103);
    QTabBar* tabs = w.screen->tabs();
    ASSERT_EQ(tabs->count(), 3);
    const QFontMetrics metrics = tabs->fontMetrics();
    int needed = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        needed += tabs->tabRect(i).width();
        EXPECT_LE(metrics.horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width()) << i;
    }
    EXPECT_LE(needed, tabs->width());
    EXPECT_TRUE(tabs->tabToolTip(0).contains(QString(50, u'W')));
    EXPECT_NE(tabs->tabText(0).toStdString(), tabs->tabToolTip(0).toStdString());
    EXPECT_TRUE(tabs->tabText(0).endsWith(QChar(0x2026))) << tabs->tabText(0).toStdString();
    for (int i = 1; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), tabs->tabToolTip(i)) << i;
    // Wider again, the caption is whole.
    w.window->resize(1900, 1000);
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0).toStdString(), tabs->tabToolTip(0).toStdString());
}
