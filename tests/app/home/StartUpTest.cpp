// The program's start-up with its real main window: it opens on the Home screen over the network of
// the template database.
#include "../core/CoreFixture.h"

#include "home/HomeScreen.h"
#include "home/ProgramMainWindow.h"

#include "core/DatabaseUpkeep.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "shell/MainModule.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(StartUp, opensOnTheHomeScreen)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    zam::db::Schema::createTemplate(zamo::DatabaseUpkeep::templatePath());

    zamtest::CoreServices c(false);
    zamo::StartOptions options;
    options.mainWindow = zamo::makeProgramMainWindow;
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    QApplication::processEvents();
    auto* window = qobject_cast<zamo::frmMain*>(module.mainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    auto* home = dynamic_cast<zamo::HomeScreen*>(window->screen(zamo::eHomeScreen));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(window->screenStack()->currentWidget(), home->page());
    ASSERT_EQ(home->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(home->tree()->topLevelItem(0)->text(0), c.services.system->SystemName());
    EXPECT_EQ(home->locationLabel()->text(), c.services.system->SystemName());
    // Print and Print Setup reach the print services.
    EXPECT_TRUE(window->operations().has(zamo::op::DoPrint));
    EXPECT_TRUE(window->operations().has(zamo::op::ShowPrintSetup));
    const QString dir = QDir::tempPath() + QStringLiteral("/zamo-home-shots");
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/startup-home.png")));
    // The window is closed without the exit question.
    window->setExitHandler([] { return 0; });
    window->close();
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
}
