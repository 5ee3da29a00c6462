// The program's start-up with its real main window: it opens on the Home screen over the network of
// the template database.
#include "CoreFixture.h"

#include "home/HomeScreen.h"

#include "core/DatabaseFile.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/frmStatusWindow.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "program/ProgramWiring.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/PrintTarget.h"
#include "shell/MainModule.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"

TEST(StartUp, opensOnTheHomeScreen)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    zam::db::Schema::createTemplate(zamo::DatabaseUpkeep::templatePath());

    zamtest::CoreServices c(false);
    zamo::StartOptions options;
    options.mainWindow = [](zamo::AppServices& s) { return zamo::createMainWindow(s); };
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
    // Print on the Home screen: the options (OK), then the listing and the information pages as long
    // work under the progress window, into a PDF.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("home.pdf"));
    c.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(pdf));
    c.services.execDialog = [&pdf](QDialog& dialog) {
        if (auto* options = qobject_cast<zamo::PrintOptionsDialog*>(&dialog)) {
            options->cmdOK->click();
            return 1;
        }
        // Where to write the PDF: the user keeps the file Print Setup chose.
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(pdf);
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(pdf).fileName());
            files->show();
            static_cast<QDialog*>(files)->accept();
            return dialog.result();
        }
        return dialog.exec();
    };
    window->operations().run(zamo::op::DoPrint);
    EXPECT_EQ(zamtest::pdfInfo(pdf, QStringLiteral("Pages")), "2");
    EXPECT_TRUE(zamtest::pdfText(pdf).contains(c.services.system->SystemName()));
    const QString dir = QDir::tempPath() + QStringLiteral("/zamo-home-shots");
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/startup-home.png")));
    // The window is closed without the exit question.
    window->setExitHandler(nullptr);
    window->close();
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
}
