// The Verify command end to end in the program's wiring: the set-up dialog, a real verification run
// in the status window, the results window with its reports, Print to a PDF file, and reopening the
// window from the status bar routine; a failing run leaves no hourglass behind.
#include "EngineServices.h"
#include "OverviewNetwork.h"
#include "PrintTestSupport.h"
#include "ScriptedBoxes.h"
#include "WateringIntoAWindow.h"

#include "PageScreen.h"
#include "TestOverviewPage.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "home/HomeScreen.h"
#include "home/HomeWiring.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "overview/OverviewWiring.h"
#include "programming/ProgrammingWiring.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "verification/VerificationWiring.h"
#include "verification/frmVerResults.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zam::DateTime;
namespace op = zamo::op;

namespace {

struct VerifyWindow {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 5, 15, 9, 0));
    zamo::AppServices services;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    std::unique_ptr<zamo::frmMain> window;
    std::function<int(QDialog&)> onResults;
    QStringList shown;
    int days = 2;

    explicit VerifyWindow(int language = 0)
    {
        zam::setClock(clock);
        boxes = zamtest::makeEngineServices(services, net.system, clock, language);
        services.printing = std::make_shared<zamo::PrintServices>();
        services.commReport = std::make_shared<zamo::CommReport>(clock);
        services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
        services.execDialog = [this](QDialog& d) { return drive(d); };
        window = std::make_unique<zamo::frmMain>(services);
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        window->setScreen(zamo::makeHomeScreen(window->context(), services));
        window->setScreen(zamo::makeOverviewScreen(window->context(), services));
        zamo::registerProgrammingScreen(services, *window);
        zamo::registerVerificationScreens(services, *window);
        window->setScreen(std::make_unique<zamtest::TestAnalysisPage>(window->context()));
        EXPECT_TRUE(window->load());
        vertest::wateringIntoAWindow(net);
    }
    ~VerifyWindow() { zam::setClock(nullptr); }

    int drive(QDialog& d)
    {
        shown << d.objectName();
        if (d.objectName() == QStringLiteral("frmVerifyList")) {
            d.show();
            d.findChild<QDateEdit*>(QStringLiteral("dtStartDate"))->setDate(QDate(2024, 5, 15));
            for (int i = 1; i < days; ++i)
                QMetaObject::invokeMethod(d.findChild<QWidget*>(QStringLiteral("txtNumberDays")), "UpClick");
            d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d.result();
        }
        if (d.objectName() == QStringLiteral("frmVerResults")) {
            d.show();
            QApplication::processEvents();
            const int r = onResults ? onResults(d) : 0;
            d.hide();
            return r;
        }
        return d.exec(); // the status window runs its job and closes
    }
};

int gridRows(QDialog& d)
{
    return d.findChild<QAbstractItemView*>(QStringLiteral("dgdViolations"))->model()->rowCount();
}

} // namespace

TEST(VerifyCommand, setUpRunAndResults_reportsFilter_printWritesThePdf_andTheStatusBarReopens)
{
    VerifyWindow w;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("verification.pdf"));
    w.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    auto& print = zamo::PrintMgr::services(w.services);
    print.systemDefaultPrinter = [] { return QStringLiteral("PDF"); };
    print.askPdfFile = [&](zamo::AppServices&, const QString&) { return file; };

    int firstRows = -1, siteRows = -1, controllerRows = -1;
    w.onResults = [&](QDialog& d) {
        firstRows = gridRows(d);
        auto* report = d.findChild<QComboBox*>(QStringLiteral("cboReport"));
        report->setCurrentIndex(1);
        emit report->activated(1);
        d.findChild<QPushButton*>(QStringLiteral("cmdRunReport"))->click();
        siteRows = gridRows(d);
        report->setCurrentIndex(2);
        emit report->activated(2);
        d.findChild<QPushButton*>(QStringLiteral("cmdRunReport"))->click();
        controllerRows = gridRows(d);
        const QString dirPath = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
        if (!dirPath.isEmpty()) d.grab().save(dirPath + QStringLiteral("/frmVerResults_run.png"));
        d.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        return 0;
    };
    w.window->operations().run(op::StartVerification);

    // The set-up first; the results window opens from inside the status window's job.
    ASSERT_FALSE(w.shown.isEmpty());
    EXPECT_EQ(w.shown.front(), QStringLiteral("frmVerifyList"));
    EXPECT_EQ(w.shown.count(QStringLiteral("frmVerResults")), 1);
    EXPECT_EQ(w.shown.count(QStringLiteral("frmStatusWindow")), 1);
    // One window violation of Lawn a day, for the two days.
    EXPECT_EQ(w.services.verifyMgr->TotalViolations(), 2);
    EXPECT_EQ(firstRows, 2);
    EXPECT_EQ(siteRows, 0);       // North itself broke nothing
    EXPECT_EQ(controllerRows, 2); // Lawn did, twice
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The printout: the chart, then the list of Lawn's violations.
    ASSERT_TRUE(QFile::exists(file));
    const QString text = zamtest::pdfText(file).simplified();
    const qsizetype chartAt = text.indexOf(QStringLiteral("Program A"));
    // (pdftotext gives the title's "fi" as a ligature: the list is found by its headings.)
    const qsizetype listAt = text.indexOf(QStringLiteral("Violation Start Violation End Violation Type Level"));
    EXPECT_GE(chartAt, 0) << text.toStdString();
    EXPECT_GT(listAt, chartAt) << zamtest::pdfText(file).toStdString();
    // The kind as the results window's legend says it (the violation list's code is "Non Water Window").
    EXPECT_TRUE(text.contains(QStringLiteral("Window Violation"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lawn"))) << text.toStdString();
    if (const QString shots = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(file, shots + QStringLiteral("/verification.pdf"));

    // The status bar's panel opens the same window again, as it was left.
    ASSERT_TRUE(w.window->operations().run(op::HasVerResults));
    int reopenedRows = -1;
    w.onResults = [&](QDialog& d) {
        reopenedRows = gridRows(d);
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cboReport"))->currentIndex(), 2);
        return 0;
    };
    w.window->operations().run(op::ShowVerResults);
    EXPECT_EQ(reopenedRows, 2);
    EXPECT_EQ(w.shown.count(QStringLiteral("frmVerResults")), 2);
}

TEST(VerifyCommand, aCancelledSetUp_runsNothing_andAFailedRunLeavesNoHourglass)
{
    VerifyWindow w;
    // Cancel: no run, no results window.
    w.services.execDialog = [&](QDialog& d) {
        w.shown << d.objectName();
        d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        return d.result();
    };
    w.window->operations().run(op::StartVerification);
    EXPECT_EQ(w.shown, QStringList{"frmVerifyList"});
    EXPECT_FALSE(w.window->operations().run(op::HasVerResults));

    // A run that fails (its verification engine is missing) shows the run's error; the pointer is back.
    w.services.execDialog = [&](QDialog& d) { return w.drive(d); };
    w.services.verFunctions.reset();
    w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("Verification aborted"), zamo::MessageBoxes::Ok);
    w.window->operations().run(op::StartVerification);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.window->operations().run(op::HasVerResults));
}

// Printed in French, the results are proposed as a PDF file named by their French title, not an
// English one, and every page of the printout, the chart's and the violations', carries that title.
TEST(VerifyCommand, printInFrench_theFileAndEveryPageNamedByTheResultsTitle)
{
    VerifyWindow w(1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("verification.pdf"));
    w.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    auto& print = zamo::PrintMgr::services(w.services);
    print.systemDefaultPrinter = [] { return QStringLiteral("PDF"); };
    QString proposed;
    print.askPdfFile = [&](zamo::AppServices&, const QString& path) {
        proposed = path;
        return file;
    };
    w.onResults = [&](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        return 0;
    };
    w.window->operations().run(op::StartVerification);

    const QString title = zamo::withoutAccelerator(w.services.T(192));
    const QString english = zamo::withoutAccelerator(zamo::createTextProvider(0)->text(192));
    ASSERT_NE(title, english);
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(title + QLatin1Char(' '))) << proposed.toStdString();
    EXPECT_FALSE(proposed.contains(QStringLiteral("Verification"))) << proposed.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    QString text = zamtest::pdfText(file);
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 2); // the chart, then the violations
    for (const QString& page : pages) EXPECT_TRUE(page.simplified().contains(title)) << page.toStdString();
}
