// The Home screen inside the main window: what the tree, the label and the list show after the
// window opens on Home, a node click, the right clicks that reach the pop-up menus, the double click
// that reaches the Programming screen, the column click, the tooltip box, the back stack record, and
// screenshots in English and French.
#include "HomeNetwork.h"

#include "home/HomeScreen.h"
#include "home/HomeWiring.h"

#include "PageScreen.h"
#include "PrintTestSupport.h"
#include "ScriptedBoxes.h"
#include "TestOverviewPage.h"
#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "home/HomePrintJob.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "programming/ProgrammingWiring.h"
#include "reports/PrintMgr.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/RecordingSurface.h"
#include "reports/frmPrintHomeOptions.h"
#include "zamcore/cVerFunctions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using zamo::HomeMgr;
using zamo::HomeScreen;

namespace {

struct HomeWindow {
    zamtest::HomeNetwork net;
    zamo::AppServices services;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    std::unique_ptr<zamo::frmMain> window;
    HomeScreen* home = nullptr;
    std::vector<int> popupKinds;
    QStringList programCalls;

    // grow: adds to the small network before the window opens on it; firstSize: the window opens at
    // its own first size rather than at the tests' usual one.
    explicit HomeWindow(int language = 0, const std::function<void(zamtest::HomeNetwork&)>& grow = {},
                        bool firstSize = false)
    {
        if (grow) grow(net);
        services.texts = zamo::createTextProvider(language);
        boxes = std::make_shared<zamtest::ScriptedBoxes>(services.texts);
        services.boxes = boxes;
        services.clock = net.clock;
        services.system = net.system;
        services.verifyMgr = net.verify;
        services.printing = std::make_shared<zamo::PrintServices>();
        // The prediction engine, as the composition root makes it for the run (the Programming screen's
        // presenters are given it when they are made).
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        window = std::make_unique<zamo::frmMain>(services);
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        auto screen = std::make_unique<HomeScreen>(window->context(), zamo::homeScreenPortsOf(services));
        home = screen.get();
        window->setScreen(std::move(screen));
        // The other screens as pages, so the window holds every screen's frame as the program's does.
        zamtest::installPlaceholderPages(*window);
        window->operations().add(zamo::op::GoToProgram,
                                 [this](zamo::DeviceRef device) { programCalls << zamo::toText(device); });
        EXPECT_TRUE(window->load());
        window->menus().setPopupShower([this] {
            popupKinds.push_back(window->menus().PopupKind());
            return -1;
        });
        window->screens().InitializeSB();
        if (!firstSize) window->resize(900, 560);
        window->show();
        QApplication::processEvents();
    }
    QTreeWidget* list() const { return home->list(); }
    QTreeWidget* tree() const { return home->tree(); }
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < list()->columnCount(); ++c) cells << list()->topLevelItem(i)->text(c);
        return cells;
    }
    void press(QWidget* viewport, Qt::MouseButton button, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    QPoint cell(const QString& key, int column) const
    {
        QTreeWidgetItem* item = home->listItem(key);
        const QRect r = list()->visualItemRect(item);
        return {list()->header()->sectionViewportPosition(column) + 5, r.center().y()};
    }
};

TEST(HomeScreenTest, opensOnHome_treeOfTheSystemAndListOfItsSites)
{
    HomeWindow w;
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_EQ(w.window->screenStack()->currentWidget()->objectName(), "fraHomeScreen");
    ASSERT_EQ(w.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Green Valley");
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(2)->text(0), "(03) East");
    EXPECT_EQ(w.tree()->currentItem(), root);
    EXPECT_EQ(w.home->locationLabel()->text(), "Green Valley");
    ASSERT_EQ(w.list()->topLevelItemCount(), 3);
    EXPECT_EQ(w.row(0), (QStringList{"(01) North", "Hardwire", "", "", QStringLiteral("80–100 %"), ""}));
    EXPECT_EQ(w.row(1), (QStringList{"(02) South", "Modem", "", "", "", ""}));
    EXPECT_FALSE(w.list()->topLevelItem(0)->icon(2).isNull()); // sensors
    EXPECT_FALSE(w.list()->topLevelItem(0)->icon(4).isNull()); // off
    EXPECT_TRUE(w.list()->topLevelItem(2)->icon(3).isNull());  // East has no alarm
    QStringList headers;
    for (int c = 0; c < w.list()->columnCount(); ++c)
        headers << w.list()->headerItem()->data(c, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{"Name", "Type", "Sensors", "Alarms", "Status", "Verification"}));
    EXPECT_EQ(w.window->operations().run(zamo::op::HomeTreeSelectedKey), "TS1");
}

TEST(HomeScreenTest, nodeClick_listsTheSitesControllers)
{
    HomeWindow w;
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
    EXPECT_EQ(w.home->locationLabel()->text(), "North (01)");
    ASSERT_EQ(w.list()->topLevelItemCount(), 2);
    EXPECT_EQ(w.row(0), (QStringList{"(02) Lawn", "Vosk", "(1)", "(2)", "80 %", ""}));
    EXPECT_EQ(w.row(1), (QStringList{"(03) Beds", "Dax", "", "", "Off", ""}));
    // The node click prepared the node's tooltip.
    EXPECT_TRUE(w.home->tipTimer()->isActive());
    EXPECT_EQ(w.home->mgr().tip().key(), "TL10");
}

// No cell of the list is cut, in any of the five languages: a column is as wide as its widest cell's
// icon and text (a site's season adjust range beside its off icon), on the system's and a site's list.
TEST(HomeScreenTest, everyLanguage_noCellIsCut)
{
    for (int language = 0; language < 5; ++language) {
        HomeWindow w(language);
        for (const char* key : {"TS1", "TL10"}) {
            w.tree()->setCurrentItem(w.home->treeItem(QString::fromLatin1(key)));
            ASSERT_GT(w.list()->topLevelItemCount(), 0);
            const QAbstractItemView& view = *w.list();
            for (int c = 0; c < w.list()->columnCount(); ++c)
                EXPECT_GE(w.list()->columnWidth(c), view.sizeHintForColumn(c))
                    << "language " << language << ", list of " << key << ", column " << c;
        }
    }
}

// A maximal network's hundred sites (named as the wizard names them) at the window's first size, in
// each language: the tree keeps the room for its names beside its vertical scroll bar, and the list
// shows its columns whole beside its own, so that neither scrolls sideways.
TEST(HomeScreenTest, hundredSites_atTheFirstSize_treeAndListScrollOnlyDown)
{
    const auto hundredSites = [](zamtest::HomeNetwork& net) {
        for (int s = 4; s <= 100; ++s) {
            net.addSite(1000 + s, s, QStringLiteral("Site %1").arg(s));
            net.hub(2000 + s, 1000 + s);
        }
    };
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(zamo::languageCode(language).toStdString());
        HomeWindow w(language, hundredSites, true);
        QApplication::processEvents();
        ASSERT_EQ(w.list()->topLevelItemCount(), 100);
        EXPECT_TRUE(w.tree()->verticalScrollBar()->isVisible());
        EXPECT_EQ(w.tree()->horizontalScrollBar()->maximum(), 0)
            << "the tree " << w.tree()->width() << " px, its names " << w.tree()->header()->length() << " px";
        EXPECT_TRUE(w.list()->verticalScrollBar()->isVisible());
        EXPECT_EQ(w.list()->horizontalScrollBar()->maximum(), 0)
            << "the list " << w.list()->viewport()->width() << " px, its columns " << w.list()->header()->length()
            << " px";
    }
}

// The alarms marked read from the list's own pop-up: the list shows them read at once.
TEST(HomeScreenTest, alarmsMarkedReadFromTheList_theListShowsThemRead)
{
    HomeWindow w;
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
    ASSERT_EQ(w.row(0).value(0), "(02) Lawn");
    ASSERT_EQ(w.row(0).value(3), "(2)");
    w.window->menus().setPopupShower([] { return 19; }); // Mark alarms read
    w.press(w.list()->viewport(), Qt::RightButton, w.cell(QStringLiteral("LC101"), 3));
    EXPECT_EQ(w.net.con(101)->NumberAlarmsNotRead(), 0);
    EXPECT_EQ(w.row(0).value(0), "(02) Lawn");
    EXPECT_EQ(w.row(0).value(3), "");
}

TEST(HomeScreenTest, rightClicks_reachThePopupsAndDoubleClickTheProgrammingScreen)
{
    HomeWindow w;
    const QString currentController = w.net.system->Controllers()->CurrentKey();
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
    QWidget* viewport = w.list()->viewport();
    w.press(viewport, Qt::RightButton, w.cell(QStringLiteral("LC101"), 0));
    w.press(viewport, Qt::RightButton, w.cell(QStringLiteral("LC102"), 3));
    w.press(viewport, Qt::RightButton, w.cell(QStringLiteral("LC101"), 5));
    EXPECT_EQ(w.popupKinds, (std::vector<int>{zamo::ePopupController, zamo::ePopupAlarm, zamo::ePopupVerify}));
    // The right press selects its row; the model's current controller stays where it was.
    EXPECT_EQ(w.list()->currentItem(), w.home->listItem(QStringLiteral("LC101")));
    EXPECT_EQ(w.net.system->Controllers()->CurrentKey(), currentController);
    // The pop-ups name the controller of their row; the verification's names none and leaves the last.
    EXPECT_EQ(w.window->menus().PopupTargetID(), 102);
    w.press(viewport, Qt::LeftButton, w.cell(QStringLiteral("LC102"), 0), QEvent::MouseButtonDblClick);
    EXPECT_EQ(w.programCalls, (QStringList{"Programs:102"}));
    // On the tree: empty space gives the sort menu, a site its site menu.
    QWidget* treeViewport = w.tree()->viewport();
    const QString currentSite = w.net.system->Sites()->CurrentKey();
    w.press(treeViewport, Qt::RightButton, QPoint(5, treeViewport->height() - 5));
    const QRect south = w.tree()->visualItemRect(w.home->treeItem(QStringLiteral("TL20")));
    w.press(treeViewport, Qt::RightButton, south.center());
    EXPECT_EQ(w.popupKinds.back(), zamo::ePopupSite);
    EXPECT_EQ(w.popupKinds[w.popupKinds.size() - 2], zamo::ePopupSort);
    // The site's menu is given its site; the model's current site stays where it was.
    EXPECT_EQ(w.window->menus().PopupTargetID(), 20);
    EXPECT_EQ(w.net.system->Sites()->CurrentKey(), currentSite);
}

// New content in the list starts at its top: the system's sites at the start (each site row used to
// be scrolled into view, leaving the list at its last rows), and a site chosen after another site's
// list was scrolled down. A rebuild of the same content (after a row's pop-up) keeps its selected
// row in view.
TEST(HomeScreenTest, newContent_startsAtItsTop_orAtTheSelectedRow)
{
    // Enough sites and controllers that neither list fits the window.
    HomeWindow w(0, [](zamtest::HomeNetwork& net) {
        for (qint32 n = 4; n <= 60; ++n) net.addSite(1000 + n, n, QStringLiteral("Site %1").arg(n), zam::eHardwireComm);
        for (qint32 n = 4; n <= 90; ++n) {
            net.controller(2000 + n, 10, n, zam::eVoskController, QStringLiteral("North %1").arg(n), 4);
            net.controller(3000 + n, 20, n, zam::eDaxController, QStringLiteral("South %1").arg(n), 4);
        }
    });
    auto topRow = [&] {
        QTreeWidgetItem* item = w.list()->itemAt(QPoint(2, 2));
        return item ? item->text(0) : QString();
    };
    QApplication::processEvents();
    ASSERT_EQ(w.list()->topLevelItemCount(), 60);
    EXPECT_EQ(topRow().toStdString(), "(01) North");

    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
    w.list()->scrollToBottom();
    QApplication::processEvents();
    ASSERT_NE(topRow().toStdString(), "(02) Lawn");
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL20")));
    QApplication::processEvents();
    EXPECT_EQ(topRow().toStdString(), "(02) Orchard");

    // A controller far down, chosen by its pop-up: the list rebuilt after the pop-up shows it still.
    w.list()->scrollToBottom();
    QApplication::processEvents();
    w.press(w.list()->viewport(), Qt::RightButton, w.cell(QStringLiteral("LC3090"), 0));
    QApplication::processEvents();
    QTreeWidgetItem* chosen = w.home->listItem(QStringLiteral("LC3090"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(w.list()->currentItem(), chosen);
    EXPECT_TRUE(w.list()->viewport()->rect().contains(w.list()->visualItemRect(chosen))) << topRow().toStdString();
}

// Without a mouse: the Menu key and Shift+F10 open the pop-up menu of the current row of the tree
// or the list, and Enter on a list row does what a double click does.
TEST(HomeScreenTest, keyboard_menuKeyAndShiftF10OpenThePopup_enterOpensTheRow)
{
    HomeWindow w;
    const QString currentController = w.net.system->Controllers()->CurrentKey();
    w.window->activateWindow();
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
    w.list()->setFocus();
    w.list()->setCurrentItem(w.home->listItem(QStringLiteral("LC102")));
    // The menu opens beside the row, not at the pointer.
    std::vector<QPoint> places;
    w.window->menus().setPopupShower([&] {
        w.popupKinds.push_back(w.window->menus().PopupKind());
        places.push_back(w.window->menus().popupPlace().value_or(QPoint(-1, -1)));
        return -1;
    });
    QTest::keyClick(w.list(), Qt::Key_Menu);
    QTest::keyClick(w.list(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(w.popupKinds, (std::vector<int>{zamo::ePopupController, zamo::ePopupController}));
    EXPECT_EQ(w.window->menus().PopupTargetID(), 102);
    EXPECT_EQ(w.net.system->Controllers()->CurrentKey(), currentController);
    const QRect row = w.list()->visualItemRect(w.home->listItem(QStringLiteral("LC102")));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], w.list()->viewport()->mapToGlobal(row.bottomLeft()));
    EXPECT_FALSE(w.window->menus().popupPlace()); // a later right click opens at the pointer again
    QTest::keyClick(w.list(), Qt::Key_Return);
    EXPECT_EQ(w.programCalls, (QStringList{"Programs:102"}));

    w.popupKinds.clear();
    w.tree()->setFocus();
    const QString currentSite = w.net.system->Sites()->CurrentKey();
    QTest::keyClick(w.tree(), Qt::Key_Down); // the next site, (02) South, shown in the list
    EXPECT_EQ(w.home->locationLabel()->text(), "South (02)");
    QTest::keyClick(w.tree(), Qt::Key_Menu);
    QTest::keyClick(w.tree(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(w.popupKinds, (std::vector<int>{zamo::ePopupSite, zamo::ePopupSite}));
    EXPECT_EQ(w.window->menus().PopupTargetID(), 20);
    EXPECT_EQ(w.net.system->Sites()->CurrentKey(), currentSite);
}

TEST(HomeScreenTest, columnClick_sortsAndReverses)
{
    HomeWindow w;
    QHeaderView* header = w.list()->header();
    EXPECT_FALSE(header->isSortIndicatorShown());
    emit header->sectionClicked(1);
    EXPECT_EQ(w.row(0).at(0), "(01) North");
    EXPECT_EQ(w.row(2).at(0), "(02) South");
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(1);
    EXPECT_EQ(w.row(0).at(0), "(02) South");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // A rebuild keeps the order and its mark.
    w.home->mgr().RefreshListData();
    EXPECT_EQ(w.row(0).at(0), "(02) South");
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(HomeScreenTest, tooltip_shownBesideTheSelectedRowWhenThePointerRestsOnIt)
{
    HomeWindow w;
    QTreeWidgetItem* south = w.home->listItem(QStringLiteral("LL20"));
    w.list()->setCurrentItem(south);
    const QRect r = w.list()->visualItemRect(south);
    w.home->setCursorSource([&] { return w.list()->viewport()->mapToGlobal(r.center()); });
    w.home->mgr().HomeShowToolTip(QStringLiteral("LL20"));
    EXPECT_EQ(w.home->tipTimer()->interval(), 1000);
    EXPECT_FALSE(w.home->tipBox()->isVisible());
    QMetaObject::invokeMethod(w.home->tipTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(w.home->tipBox()->isVisible());
    EXPECT_EQ(w.home->tipTimer()->interval(), 15000);
    EXPECT_TRUE(w.home->tipBox()->text().startsWith(
        QStringLiteral("Name: South\nNumber: 02\nConnection type: Modem (555-0100)")));
    const QString file = QDir::tempPath() + QStringLiteral("/zamo-home-shots/home-tooltip-en.png");
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/zamo-home-shots"));
    EXPECT_TRUE(w.window->grab().save(file));
    QMetaObject::invokeMethod(w.home->tipTimer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(w.home->tipBox()->isVisible());
}

TEST(HomeScreenTest, backStackRecord_restoresTheSelectedSite)
{
    HomeWindow w;
    w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL20")));
    w.window->screens().HideSBActiveScreen();
    EXPECT_EQ(std::any_cast<zamo::HomeState>(w.window->screens().stackInfo(1)),
              (zamo::HomeState{zamo::ListView::Report, {true, true, true, true, true}, QStringLiteral("TL20")}));
    w.window->screens().GoSBBack();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_EQ(w.home->locationLabel()->text(), "South (02)");
}

// Home (North), Programming, Home (South), Overview, Back, Back, Back: the last Back shows Home
// with North selected again and its controllers listed.
TEST(HomeScreenTest, back_restoresTheHomeEntryItTakesFromTheStack)
{
    HomeWindow w;
    auto* fresh = new zamo::frmMain(w.services); // a window with the program's own Programming screen
    std::unique_ptr<zamo::frmMain> owner(fresh);
    fresh->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
    fresh->setScreen(std::make_unique<zamtest::TestAnalysisPage>(fresh->context()));
    zamo::registerProgrammingScreen(w.services, *fresh);
    auto screen = std::make_unique<HomeScreen>(fresh->context(), zamo::homeScreenPortsOf(w.services));
    HomeScreen* home = screen.get();
    fresh->setScreen(std::move(screen));
    fresh->setScreen(std::make_unique<zamtest::TestOverviewPage>(fresh->context()));
    ASSERT_TRUE(fresh->load());
    fresh->screens().InitializeSB();
    fresh->show();
    QApplication::processEvents();
    auto& click = fresh->dispatcher();
    home->tree()->setCurrentItem(home->treeItem(QStringLiteral("TL10")));
    click.ClickToolbar(QStringLiteral("Program"));
    EXPECT_EQ(fresh->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    click.ClickToolbar(QStringLiteral("Home"));
    home->tree()->setCurrentItem(home->treeItem(QStringLiteral("TL20")));
    click.ClickToolbar(QStringLiteral("Overview"));
    EXPECT_EQ(fresh->screens().GetSBActiveScreen(), zamo::eOverviewScreen);
    click.ClickToolbar(QStringLiteral("Back"));
    EXPECT_EQ(fresh->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_EQ(home->locationLabel()->text(), "South (02)");
    click.ClickToolbar(QStringLiteral("Back"));
    EXPECT_EQ(fresh->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    click.ClickToolbar(QStringLiteral("Back"));
    EXPECT_EQ(fresh->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_EQ(home->locationLabel()->text(), "North (01)");
    EXPECT_EQ(home->tree()->currentItem(), home->treeItem(QStringLiteral("TL10")));
    ASSERT_EQ(home->list()->topLevelItemCount(), 2);
    EXPECT_EQ(home->list()->topLevelItem(0)->text(0), "(02) Lawn");
}

TEST(HomeScreenTest, viewCommands_largeIconsAndList_filtersKeepEveryRow)
{
    HomeWindow w;
    auto& ops = w.window->operations();
    ops.run(zamo::op::ClickIconsHomeToolbar);
    EXPECT_EQ(w.home->mgr().ListViewMode(), zamo::ListView::LargeIcons);
    EXPECT_TRUE(w.list()->isHeaderHidden());
    EXPECT_TRUE(w.list()->isColumnHidden(1));
    EXPECT_EQ(w.list()->iconSize(), QSize(32, 32));
    ops.run(zamo::op::ClickListHomeToolbar);
    EXPECT_EQ(w.home->mgr().ListViewMode(), zamo::ListView::List);
    EXPECT_EQ(w.list()->iconSize(), QSize(16, 16));
    ops.run(zamo::op::ClickAlarmsHomeToolbar);
    EXPECT_FALSE(w.home->mgr().filter(HomeMgr::eFilterAlarms)); // no pressed "Alarms" button on Home
    EXPECT_EQ(w.list()->topLevelItemCount(), 3);
}

TEST(HomeScreenTest, firstOpening_asksForTheMissedSynchronizationOnce)
{
    zamtest::HomeNetwork net;
    zamo::AppServices services;
    services.texts = zamo::createTextProvider(0);
    auto boxes = std::make_shared<zamtest::ScriptedBoxes>(services.texts);
    services.boxes = boxes;
    services.system = net.system;
    services.verifyMgr = net.verify;
    services.printing = std::make_shared<zamo::PrintServices>();
    zamo::frmMain window(services);
    window.setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
    window.setScreen(zamo::makeHomeScreen(window.context(), services));
    zamtest::installPlaceholderPages(window);
    QStringList calls;
    window.operations().add(zamo::op::AutoSyncCheck, [&](bool showNotice) {
        calls << QStringLiteral("AutoSyncCheck(%1)").arg(showNotice ? "true" : "false");
    });
    window.operations().add(zamo::op::SensorSettingsChanged, [] { return true; });
    window.operations().add(zamo::op::AskSendSensorSettings, [&] { calls << QStringLiteral("AskSendSensorSettings"); });
    ASSERT_TRUE(window.load());
    window.screens().InitializeSB();
    window.show();
    QApplication::processEvents();
    window.dispatcher().ClickToolbar(QStringLiteral("Overview"));
    window.dispatcher().ClickToolbar(QStringLiteral("Home"));
    EXPECT_EQ(calls.count(QStringLiteral("AutoSyncCheck(true)")), 1);
    EXPECT_EQ(window.screens().GetSBActiveScreen(), zamo::eHomeScreen);
    // The tree taking the focus offers to send the Programming screen's changed sensor settings.
    calls.clear();
    auto* home = dynamic_cast<HomeScreen*>(window.screen(zamo::eHomeScreen));
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(home->tree(), &focus);
    EXPECT_TRUE(calls.contains(QStringLiteral("AskSendSensorSettings")));
}

// The Print command on the Home screen: the options (both printouts ticked, OK), the job as long work,
// and the printouts read back from the PDF they went to.
TEST(HomeScreenTest, printCommand_listingAndInformationInOnePdf)
{
    HomeWindow w;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("home.pdf"));
    w.services.execDialog = [](QDialog& dialog) {
        if (auto* options = qobject_cast<zamo::PrintOptionsDialog*>(&dialog)) options->cmdOK->click();
        return 1;
    };
    auto& print = zamo::PrintMgr::services(w.services);
    print.systemDefaultPrinter = [] { return QString(); };
    QStringList jobs;
    print.statusWindow = [&](const zamo::StatusWindowJob& job) {
        jobs << QStringLiteral("%1 %2 %3").arg(int(job.code)).arg(job.caption, job.message);
        job.run();
    };
    // The PDF file question: the user keeps the file Print Setup chose.
    QStringList proposed;
    print.askPdfFile = [&](zamo::AppServices&, const QString& path) {
        proposed << path;
        return file;
    };
    w.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    zamo::PrintMgr::DoPrint(w.services, w.window->screens().GetSBActiveScreen());
    EXPECT_TRUE(jobs.isEmpty()); // long work under the progress window, not the status window
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_TRUE(proposed[0].startsWith(dir.filePath(QStringLiteral("Print Home ")))) << proposed[0].toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), "2");
    // pdftotext lays out by position: runs of blanks come back as one.
    const QString text = zamtest::pdfText(file).simplified();
    for (const char* expected :
         {"Date: 3/3/2026", "Green Valley", "(01) North", "(02) Lawn", "(03) Beds", "(02) Orchard", "(03) East",
          "Page 1 of 2", "Page 2 of 2", "System name:  Green Valley", "Number of site interfaces:  3",
          "Type of communication:  Modem  (555-0100)", "Controller model:  Kelvo", "Number of controllers:  3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).simplified())) << expected << "\n" << text.toStdString();
    // A copy to look at.
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/zamo-home-shots"));
    QFile::remove(QDir::tempPath() + QStringLiteral("/zamo-home-shots/home-printout.pdf"));
    QFile::copy(file, QDir::tempPath() + QStringLiteral("/zamo-home-shots/home-printout.pdf"));
}

// The box offers a PDF file at once; declined, nothing prints.
TEST(HomeScreenTest, printCommand_noPrinterAndNoTarget_tellsTheUserAndPrintsNothing)
{
    HomeWindow w;
    auto& print = zamo::PrintMgr::services(w.services);
    print.systemDefaultPrinter = [] { return QString(); };
    print.statusWindow = [](const zamo::StatusWindowJob&) { ADD_FAILURE() << "no job expected"; };
    w.boxes->expectBox(zamtest::BoxKind::Standard, 1824, zamo::MessageBoxes::No);
    zamo::PrintMgr::DoPrint(w.services, w.window->screens().GetSBActiveScreen());
}

TEST(HomeScreenTest, printCommand_optionsCancelled_printsNothing)
{
    HomeWindow w;
    w.services.execDialog = [](QDialog& dialog) {
        if (auto* options = qobject_cast<zamo::PrintOptionsDialog*>(&dialog)) options->cmdCancel->click();
        return 0;
    };
    auto& print = zamo::PrintMgr::services(w.services);
    print.systemDefaultPrinter = [] { return QStringLiteral("Office"); };
    print.statusWindow = [](const zamo::StatusWindowJob&) { ADD_FAILURE() << "no job expected"; };
    zamo::PrintMgr::DoPrint(w.services, w.window->screens().GetSBActiveScreen());
    EXPECT_TRUE(w.home->printOptions().Cancel());
}

// The job on the print services' recording surface: positions in twips, the listing on page 1 and
// the information pages after it.
TEST(HomeScreenTest, printJob_onTheRecordingSurface)
{
    zamtest::HomeNetwork net;
    const auto texts = zamo::createTextProvider(0);
    zamo::RecordingSurface surface(15120, 11520, 240); // 48 lines a page
    const auto job = zamo::home::homePrintJob(*net.system, *texts, net.clock, [] {
        return zamo::home::HomePrintChoice{true, true};
    });
    job(surface);
    const auto page1 = surface.textsOnPage(1);
    ASSERT_GE(page1.size(), 9u);
    EXPECT_EQ(page1[0].text, "Date: 3/3/2026");
    EXPECT_EQ(page1[2].text, "Green Valley");
    EXPECT_EQ(page1[2].y, 480);
    EXPECT_EQ(page1[3].text, "(01) North");
    EXPECT_EQ(page1[3].x, 5040);
    EXPECT_EQ(page1[4].text, "(02) Lawn");
    EXPECT_EQ(page1[4].x, 10080);
    EXPECT_EQ(page1.back().text, "Page 1 of 2");
    EXPECT_EQ(page1.back().y, 47 * 240);
    const auto page2 = surface.textsOnPage(2);
    ASSERT_FALSE(page2.empty());
    EXPECT_EQ(page2[0].text, "Date: 3/3/2026");
    EXPECT_EQ(page2[0].y, 0);
    EXPECT_EQ(page2[2].text, "System name:  Green Valley");
    // The two documents are one printout: its pages are numbered through.
    EXPECT_EQ(page2.back().text, "Page 2 of 2");
    EXPECT_EQ(surface.textsOnPage(3).size(), 0u);
}

// Offscreen pictures of the Home screen, looked at by hand: the sites, a site's controllers.
TEST(HomeScreenTest, screenshots)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/zamo-home-shots");
    QDir().mkpath(dir);
    for (int language : {0, 1, 3}) {
        HomeWindow w(language);
        w.net.verify->AddViolation(1, 0, 10);
        w.net.verify->AddViolation(2, 0, 101);
        w.net.verify->AddViolation(2, 1, 101);
        w.home->mgr().RefreshListData();
        const QString code = zamo::languageCode(language);
        EXPECT_TRUE(w.window->grab().save(dir + QStringLiteral("/home-sites-%1.png").arg(code)));
        w.tree()->setCurrentItem(w.home->treeItem(QStringLiteral("TL10")));
        w.home->mgr().HomeHideToolTip();
        EXPECT_TRUE(w.window->grab().save(dir + QStringLiteral("/home-north-%1.png").arg(code)));
    }
}

} // namespace
