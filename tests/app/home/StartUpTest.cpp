// The program's start-up with its real main window: it opens on the Home screen over the network of
// the template database, and a window made while the network is read shows what one made on the open
// network shows.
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
#include "sync/SyncMgr.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"

#include "library/NetworkFixture.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PrintTestSupport.h"

TEST(StartUp, opensOnTheHomeScreen)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    zam::db::Schema::createTemplate(zamo::DatabaseUpkeep::templatePath());

    zamtest::CoreServices c(false);
    zamo::StartOptions options;
    options.mainWindowSteps = zamo::programWindowSteps();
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

namespace {

// What a user sees of a window's page: every label, field, button, list and tree, in the order the
// widgets were made.
void describe(const QWidget& page, QStringList& out)
{
    for (const QWidget* w : page.findChildren<QWidget*>()) {
        const QString name = w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            out << name + QStringLiteral(": ") + label->text();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            out << name + QStringLiteral(": ") + edit->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            out << name + QStringLiteral(": ") + button->text() + (button->isChecked() ? QStringLiteral(" [x]") : "");
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            out << name + QStringLiteral(": ") + combo->currentText() + QStringLiteral(" of ") +
                       QString::number(combo->count());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) out << name + QStringLiteral(": ") + tabs->tabText(i);
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel& m = *view->model();
            std::function<void(const QModelIndex&, int)> rows = [&](const QModelIndex& parent, int depth) {
                for (int r = 0; r < m.rowCount(parent); ++r) {
                    QStringList cells;
                    for (int col = 0; col < m.columnCount(parent); ++col)
                        cells << m.index(r, col, parent).data().toString();
                    out << name + QStringLiteral(": ") + QString(depth, QLatin1Char('.')) +
                               cells.join(QLatin1Char('|'));
                    rows(m.index(r, 0, parent), depth + 1);
                }
            };
            rows(QModelIndex(), 0);
        }
    }
}

// The program's runner of long work (a worker under the progress window), which once the start's
// wait for its first read has ended writes into the file as another program would: the start then
// reads the file again, on that worker, into the network object the window was made on.
class WritingAfterTheWait : public zamo::LongWork {
public:
    WritingAfterTheWait(zamo::AppServices& services, QString file) : m_services(services), m_file(std::move(file)) {}
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        if (!m_runner)
            m_runner = std::make_unique<zamo::ui::WindowLongWork>(
                *m_services.texts, std::make_shared<zamo::ui::ServicesModal>(m_services));
        const zamo::LongWorkEnd end = m_runner->run(spec, work);
        if (spec.stages.value(0) == QStringLiteral("%1 of %2 records read") && ++readings == 1) writeAsAnotherProgram();
        return end;
    }
    int readings = 0;

private:
    // A write of a value no window shows, on a connection of its own.
    void writeAsAnotherProgram()
    {
        const QString name = QStringLiteral("another-program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec(
                QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES ('AnotherProgram', '1')")));
        }
        QSqlDatabase::removeDatabase(name);
    }

    zamo::AppServices& m_services;
    const QString m_file;
    std::unique_ptr<zamo::ui::WindowLongWork> m_runner;
};

// The start on a network file, and what its window shows on each of its screens, with the modem port
// the synchronization took from the network.
QStringList startAndDescribe(const zamo::StartOptions& options,
                             const std::function<void(zamo::AppServices&)>& prepare = {})
{
    zamtest::CoreServices c(false);
    c.services.texts.reset();
    if (prepare) prepare(c.services);
    zamo::MainModule module(c.services);
    EXPECT_TRUE(module.Main(options));
    auto* window = qobject_cast<zamo::frmMain*>(module.mainWindow());
    if (!window) return {};
    QStringList shown{window->windowTitle()};
    namespace op = zamo::op;
    const std::function<void(zamo::Operations&)> screens[] = {
        [](zamo::Operations& ops) { ops.run(op::GoToHome); },
        [](zamo::Operations& ops) {
            ops.run(op::GoToProgram, zamo::DeviceRef{zamo::Level::Controller, 1});
        },
        [](zamo::Operations& ops) {
            ops.run(op::GoToOverview, zamo::DeviceRef{zamo::Level::System, 1}, false);
        },
        [](zamo::Operations& ops) { ops.run(op::GoToAnalysis); },
        [](zamo::Operations& ops) { ops.run(op::GoToHome); },
    };
    for (const auto& toScreen : screens) {
        toScreen(window->operations());
        QApplication::processEvents();
        shown << QStringLiteral("-- screen %1").arg(window->screens().GetSBActiveScreen());
        describe(*window->screenStack()->currentWidget(), shown);
    }
    shown << QStringLiteral("modem port %1").arg(c.services.syncMgr->ModemPortNumber);
    EXPECT_TRUE(c.boxes->shown().empty());
    window->setExitHandler(nullptr);
    window->close();
    EXPECT_EQ(c.services.system->SystemName(), QStringLiteral("Parc O'Neill – Zürich"));
    return shown;
}

} // namespace

// The program makes its main window while the start still reads the network, on the run's network
// object, which takes what was read once the opening has it. The window then shows all that one made
// on the open network shows, screen by screen, and the synchronization has the network's modem port.
TEST(StartUp, aWindowMadeWhileTheNetworkIsRead_showsWhatOneMadeOnTheOpenNetworkShows)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    const QString file = zamo::DatabaseUpkeep::databasePath();
    zam::db::Schema::createTemplate(file);
    {
        zam::cSystem network;
        zamfixture::buildNetwork(network, {2, 3, 6, 4, 4, 2, 1});
        ASSERT_TRUE(network.SaveDB(file));
    }

    zamo::StartOptions afterOpening;
    afterOpening.mainWindow = [](zamo::AppServices& s) { return zamo::createMainWindow(s); };
    const QStringList expected = startAndDescribe(afterOpening);
    ASSERT_GT(expected.size(), 40);

    zamo::StartOptions whileRead;
    whileRead.mainWindowSteps = zamo::programWindowSteps();
    const zamo::MainWindowSteps steps = whileRead.mainWindowSteps;
    const zam::cSystem* madeOn = nullptr;
    QString nameWhenMade = QStringLiteral("<not made>");
    whileRead.mainWindowSteps.make = [&](zamo::AppServices& s) {
        madeOn = s.system.get();
        nameWhenMade = s.system->SystemName();
        return steps.make(s);
    };
    whileRead.mainWindowSteps.load = [&](zamo::AppServices& s, QMainWindow& w) {
        EXPECT_EQ(s.system.get(), madeOn) << "loaded on the object it was made on";
        return steps.load(s, w);
    };
    const auto expectShown = [&expected](const QStringList& shown) {
        EXPECT_EQ(shown.size(), expected.size());
        for (qsizetype i = 0; i < std::min(shown.size(), expected.size()); ++i)
            EXPECT_EQ(shown[i].toStdString(), expected[i].toStdString()) << "line " << i;
    };
    {
        SCOPED_TRACE("the read taken");
        expectShown(startAndDescribe(whileRead));
        EXPECT_EQ(nameWhenMade, QString()) << "made before the network was there";
    }
    {
        SCOPED_TRACE("the file written meanwhile, and read again");
        nameWhenMade = QStringLiteral("<not made>");
        std::shared_ptr<WritingAfterTheWait> work;
        expectShown(startAndDescribe(whileRead, [&](zamo::AppServices& s) {
            work = std::make_shared<WritingAfterTheWait>(s, file);
            s.longWork = work;
        }));
        EXPECT_EQ(nameWhenMade, QString());
        EXPECT_EQ(work->readings, 3) << "the wait, the take refused, the reading anew";
    }
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
}
