#include "NotingLongWork.h"
#include "PrintTestSupport.h"
#include "SmallDisk.h"
#include "TestErrors.h"
#include "WriteTargets.h"

#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "reports/PagedPrintout.h"
#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/PrinterSurface.h"
#include "ui/LongWorkWindow.h"

#include "zamplatform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <iterator>
#include <thread>

using zamo::PrintTarget;
using zamtest::BoxKind;
namespace PrintMgr = zamo::PrintMgr;

namespace {

// A screen's printout made of a job and, where the screen has them, its options.
struct JobPrintout : zamo::ScreenPrintout {
    zamo::PrintJob job;
    std::function<bool()> options;
    explicit JobPrintout(zamo::PrintJob printJob, std::function<bool()> askOptions = {})
        : job(std::move(printJob)), options(std::move(askOptions))
    {}
    bool askPrintOptions() override { return !options || options(); }
    void printScreen(zamo::PrinterSurface& surface) override { job(surface); }
};

// A run with the three screens' print entries registered as the screens register them, each step
// written to a log: the option dialog, the status window, the job.
struct ScreensFixture : zamtest::PrintContext {
    QTemporaryDir dir;
    QStringList log;
    bool optionsAnswer = true;
    std::vector<std::unique_ptr<JobPrintout>> printouts;

    explicit ScreensFixture(bool printer)
    {
        if (printer)
            app.printTarget =
                std::make_shared<PrintTarget>(PrintTarget::pdfFile(dir.filePath(QStringLiteral("out.pdf"))));
        auto& print = PrintMgr::services(app);
        print.statusWindow = [this](const zamo::StatusWindowJob& job) {
            log << QStringLiteral("status %1 %2 %3").arg(int(job.code)).arg(job.caption, job.message);
            job.run();
        };
        auto options = [this](int screen) {
            return [this, screen] {
                log << QStringLiteral("options %1").arg(screen);
                return optionsAnswer;
            };
        };
        auto job = [this](int screen) {
            return [this, screen](zamo::PrinterSurface& s) {
                log << QStringLiteral("job %1").arg(screen);
                s.Print(QStringLiteral("screen %1").arg(screen));
                s.EndDoc();
            };
        };
        registerScreen(zamo::eHomeScreen, job(1), options(1));
        registerScreen(zamo::eProgramScreen, job(2));
        registerScreen(zamo::eOverviewScreen, job(3), options(3));
    }
    // The screen's printout replaced by one of the job (and options) given.
    void registerScreen(zamo::EnumScreenType screen, zamo::PrintJob job, std::function<bool()> options = {})
    {
        printouts.push_back(std::make_unique<JobPrintout>(std::move(job), std::move(options)));
        PrintMgr::services(app).registerScreen(screen, *printouts.back());
    }
};

} // namespace

TEST(DoPrint, routesToTheActiveScreensEntry)
{
    const struct Case {
        int screen;
        bool printer;
        bool optionsAnswer;
        QStringList log;
        int boxText; // 0: no box
    } cases[] = {
        {0, true, true, {}, 0},
        {1, true, true, {"options 1", "job 1"}, 0},
        {1, true, false, {"options 1"}, 0},
        {1, false, true, {}, 1824},
        // The Home printouts, the Programming screen's sheets and the Overview's summary run as long
        // work, not in the status window.
        {2, true, true, {"job 2"}, 0},
        {2, false, true, {}, 1824},
        {3, true, true, {"options 3", "job 3"}, 0},
        {3, true, false, {"options 3"}, 0},
        {3, false, true, {}, 1824},
        {4, true, true, {}, 1010},
        {4, false, true, {}, 1010},
        {5, true, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " printer " << c.printer << " options "
                                        << c.optionsAnswer);
        ScreensFixture f(c.printer);
        f.optionsAnswer = c.optionsAnswer;
        // No printer: the box offers a PDF file, which the user declines here.
        const bool noPrinter = c.boxText == 1824;
        if (c.boxText)
            f.boxes->expectBox(BoxKind::Standard, c.boxText,
                               noPrinter ? zamo::MessageBoxes::No : zamo::MessageBoxes::Ok);
        PrintMgr::DoPrint(f.app, static_cast<zamo::EnumScreenType>(c.screen));
        EXPECT_EQ(f.log, c.log);
        if (c.boxText) {
            ASSERT_EQ(f.boxes->shown().size(), 1u);
            const auto& box = f.boxes->shown()[0];
            // The Analysis notice is titled with the command's own printout (text 340 "Print Analysis").
            EXPECT_EQ(box.title, f.texts->text(noPrinter ? 737 : 340));
            EXPECT_EQ(box.icon, noPrinter ? zamo::MessageBoxes::Question : zamo::MessageBoxes::Information);
            EXPECT_EQ(box.buttonsOrStyle, noPrinter ? zamo::MessageBoxes::YesNo : zamo::MessageBoxes::OkOnly);
        } else {
            EXPECT_TRUE(f.boxes->shown().empty());
        }
        // Whatever printed went to the chosen PDF.
        const bool printed = !c.log.empty() && c.log.back().startsWith(QLatin1String("job"));
        EXPECT_EQ(QFile::exists(f.dir.filePath(QStringLiteral("out.pdf"))), printed);
        EXPECT_EQ(PrintMgr::services(f.app).commandScreen, zamo::eNoScreen);
    }
}

// Every print route tells a printer or a PDF file the user can mend in a box that says what to do,
// in the program's language, never in the status window's or a procedure's error box: no printer at
// all (the box offering a PDF file and naming File > Print Setup, declined here), a printer that cannot
// print, a file that cannot be written.
TEST(PrintRoutes, aPrinterOrFileTheUserCanMend_isToldInItsOwnBox_onEveryRoute)
{
    enum class Route { ScreenPrint, ListPrint, Window };
    enum class Trouble { NoPrinter, PrinterAway, FileUnwritable };
    const struct Case {
        Route route;
        Trouble trouble;
        int text;
        int title;
    } cases[] = {
        {Route::ScreenPrint, Trouble::NoPrinter, 1824, 737},
        {Route::ListPrint, Trouble::NoPrinter, 1824, 737},
        {Route::Window, Trouble::NoPrinter, 1824, 737},
        {Route::ScreenPrint, Trouble::PrinterAway, 1580, 740},
        {Route::ListPrint, Trouble::PrinterAway, 1580, 740},
        {Route::Window, Trouble::PrinterAway, 1580, 740},
        {Route::ScreenPrint, Trouble::FileUnwritable, 1581, 1582},
        {Route::ListPrint, Trouble::FileUnwritable, 1581, 1582},
        {Route::Window, Trouble::FileUnwritable, 1581, 1582},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "route " << int(c.route) << " trouble " << int(c.trouble));
        ScreensFixture f(false);
        auto& print = PrintMgr::services(f.app);
        print.statusWindow = nullptr; // the status window's own error box, were the failure left to it
        const QString away = QStringLiteral("Printer Nobody Installed");
        const QString unwritable = f.dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
        if (c.trouble == Trouble::PrinterAway) print.systemDefaultPrinter = [away] { return away; };
        if (c.trouble == Trouble::FileUnwritable)
            f.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(unwritable));
        const QString device = c.trouble == Trouble::PrinterAway ? away : QDir::toNativeSeparators(unwritable);
        const bool noPrinter = c.trouble == Trouble::NoPrinter;
        const QString text = noPrinter ? f.texts->text(c.text) : f.texts->text(c.text).arg(device);
        f.boxes->expectBoxText(BoxKind::Standard, text, noPrinter ? zamo::MessageBoxes::No : zamo::MessageBoxes::Ok);
        const auto job = [](zamo::PrinterSurface& s) { s.Print(QStringLiteral("a line")); };
        switch (c.route) {
        case Route::ScreenPrint: PrintMgr::DoPrint(f.app, zamo::eProgramScreen); break;
        case Route::ListPrint:
            PrintMgr::ShowPrintListStatus(f.app, {QStringLiteral("Alarms"), {QStringLiteral("Site")}, {{"North"}}});
            break;
        case Route::Window: PrintMgr::runOnCurrentTarget(f.app, job, QStringLiteral("Report")); break;
        }
        f.boxes->verify();
        ASSERT_EQ(f.boxes->shown().size(), 1u);
        const auto& box = f.boxes->shown()[0];
        // A file not written also gives the system's reason: here its folder is missing.
        const QString reason = c.trouble == Trouble::FileUnwritable
                                   ? QStringLiteral("\n\n") + f.texts->text(1940).arg(f.texts->text(1478))
                                   : QString();
        EXPECT_EQ(box.text, text + reason);
        EXPECT_EQ(box.title, f.texts->text(c.title));
        EXPECT_EQ(box.icon, noPrinter ? zamo::MessageBoxes::Question : zamo::MessageBoxes::Critical);
        EXPECT_FALSE(QFile::exists(unwritable));
    }
}

// From the preview window the user prints to a PDF file that cannot be written: the same box.
TEST(PrintRoutes, previewPrintedToAnUnwritableFile_isToldInTheFileBox)
{
    ScreensFixture f(false);
    const QString unwritable = f.dir.filePath(QStringLiteral("no-such-folder/preview.pdf"));
    f.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(unwritable));
    f.app.execDialog = [&](QDialog& dialog) {
        auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
        if (!preview) return int(QDialog::Rejected);
        preview->print();
        return dialog.result();
    };
    f.boxes->expectBoxText(BoxKind::Standard,
                           f.texts->text(1581).arg(QDir::toNativeSeparators(unwritable)) + QStringLiteral("\n\n") +
                               f.texts->text(1940).arg(f.texts->text(1478)),
                           zamo::MessageBoxes::Ok);
    PrintMgr::DoPrintPreview(f.app, zamo::eProgramScreen);
    f.boxes->verify();
    ASSERT_EQ(f.boxes->shown().size(), 1u);
    EXPECT_EQ(f.boxes->shown()[0].title, f.texts->text(1582));
}

// Every printout onto what is not a file, by every route a printout takes: a pipe nobody reads, a
// device, a folder, chosen as the PDF file (the screens' printouts, the Programming sheets and the
// Overview as long work, the Analysis, the configuration report's and the verification results'
// windows, the list window, a preview printed to the file, a printout run on its target). Each ends
// at once with the box that names it and says what it is; nothing is opened, and the pipe and the
// device stay what they were.
TEST(PrintRoutes, aPdfOntoAPipeADeviceOrAFolder_isRefusedAtOnce_onEveryRoute)
{
    enum class Route { Home, Programming, Overview, Analysis, Window, List, Preview, OnTarget, NamelessPrinter };
    const Route routes[] = {Route::Home, Route::Programming, Route::Overview, Route::Analysis,       Route::Window,
                            Route::List, Route::Preview,     Route::OnTarget, Route::NamelessPrinter};
    zamtest::WriteTargets targets;
    const auto english = zamo::createTextProvider(0);
    const struct {
        QString path;
        int text;
        bool (*still)(const QString&);
    } places[] = {
        {targets.pipe, 1721, &zamtest::WriteTargets::isPipe},
        {targets.device, 1721, &zamtest::WriteTargets::isDevice},
        {targets.folder, 1720, &zamtest::WriteTargets::isFolder},
    };
    for (const auto& place : places) {
        if (place.path.isEmpty()) {
            // Said, not passed silently: a run as an administrator that may not make a device of its own
            // never risks the system's.
            std::cerr << "[  SKIPPED ] the device: no device this run may make or safely write\n";
            continue;
        }
        for (const Route route : routes) {
            SCOPED_TRACE(testing::Message() << place.path.toStdString() << " route " << int(route));
            ScreensFixture f(false);
            f.texts->set(place.text, english->text(place.text));
            f.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(place.path));
            f.registerScreen(zamo::eAnalysisScreen, [](zamo::PrinterSurface& s) { s.Print(QStringLiteral("a")); });
            // The file dialog answers the place once, then is cancelled.
            int asked = 0;
            PrintMgr::services(f.app).askPdfFile = [&](zamo::AppServices&, const QString&) {
                return asked++ == 0 ? place.path : QString();
            };
            const QString said = english->text(place.text).arg(place.path);
            f.boxes->expectBoxText(BoxKind::Standard, said, zamo::MessageBoxes::Ok);
            f.app.execDialog = [&](QDialog& dialog) {
                auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
                if (!preview) return int(QDialog::Rejected);
                // Printed from the preview window to the file.
                preview->print();
                return dialog.result();
            };
            const auto job = [](zamo::PrinterSurface& s) {
                s.Print(QStringLiteral("a line"));
                s.EndDoc();
            };
            zamtest::PipeWatch watch(targets.pipe);
            switch (route) {
            case Route::Home: PrintMgr::DoPrint(f.app, zamo::eHomeScreen); break;
            case Route::Programming: PrintMgr::DoPrint(f.app, zamo::eProgramScreen); break;
            case Route::Overview: PrintMgr::DoPrint(f.app, zamo::eOverviewScreen); break;
            case Route::Analysis:
                PrintMgr::services(f.app).commandScreen = zamo::eAnalysisScreen;
                PrintMgr::StartScreenPrintJob(f.app);
                break;
            case Route::Window: PrintMgr::runOnCurrentTarget(f.app, job, QStringLiteral("Report")); break;
            case Route::List:
                PrintMgr::ShowPrintListStatus(f.app, {QStringLiteral("Alarms"), {QStringLiteral("Site")}, {{"North"}}});
                break;
            case Route::Preview: PrintMgr::DoPrintPreview(f.app, zamo::eProgramScreen); break;
            case Route::OnTarget:
                PrintMgr::tellPrintFailures(f.app, *f.app.printTarget,
                                            [&] { PrintMgr::runOnTarget(*f.app.printTarget, job); });
                break;
            case Route::NamelessPrinter: {
                // A target without a printer's name, whose printer writes the PDF file itself.
                const PrintTarget nameless = PrintTarget::preview(*f.app.printTarget);
                PrintMgr::tellPrintFailures(f.app, nameless, [&] { zamo::printOnTarget(nameless, job); });
                break;
            }
            }
            watch.done();
            EXPECT_FALSE(watch.steppedIn()) << "the printout waited for a reader";
            f.boxes->verify();
            ASSERT_EQ(f.boxes->shown().size(), 1u);
            EXPECT_EQ(f.boxes->shown()[0].text, said);
            EXPECT_EQ(f.boxes->shown()[0].title, f.texts->text(1582));
            EXPECT_TRUE(place.still(place.path));
            // No job ran but the preview's, which paints the pages on screen.
            EXPECT_FALSE(f.log.contains(QStringLiteral("job 1")) || f.log.contains(QStringLiteral("job 3")));
            QStringList beside = QDir(targets.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            beside.removeAll(QFileInfo(targets.pipe).fileName());
            beside.removeAll(QFileInfo(targets.device).fileName());
            EXPECT_TRUE(beside.isEmpty()) << "written beside them: " << beside.join(QLatin1Char(' ')).toStdString();
        }
    }
}

TEST(DoPrint, unregisteredScreen_printsNothing)
{
    zamtest::PrintContext ctx;
    PrintMgr::DoPrint(ctx.app, zamo::eHomeScreen);
    PrintMgr::DoPrint(ctx.app, zamo::eProgramScreen);
    EXPECT_TRUE(ctx.statusJobs.empty());
    EXPECT_TRUE(ctx.boxes->shown().empty());
}

// A screen going away takes its printout with it, but not one that took its place since.
TEST(PrintServices, unregisteringAPrintout_leavesTheOneThatTookItsPlace)
{
    ScreensFixture f(true);
    auto& print = PrintMgr::services(f.app);
    JobPrintout* first = f.printouts[1].get(); // the Programming screen's
    f.registerScreen(zamo::eProgramScreen, [&](zamo::PrinterSurface& s) {
        f.log << QStringLiteral("second");
        s.EndDoc();
    });
    JobPrintout* second = f.printouts.back().get();
    print.unregisterScreen(zamo::eProgramScreen, *first);
    EXPECT_EQ(print.screen(zamo::eProgramScreen), second);
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    EXPECT_EQ(f.log, QStringList{"second"});
    print.unregisterScreen(zamo::eProgramScreen, *second);
    EXPECT_EQ(print.screen(zamo::eProgramScreen), nullptr);
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    EXPECT_EQ(f.log, QStringList{"second"});
}

TEST(StartScreenPrintJob, analysisJob_runsAsJobThree)
{
    ScreensFixture f(true);
    auto& print = PrintMgr::services(f.app);
    f.registerScreen(zamo::eAnalysisScreen, [&](zamo::PrinterSurface& s) {
        f.log << QStringLiteral("job 4");
        s.Print(QStringLiteral("analysis"));
    });
    print.commandScreen = zamo::eAnalysisScreen;
    PrintMgr::StartScreenPrintJob(f.app);
    print.commandScreen = zamo::eNoScreen;
    PrintMgr::StartScreenPrintJob(f.app); // no screen: nothing
    EXPECT_EQ(f.log, (QStringList{"status 3 Print Analysis Printing...", "job 4"}));
}

TEST(StartScreenPrintJob, failingJob_statusWindowBox_noPartialPdf)
{
    ScreensFixture f(true);
    auto& print = PrintMgr::services(f.app);
    print.statusWindow = nullptr;
    f.registerScreen(zamo::eProgramScreen, [](zamo::PrinterSurface& s) {
        s.Print(QStringLiteral("first line"));
        zam::raise(-1000, QStringLiteral("Controllers.Item [get]"),
                   QStringLiteral("Element 'CON7' not found in collection."));
    });
    f.boxes->expectBoxText(BoxKind::Standard,
                           QStringLiteral("Error -1000 (Element 'CON7' not found in collection.) in procedure "
                                          "Form_Activate of Form frmStatusWindow"),
                           zamo::MessageBoxes::Ok);
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("out.pdf"))));
}

TEST(IsPrinterInstalled, chosenTarget_systemDefault_orTheBox)
{
    zamtest::PrintContext ctx;
    auto& print = PrintMgr::services(ctx.app);
    QString systemPrinter;
    print.systemDefaultPrinter = [&] { return systemPrinter; };

    ctx.boxes->expectBox(BoxKind::Standard, 1824, zamo::MessageBoxes::No);
    EXPECT_FALSE(PrintMgr::IsPrinterInstalled(ctx.app));
    ASSERT_EQ(ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(ctx.boxes->shown()[0].title, QStringLiteral("No Default Printer"));
    EXPECT_EQ(ctx.boxes->shown()[0].icon, zamo::MessageBoxes::Question);

    systemPrinter = QStringLiteral("Office");
    EXPECT_TRUE(PrintMgr::IsPrinterInstalled(ctx.app));
    EXPECT_EQ(PrintMgr::currentTarget(ctx.app).printerName(), QStringLiteral("Office"));

    systemPrinter.clear();
    ctx.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(QStringLiteral("/tmp/x.pdf")));
    EXPECT_TRUE(PrintMgr::IsPrinterInstalled(ctx.app));
    EXPECT_EQ(ctx.boxes->shown().size(), 1u);
}

// Without a printer the box offers, in each language, a PDF file at once, and tells where this system
// chooses a printer: the File menu's Print Setup, by the captions the menu shows.
TEST(IsPrinterInstalled, noPrinterBox_namesPrintSetupAndPdfFiles_inEveryLanguage)
{
    for (int language = 0; language < 5; ++language) {
        zamtest::PrintContext ctx;
        const auto texts = zamo::createTextProvider(language);
        ctx.boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
        ctx.app.texts = texts;
        ctx.app.boxes = ctx.boxes;
        ctx.boxes->expectBox(BoxKind::Standard, 1824, zamo::MessageBoxes::No);
        EXPECT_FALSE(PrintMgr::IsPrinterInstalled(ctx.app));
        ASSERT_EQ(ctx.boxes->shown().size(), 1u);
        const auto& box = ctx.boxes->shown()[0];
        const QString menuPath = zamo::withoutAccelerator(texts->text(587)) + QStringLiteral(" > ") +
                                 zamo::withoutAccelerator(texts->text(738));
        const std::string where = zamo::languageCode(language).toStdString() + ": " + box.text.toStdString();
        EXPECT_TRUE(box.text.contains(menuPath)) << where;
        EXPECT_TRUE(box.text.contains(QStringLiteral("(PDF)")) || box.text.contains(QStringLiteral("PDF-"))) << where;
        EXPECT_FALSE((box.text + box.title).contains(QStringLiteral("Windows"))) << where;
        EXPECT_EQ(box.title, texts->text(737));
    }
}

TEST(ShowPrintSetup, chosen_cancelled_failed)
{
    const struct Case {
        const char* name;
        int errorNumber;
        bool chooses;
        bool throws;
        bool result;
        bool box;
        bool targetChanged;
    } cases[] = {
        {"chosen", 0, true, false, true, false, true},
        {"cancelled", PrintMgr::kSetupCancelled, false, false, true, false, false},
        {"failed", 482, false, false, false, true, false},
        {"raised", 0, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zamtest::PrintContext ctx;
        const auto before = std::make_shared<PrintTarget>(PrintTarget::printer(QStringLiteral("Office")));
        ctx.app.printTarget = before;
        PrintMgr::services(ctx.app).printSetup = [&](zamo::AppServices&) {
            if (c.throws) zam::raise(28, QStringLiteral("Printer"), QStringLiteral("Out of stack space"));
            zamo::PrintSetupOutcome outcome;
            outcome.errorNumber = c.errorNumber;
            if (c.chooses) outcome.chosen = PrintTarget::pdfFile(QStringLiteral("/tmp/chosen.pdf"));
            return outcome;
        };
        if (c.box) ctx.boxes->expectBox(BoxKind::Standard, 739, zamo::MessageBoxes::Ok);
        EXPECT_EQ(PrintMgr::ShowPrintSetup(ctx.app), c.result);
        if (c.box) {
            ASSERT_EQ(ctx.boxes->shown().size(), 1u);
            EXPECT_EQ(ctx.boxes->shown()[0].title, QStringLiteral("Printer Error"));
            EXPECT_EQ(ctx.boxes->shown()[0].icon, zamo::MessageBoxes::Critical);
        }
        EXPECT_EQ(ctx.app.printTarget != before, c.targetChanged);
        if (c.targetChanged) {
            EXPECT_EQ(ctx.app.printTarget->DeviceName(), QStringLiteral("/tmp/chosen.pdf"));
        }
    }
}

TEST(ShowPrintSetup, printDialog_landscapeEachTime_choosesPdf_cancelIsSilent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("setup.pdf"));
    zamtest::PrintContext ctx;
    QPageLayout portrait = PrintTarget::defaultLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    ctx.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(dir.filePath("old.pdf"), portrait));
    int answer = QDialog::Accepted;
    ctx.app.execDialog = [&](QDialog& dialog) {
        auto* setup = qobject_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(setup, nullptr);
        if (!setup) return int(QDialog::Rejected);
        EXPECT_EQ(setup->windowTitle(), QStringLiteral("Print Setup"));
        EXPECT_EQ(setup->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_TRUE(setup->testOption(QAbstractPrintDialog::PrintToFile));
        setup->printer()->setOutputFileName(file);
        setup->show();
        QApplication::processEvents();
        setup->grab().save(QStringLiteral("/tmp/zamo-print-setup.png"));
        setup->hide();
        return answer;
    };
    EXPECT_TRUE(PrintMgr::ShowPrintSetup(ctx.app));
    ASSERT_TRUE(ctx.app.printTarget);
    EXPECT_EQ(ctx.app.printTarget->kind(), PrintTarget::Kind::PdfFile);
    EXPECT_EQ(ctx.app.printTarget->fileName(), file);
    EXPECT_EQ(ctx.app.printTarget->layout().orientation(), QPageLayout::Landscape);

    // Cancel: no box, the choice stays.
    const auto chosen = ctx.app.printTarget;
    answer = QDialog::Rejected;
    EXPECT_TRUE(PrintMgr::ShowPrintSetup(ctx.app));
    EXPECT_EQ(ctx.app.printTarget, chosen);
    EXPECT_TRUE(ctx.boxes->shown().empty());

    // What the set-up chose is what the next printout uses.
    PrintMgr::runOnCurrentTarget(ctx.app, [](zamo::PrinterSurface& s) { s.Print(QStringLiteral("after setup")); });
    EXPECT_TRUE(zamtest::pdfText(file).contains(QStringLiteral("after setup")));
}

namespace {

// Long work run on this thread, the titles of its windows noted.
struct TitleNotingLongWork : zamtest::NotingLongWork {
    QStringList titles;
    void begun(const zamo::LongWorkSpec& spec) override { titles << spec.title; }
};

// The first line of each page of a PDF file, in order.
QStringList pageHeads(const QString& file)
{
    QStringList heads;
    for (const QString& page : zamtest::pdfText(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        if (!page.trimmed().isEmpty()) heads << page.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return heads;
}

// What Print Setup's dialog offered when it last opened.
struct SetupOffered {
    bool range = false;
    bool copies = false;
};

// Print Setup's dialog answered as a user would: the pages from and to and the copies set, onto the
// PDF file given.
std::function<int(QDialog&)> setupChoosing(const QString& file, int from, int to, int copies, SetupOffered& offered)
{
    return [=, &offered](QDialog& dialog) {
        auto* setup = qobject_cast<QPrintDialog*>(&dialog);
        if (!setup) return int(QDialog::Rejected);
        // What a user can reach once the dialog's options are shown: a widget none of whose parents up
        // to the options' tabs is hidden, on a page the tabs still hold; the range also enabled (Qt's
        // dialog keeps the widgets of the options it was made with).
        const auto* tabs = setup->findChild<QTabWidget*>(QStringLiteral("tabs"));
        EXPECT_NE(tabs, nullptr) << "the dialog's options are not where they were";
        const auto reachable = [tabs](const QWidget* w) {
            for (; w && w != tabs; w = w->parentWidget()) {
                if (w->isHidden()) return false;
                if (w->parentWidget() && w->parentWidget()->parentWidget() == tabs &&
                    tabs->indexOf(const_cast<QWidget*>(w)) < 0)
                    return false;
            }
            return w != nullptr;
        };
        const auto* range = setup->findChild<QRadioButton*>(QStringLiteral("printRange"));
        const auto* spin = setup->findChild<QSpinBox*>(QStringLiteral("copies"));
        EXPECT_NE(range, nullptr) << "the dialog's range of pages is not where it was";
        EXPECT_NE(spin, nullptr) << "the dialog's copies are not where they were";
        offered.range = range && range->isEnabled() && reachable(range);
        offered.copies = spin && reachable(spin);
        QPrinter& printer = *setup->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
        printer.setCopyCount(copies);
        printer.setCollateCopies(true);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Print Setup opened from a printout's options chooses its pages and copies for that printout alone:
// its progress window names them, and the next printout comes whole and once. Opened from the File
// menu, the set-up offers neither pages nor copies, and keeps the printer, paper and orientation.
TEST(ShowPrintSetup, pagesAndCopiesChosenForAPrintout_holdForItAlone_andItsWindowNamesThem)
{
    ScreensFixture f(true);
    const QString file = f.dir.filePath(QStringLiteral("out.pdf"));
    auto longWork = std::make_shared<TitleNotingLongWork>();
    f.app.longWork = longWork;
    bool setupFromOptions = true;
    zamo::PrintOptionsOfRun optionsPorts(f.app);
    QString shownInOptions;
    f.registerScreen(zamo::eHomeScreen, zamtest::numberedPages(2, 2, QStringLiteral("Sheet %1")), [&] {
        const bool setup = !setupFromOptions || PrintMgr::ShowPrintSetup(f.app);
        shownInOptions = optionsPorts.chosenForPrintout(); // what the options dialog's title then shows
        return setup;
    });
    SetupOffered offered;
    f.app.execDialog = setupChoosing(file, 1, 1, 3, offered);

    PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
    EXPECT_TRUE(offered.range);
    EXPECT_TRUE(offered.copies);
    EXPECT_EQ(pageHeads(file),
              (QStringList{QStringLiteral("Sheet 1"), QStringLiteral("Sheet 1"), QStringLiteral("Sheet 1")}));
    ASSERT_FALSE(longWork->titles.isEmpty());
    EXPECT_EQ(longWork->titles.back(), QStringLiteral("Print Home (pages 1 to 1, 3 copies)"));
    EXPECT_EQ(shownInOptions, QStringLiteral("pages 1 to 1, 3 copies"));

    // The next printout: every page, once, under its plain title.
    setupFromOptions = false;
    QFile::remove(file);
    PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
    EXPECT_EQ(pageHeads(file), (QStringList{QStringLiteral("Sheet 1"), QStringLiteral("Sheet 2")}));
    EXPECT_EQ(longWork->titles.back(), QStringLiteral("Print Home"));
    EXPECT_TRUE(shownInOptions.isEmpty());

    // From the File menu: neither pages nor copies are offered, and what the dialog holds of them
    // shapes no printout; the PDF file chosen stays.
    ASSERT_TRUE(PrintMgr::ShowPrintSetup(f.app));
    EXPECT_FALSE(offered.range);
    EXPECT_FALSE(offered.copies);
    ASSERT_TRUE(f.app.printTarget);
    EXPECT_EQ(f.app.printTarget->fileName(), file);
    QFile::remove(file);
    PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
    EXPECT_EQ(pageHeads(file), (QStringList{QStringLiteral("Sheet 1"), QStringLiteral("Sheet 2")}));
}

// Pages chosen past a printout's end are said, not silently printed as nothing: No prints nothing,
// Yes prints every page (the copies as chosen).
TEST(ShowPrintSetup, pagesPastThePrintoutsEnd_areSaid_andNothingPrintsOnlyWithTheUsersWord)
{
    ScreensFixture f(true);
    const QString file = f.dir.filePath(QStringLiteral("out.pdf"));
    f.registerScreen(zamo::eHomeScreen, zamtest::numberedPages(1, 2, QStringLiteral("Sheet %1")),
                     [&] { return PrintMgr::ShowPrintSetup(f.app); });
    SetupOffered offered;
    f.app.execDialog = setupChoosing(file, 5, 5, 2, offered);

    f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ends at page 1, before the pages chosen, 5 to 5."),
                           zamo::MessageBoxes::No);
    PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(f.boxes->shown().size(), 1u);
    EXPECT_EQ(f.boxes->shown()[0].title, QStringLiteral("Pages Not in the Printout"));
    EXPECT_EQ(f.boxes->shown()[0].buttonsOrStyle, zamo::MessageBoxes::YesNo);

    f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Print all its pages instead?"), zamo::MessageBoxes::Yes);
    PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
    EXPECT_EQ(pageHeads(file), (QStringList{QStringLiteral("Sheet 1"), QStringLiteral("Sheet 1")}));
}

// Without a printer, the box that says so offers a PDF file at once, on the Print command and on a
// window's Print (the preview's among them); declined, nothing prints.
TEST(IsPrinterInstalled, noPrinter_theBoxOffersAPdfFileAtOnce)
{
    for (const bool command : {true, false}) {
        SCOPED_TRACE(command ? "Print command" : "a window's Print");
        ScreensFixture f(false);
        const QString file = f.dir.filePath(QStringLiteral("offered.pdf"));
        PrintMgr::services(f.app).askPdfFile = [&](zamo::AppServices&, const QString&) { return file; };
        const auto print = [&] {
            if (command)
                PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
            else
                PrintMgr::runOnCurrentTarget(f.app, zamtest::numberedPages(1, 1, QStringLiteral("Sheet %1")));
        };
        f.boxes->expectBox(BoxKind::Standard, 1824, zamo::MessageBoxes::No);
        print();
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(f.boxes->shown().size(), 1u);
        EXPECT_EQ(f.boxes->shown()[0].title, QStringLiteral("No Default Printer"));
        EXPECT_EQ(f.boxes->shown()[0].buttonsOrStyle, zamo::MessageBoxes::YesNo);
        EXPECT_EQ(f.boxes->shown()[0].icon, zamo::MessageBoxes::Question);

        f.boxes->expectBox(BoxKind::Standard, 1824, zamo::MessageBoxes::Yes);
        print();
        EXPECT_TRUE(QFile::exists(file));
        ASSERT_TRUE(f.app.printTarget);
        EXPECT_EQ(f.app.printTarget->kind(), PrintTarget::Kind::PdfFile);
    }
}

TEST(DoPrintPreview, closedMainWindow_previewOpensWithoutParent)
{
    ScreensFixture f(false);
    auto& print = PrintMgr::services(f.app);
    auto* window = new QWidget;
    print.dialogParent = window;
    EXPECT_EQ(print.dialogParent, window);
    delete window;
    // The window that is gone is forgotten, not kept as a dangling parent.
    EXPECT_EQ(print.dialogParent, nullptr);
    int previews = 0;
    f.app.execDialog = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        ++previews;
        return int(QDialog::Rejected);
    };
    PrintMgr::DoPrintPreview(f.app, zamo::eHomeScreen);
    EXPECT_EQ(previews, 1);
}

TEST(DoPrintPreview, runsTheEntry_jobPaintsIntoPreview_noPrinterNeeded)
{
    ScreensFixture f(false);
    int previews = 0;
    f.app.execDialog = [&](QDialog& dialog) {
        EXPECT_NE(qobject_cast<zamo::PrintPreviewWindow*>(&dialog), nullptr);
        ++previews;
        dialog.show();
        QApplication::processEvents();
        dialog.hide();
        return int(QDialog::Rejected);
    };
    PrintMgr::DoPrintPreview(f.app, zamo::eHomeScreen);
    EXPECT_EQ(previews, 1);
    // The Home printout is laid out once, as long work, before the window shows its pages.
    EXPECT_EQ(f.log, (QStringList{QStringLiteral("options 1"), QStringLiteral("job 1")}));
    EXPECT_FALSE(PrintMgr::services(f.app).previewing);
    EXPECT_TRUE(f.boxes->shown().empty());

    // The list window's Preview button.
    zamo::DisplayListSnapshot list;
    list.caption = QStringLiteral("Communications Report");
    list.headers = {QStringLiteral("Device"), QStringLiteral("Result")};
    list.rows = {{QStringLiteral("Hub 1"), QStringLiteral("Ok")}};
    PrintMgr::ShowPrintListStatus(f.app, list, true);
    EXPECT_EQ(previews, 2);
    EXPECT_FALSE(PrintMgr::services(f.app).previewing);
}

// A PDF printout asks where to write: "<printout> <date>.pdf" in the folder of the file written (or
// set up) last; a file that exists is replaced only when the user says so; a failed printout leaves
// the earlier file whole and no partial file beside it.
TEST(StartScreenPrintJob, pdfTarget_asksWhereToWrite_neverReplacesUnasked_failureKeepsTheEarlierFile)
{
    ScreensFixture f(false);
    QTemporaryDir other;
    const QString setupFile = f.dir.filePath(QStringLiteral("set-up.pdf"));
    const QString chosen = other.filePath(QStringLiteral("home.pdf"));
    f.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(setupFile));
    f.app.clock = std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2024, 5, 15, 14, 30));
    QStringList answers;
    auto& print = PrintMgr::services(f.app);
    print.askPdfFile = [&](zamo::AppServices&, const QString& proposed) {
        f.pdfProposals << proposed;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    QString line = QStringLiteral("earlier printout");
    bool fail = false;
    f.registerScreen(zamo::eProgramScreen, [&](zamo::PrinterSurface& s) {
        for (int page = 0; page < 3; ++page) {
            s.Print(line);
            if (fail && page == 1) zam::raise(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
            if (page < 2) s.NewPage();
        }
        s.EndDoc();
    });
    auto printoutText = [&] { return zamtest::pdfText(chosen).simplified(); };

    // 1. Proposed in Print Setup's folder; written where the user chose.
    answers = {chosen};
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    ASSERT_EQ(f.pdfProposals.size(), 1);
    EXPECT_EQ(f.pdfProposals[0], f.dir.filePath(QStringLiteral("Print Program 2024-05-15.pdf")));
    EXPECT_FALSE(QFile::exists(setupFile));
    EXPECT_TRUE(printoutText().contains(QStringLiteral("earlier printout"))) << printoutText().toStdString();

    // 2. Proposed in the folder used last; the same file again, "No" to replacing, then Cancel: the
    // file stays as it was and nothing runs.
    line = QStringLiteral("replacing printout");
    answers = {chosen};
    f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("home.pdf already exists"), zamo::MessageBoxes::No);
    const int jobsBefore = int(f.log.size());
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    f.boxes->verify();
    // Titled in the program's language, from its own table.
    ASSERT_FALSE(f.boxes->shown().empty());
    EXPECT_EQ(f.boxes->shown().back().title, f.texts->text(1306));
    ASSERT_EQ(f.pdfProposals.size(), 3);
    EXPECT_EQ(f.pdfProposals[1], other.filePath(QStringLiteral("Print Program 2024-05-15.pdf")));
    EXPECT_EQ(f.pdfProposals[2], chosen); // asked again, from the name refused
    EXPECT_EQ(int(f.log.size()), jobsBefore);
    EXPECT_TRUE(printoutText().contains(QStringLiteral("earlier printout"))) << printoutText().toStdString();

    // 3. "Yes": replaced.
    answers = {chosen};
    f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("home.pdf already exists"), zamo::MessageBoxes::Yes);
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    f.boxes->verify();
    EXPECT_TRUE(printoutText().contains(QStringLiteral("replacing printout")));

    // 4. A printout whose device fails on its second page: the earlier file is whole and alone in its
    // folder, and the user is told the file was not written.
    line = QStringLiteral("broken printout");
    fail = true;
    print.statusWindow = nullptr; // the status window's own error box, were the failure left to it
    answers = {chosen};
    f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("home.pdf already exists"), zamo::MessageBoxes::Yes);
    f.boxes->expectBoxText(BoxKind::Standard, f.texts->text(1581).arg(QDir::toNativeSeparators(chosen)),
                           zamo::MessageBoxes::Ok);
    PrintMgr::DoPrint(f.app, zamo::eProgramScreen);
    f.boxes->verify();
    EXPECT_TRUE(printoutText().contains(QStringLiteral("replacing printout")));
    EXPECT_EQ(zamtest::pdfInfo(chosen, QStringLiteral("Pages")), "3");
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("home.pdf")});
}

// A printout run as long work under the progress window: the window counts the pages laid out as they
// are, and a Cancel stops the printout at its next page with nothing written: the file chosen keeps
// the earlier printout, alone in its folder.
TEST(RunPrintoutAsLongWork, countsThePagesLaidOut_andACancelWritesNoFile)
{
    zamtest::PrintContext ctx;
    ctx.texts->set(1408, QStringLiteral("Stopping…"));
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*ctx.app.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    ctx.app.longWork = runner;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheets.pdf"));
    // The pages shown by the window, and each page waiting (at most ten seconds) until it was shown.
    std::atomic<int> shownPages{0};
    std::vector<zamo::LongWorkFrame> frames;
    int cancelAt = -1;
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        frames.push_back(f);
        const int pages = f.caption.section(QLatin1Char(' '), 0, 0).toInt();
        shownPages = pages;
        return cancelAt >= 0 && pages >= cancelAt;
    });
    const zamo::PrintJob tenPages = [&](zamo::PrinterSurface& s) {
        for (int page = 1; page <= 10; ++page) {
            s.Print(QStringLiteral("page %1").arg(page));
            if (page == 10) break;
            s.NewPage(); // page laid out
            for (int i = 0; i < 10000 && shownPages.load() < page; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s.EndDoc();
    };

    PrintMgr::runPrintoutAsLongWork(ctx.app, QStringLiteral("Print Program"), PrintTarget::pdfFile(file), tenPages);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Print Program"));
    EXPECT_TRUE(frames.front().canCancel);
    std::vector<int> counts;
    for (const auto& f : frames) {
        const int pages = f.caption.section(QLatin1Char(' '), 0, 0).toInt();
        if (counts.empty() || counts.back() != pages) counts.push_back(pages);
    }
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GE(counts.size(), 9u); // 1 to 9 at least, each shown before the work went on
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), "10");

    // Cancel once three pages are shown: the file keeps the first printout, alone in its folder.
    frames.clear();
    shownPages = 0;
    cancelAt = 3;
    PrintMgr::runPrintoutAsLongWork(ctx.app, QStringLiteral("Print Program"), PrintTarget::pdfFile(file), tenPages);
    EXPECT_TRUE(ctx.boxes->shown().empty());
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), "10");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sheets.pdf")});
    EXPECT_FALSE(ctx.app.busy->held());
}

// The Home printout as the Print command runs it: long work under the progress window, which shows the
// pages as they are counted (the total not known yet) and then as they are laid out against that
// total; a Cancel while they are counted or laid out writes no file, and an earlier file stays whole.
TEST(StartScreenPrintJob, homePrintout_countsItsPagesAsLongWork_andACancelWritesNoFile)
{
    ScreensFixture f(true);
    f.texts->set(1408, QStringLiteral("Stopping…"));
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*f.app.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    f.app.longWork = runner;
    const QString file = f.dir.filePath(QStringLiteral("out.pdf"));
    enum Stage { kCounted, kLaidOut };
    const QString endings[] = {QStringLiteral(" pages counted"), QStringLiteral(" pages laid out")};
    // The last count each stage showed, the frames of the laid-out stage, and where Cancel is pressed.
    std::array<std::atomic<int>, 2> shown{};
    std::vector<int> percents;
    std::vector<std::pair<int, int>> counts; // (stage, pages) as shown, each change once
    int cancelStage = -1;
    runner->setWatch([&](const zamo::LongWorkFrame& frame) {
        for (int stage : {kCounted, kLaidOut}) {
            if (!frame.caption.endsWith(endings[stage])) continue;
            const int pages = frame.caption.section(QLatin1Char(' '), 0, 0).toInt();
            shown[size_t(stage)] = pages;
            if (counts.empty() || counts.back() != std::pair{stage, pages}) counts.emplace_back(stage, pages);
            if (stage == kLaidOut) percents.push_back(frame.percent);
            if (stage == cancelStage && pages >= 3) return true;
        }
        return false;
    });
    // Ten pages that say how many there are; each page waits (at most ten seconds) until it was shown.
    f.registerScreen(zamo::eHomeScreen, [&](zamo::PrinterSurface& s) {
        zamo::printWithPageTotal(s, [&](zamo::PrinterSurface& out, int total) {
            const size_t stage = total == 0 ? kCounted : kLaidOut;
            for (int page = 1; page <= 10; ++page) {
                out.Print(QStringLiteral("Page %1 of %2").arg(page).arg(total));
                if (page == 10) break;
                out.NewPage();
                for (int i = 0; i < 10000 && shown[stage].load() < page; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            out.EndDoc();
        });
    });
    const auto print = [&](int stage) {
        cancelStage = stage;
        counts.clear();
        percents.clear();
        shown[0] = shown[1] = 0;
        if (QFile::exists(file))
            f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("out.pdf already exists"),
                                   zamo::MessageBoxes::Yes);
        PrintMgr::DoPrint(f.app, zamo::eHomeScreen);
        f.boxes->verify();
        EXPECT_FALSE(f.app.busy->held());
    };

    // Cancel while the pages are counted: no file, and the pages were never laid out.
    print(kCounted);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(shown[kLaidOut].load(), 0);
    ASSERT_FALSE(counts.empty());
    // Cancel was pressed at the third page counted; the count may have begun the next before it saw it.
    EXPECT_EQ(counts.back().first, kCounted);
    EXPECT_GE(counts.back().second, 3);
    EXPECT_LE(counts.back().second, 4);

    // Printed whole: the count moves page by page through both stages, the meter once the total is known.
    print(-1);
    std::vector<std::pair<int, int>> expected;
    for (int stage : {kCounted, kLaidOut})
        for (int pages = 1; pages <= 9; ++pages) expected.emplace_back(stage, pages);
    std::vector<std::pair<int, int>> seen;
    std::copy_if(counts.begin(), counts.end(), std::back_inserter(seen),
                 [](const std::pair<int, int>& c) { return c.second >= 1 && c.second <= 9; });
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.back(), 90);
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), "10");
    EXPECT_TRUE(zamtest::pdfText(file).contains(QStringLiteral("Page 10 of 10")));

    // Cancel while the pages are laid out: the earlier file stays, whole and alone in its folder.
    print(kLaidOut);
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), "10");
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
    EXPECT_TRUE(f.boxes->shown().size() == 1u); // the question about replacing the file, nothing else
}

// A window's printout (the configuration report, the verification results) runs as long work too:
// the progress window has the title it was given and counts the pages, and a Cancel writes no file.
TEST(RunOnCurrentTarget, windowsPrintout_runsAsLongWorkUnderItsTitle_andACancelWritesNoFile)
{
    zamtest::PrintContext ctx;
    ctx.texts->set(1408, QStringLiteral("Stopping…"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ctx.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(file));
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*ctx.app.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    ctx.app.longWork = runner;
    std::vector<zamo::LongWorkFrame> frames;
    std::atomic<int> shownPages{0};
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        frames.push_back(f);
        shownPages = f.caption.section(QLatin1Char(' '), 0, 0).toInt();
        return shownPages.load() >= 2;
    });
    PrintMgr::runOnCurrentTarget(
        ctx.app,
        [&](zamo::PrinterSurface& s) {
            for (int page = 1; page <= 5; ++page) {
                s.Print(QStringLiteral("page %1").arg(page));
                s.NewPage();
                for (int i = 0; i < 10000 && shownPages.load() < page; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            s.EndDoc();
        },
        QStringLiteral("Report"), QStringLiteral("Configuration Report"));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Configuration Report"));
    EXPECT_TRUE(frames.front().canCancel);
    // Cancel was pressed on the frame that counted two pages; the worker may lay out the page it had
    // begun before it sees the stop, and no more.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const zamo::LongWorkFrame& f) {
        return f.caption == QStringLiteral("2 pages laid out");
    }));
    EXPECT_LE(shownPages.load(), 3);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(ctx.boxes->shown().empty());
    EXPECT_FALSE(ctx.app.busy->held());
}

namespace {

// A printout of pages each waiting (at most ten seconds) until the progress window has shown the one
// before it laid out, noting the threads it ran on.
struct WatchedPages {
    int pages = 5;
    std::atomic<int> shown{0};
    std::vector<std::thread::id> threads;
    void operator()(zamo::PrinterSurface& s)
    {
        threads.push_back(std::this_thread::get_id());
        for (int page = 1; page <= pages; ++page) {
            s.Print(QStringLiteral("page %1").arg(page));
            if (page == pages) break;
            s.NewPage();
            for (int i = 0; i < 10000 && shown.load() < page; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s.EndDoc();
    }
};

} // namespace

// Print Preview lays the printout out as long work under the progress window, off the window's
// thread, the window counting the pages; the preview then only plays the pages recorded, when it
// shows and each time it paints them again, without running the printout again.
TEST(DoPrintPreview, pagesLaidOutOnTheWorkerUnderTheProgressWindow_thePreviewPlaysThem)
{
    ScreensFixture f(false);
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*f.app.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    f.app.longWork = runner;
    WatchedPages printout;
    std::vector<zamo::LongWorkFrame> frames;
    runner->setWatch([&](const zamo::LongWorkFrame& frame) {
        frames.push_back(frame);
        printout.shown = frame.caption.section(QLatin1Char(' '), 0, 0).toInt();
        return false;
    });
    f.registerScreen(zamo::eHomeScreen, [&](zamo::PrinterSurface& s) { printout(s); });
    std::vector<int> previewPages;
    size_t runsWhenShown = 0;
    f.app.execDialog = [&](QDialog& dialog) {
        runsWhenShown = printout.threads.size();
        auto* window = zamtest::shownPreview(dialog);
        if (!window) return int(QDialog::Rejected);
        previewPages.push_back(window->view().pageCount());
        // Painted again (as when the user zooms out or the window asks for its pages anew).
        window->view().zoomOut();
        window->view().viewport()->repaint();
        QApplication::processEvents();
        previewPages.push_back(window->view().pageCount());
        dialog.hide();
        return int(QDialog::Rejected);
    };
    PrintMgr::DoPrintPreview(f.app, zamo::eHomeScreen);

    EXPECT_EQ(previewPages, (std::vector<int>{5, 5}));
    // Run once, before the window showed, and on a thread other than the window's.
    EXPECT_EQ(runsWhenShown, 1u);
    ASSERT_EQ(printout.threads.size(), 1u);
    EXPECT_NE(printout.threads.front(), std::this_thread::get_id());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Print Home"));
    EXPECT_TRUE(frames.front().canCancel);
    std::vector<int> counts;
    for (const auto& frame : frames) {
        const int pages = frame.caption.section(QLatin1Char(' '), 0, 0).toInt();
        if (counts.empty() || counts.back() != pages) counts.push_back(pages);
    }
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    for (int pages = 1; pages <= 4; ++pages)
        EXPECT_NE(std::find(counts.begin(), counts.end(), pages), counts.end()) << pages << " pages never shown";
    EXPECT_TRUE(f.boxes->shown().empty());
    EXPECT_FALSE(f.app.busy->held());
}

// A Cancel while the preview's pages are laid out opens no preview window and tells nothing: from
// the screens' Print Preview and from a window's printout (the configuration report).
TEST(DoPrintPreview, cancelWhileThePagesAreLaidOut_opensNoPreview)
{
    enum class Route { Screen, Window };
    for (const Route route : {Route::Screen, Route::Window}) {
        SCOPED_TRACE(route == Route::Screen ? "screen" : "window");
        ScreensFixture f(false);
        f.texts->set(1408, QStringLiteral("Stopping…"));
        auto runner = std::make_shared<zamo::ui::WindowLongWork>(*f.app.texts);
        runner->setShowAfter(0);
        runner->setRefreshEvery(5);
        f.app.longWork = runner;
        WatchedPages printout;
        printout.pages = 10;
        runner->setWatch([&](const zamo::LongWorkFrame& frame) {
            printout.shown = frame.caption.section(QLatin1Char(' '), 0, 0).toInt();
            return printout.shown.load() >= 2;
        });
        const zamo::PrintJob job = [&](zamo::PrinterSurface& s) { printout(s); };
        int previews = 0;
        f.app.execDialog = [&](QDialog&) {
            ++previews;
            return int(QDialog::Rejected);
        };
        if (route == Route::Screen) {
            f.registerScreen(zamo::eHomeScreen, job);
            PrintMgr::DoPrintPreview(f.app, zamo::eHomeScreen);
        } else {
            auto& print = PrintMgr::services(f.app);
            print.previewing = true;
            PrintMgr::runOnCurrentTarget(f.app, job, QStringLiteral("Report"), QStringLiteral("Configuration Report"));
            print.previewing = false;
        }
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(printout.threads.size(), 1u);
        EXPECT_LE(printout.shown.load(), 3);
        EXPECT_TRUE(f.boxes->shown().empty());
        EXPECT_FALSE(f.app.busy->held());
        EXPECT_FALSE(PrintMgr::services(f.app).previewing);
    }
}

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// A small printout (its whole file fits in a writer's buffer until the end) onto a full or nearly
// full disk, by the routes a printout takes: a screen's printout, a window's, and Print from the
// preview window. The earlier PDF stays as it was (no file where there was none; never an empty
// one), nothing is left beside it, and the box names the file and the system's reason; the preview
// does not close as if it had printed. The disk is a small one mounted for the test, or, where
// mounting is not allowed, a file-size limit.
TEST(PrintRoutes, aSmallPdfOntoAFullDisk_keepsTheEarlierFile_andTheBoxSaysWhy)
{
    enum class Route { Home, Window, Preview };
    struct Disk {
        const char* name;
        qint64 leave; // room left on a small disk; -1: a file-size limit of 2 KB instead
        bool earlier;
        int reason;
    };
    const Disk disks[] = {{"full, earlier file", 0, true, 1475},
                          {"full, no file", 0, false, 1475},
                          {"nearly full, earlier file", 2048, true, 1475},
                          {"nearly full, no file", 2048, false, 1475},
                          {"size limit, earlier file", -1, true, 1479}};
    for (const Disk& d : disks) {
        for (const Route route : {Route::Home, Route::Window, Route::Preview}) {
            SCOPED_TRACE(testing::Message() << d.name << ", route " << int(route));
            zamtest::SmallDisk disk(256 * 1024);
            QTemporaryDir plain;
            if (d.leave >= 0 && !disk.mounted()) {
                std::cerr << "[  SKIPPED ] " << d.name << ": " << zamtest::SmallDisk::cannotMount() << "\n";
                continue;
            }
            const QString folder = d.leave >= 0 ? disk.path() : plain.path();
            const QString path = QDir(folder).filePath(QStringLiteral("Print Home.pdf"));
            if (d.earlier) {
                QFile earlier(path);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier");
            }
            if (d.leave >= 0) {
                ASSERT_TRUE(disk.fillLeaving(d.leave));
            }
            ScreensFixture f(false);
            f.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(path));
            // The file question asks before the earlier file is replaced: Yes.
            if (d.earlier)
                f.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("already exists"), zamo::MessageBoxes::Yes);
            f.boxes->expectBoxText(BoxKind::Standard,
                                   f.texts->text(1581).arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n\n") +
                                       f.texts->text(1940).arg(f.texts->text(d.reason)),
                                   zamo::MessageBoxes::Ok);
            bool previewClosedAsPrinted = false;
            f.app.execDialog = [&](QDialog& dialog) {
                auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
                if (!preview) return int(QDialog::Rejected);
                preview->print();
                previewClosedAsPrinted = dialog.result() == QDialog::Accepted;
                return dialog.result();
            };
            const auto job = [](zamo::PrinterSurface& s) {
                s.Print(QStringLiteral("a line"));
                s.EndDoc();
            };
            {
                const zamtest::FullDisk limit(d.leave >= 0 ? RLIM_INFINITY : 2048);
                ASSERT_TRUE(limit.set());
                switch (route) {
                case Route::Home: PrintMgr::DoPrint(f.app, zamo::eHomeScreen); break;
                case Route::Window: PrintMgr::runOnCurrentTarget(f.app, job, QStringLiteral("Report")); break;
                case Route::Preview: PrintMgr::DoPrintPreview(f.app, zamo::eProgramScreen); break;
                }
            }
            f.boxes->verify();
            ASSERT_EQ(f.boxes->shown().size(), d.earlier ? 2u : 1u);
            EXPECT_EQ(f.boxes->shown().back().title, f.texts->text(1582));
            EXPECT_FALSE(previewClosedAsPrinted);
            EXPECT_EQ(contentOf(path), d.earlier ? QByteArray("earlier") : QByteArray("<missing>"));
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      d.earlier ? QStringList{QStringLiteral("Print Home.pdf")} : QStringList());
        }
    }
}
