// The configuration report window: its controls and the System report on opening, the kind and
// selector choices, the resize, each report kind printed to a PDF (read back with pdftotext), a
// failed print reported and its document dropped, and Print with nothing chosen; then each model's
// sheet and a site's sheet printed to PDF. Screenshots in English and French go to the temporary
// folder.
#include "ConfigNetwork.h"
#include "PrintTestSupport.h"
#include "RecordingUrlOpener.h"
#include "library/NetworkFixture.h"

#include "reports/DeviceSheet.h"
#include "reports/PrintTarget.h"
#include "reports/ProgramSheets.h"
#include "reports/frmConfigReport.h"

#include "core/HelpMgr.h"
#include "core/ResourceTexts.h"
#include "mainwindow/Operations.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"
#include "ui/UniformRowsView.h"

#include "zamplatform/Regional.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace zamo;
using zamtest::ConfigNetwork;

namespace {

class frmConfigReportTest : public ::testing::Test {
protected:
    ConfigNetwork net;
    AppServices app;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    QTemporaryDir dir;
    // The window prints and opens its manual through the run's print services and help, as the
    // program's does.
    PrintingOfRun printing{app};
    HelpOfRun help{app};

    ConfigReportPorts ports()
    {
        return {*app.system, *app.texts, *app.boxes, app.clock.get(), *app.busy, printing, help};
    }

    void SetUp() override
    {
        zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        useLanguage(0);
        app.system = net.system;
        app.printing = std::make_shared<PrintServices>();
        auto& print = PrintMgr::services(app);
        print.systemDefaultPrinter = [] { return QString(); };
        print.askPdfFile = [](AppServices& a, const QString&) { return a.printTarget->fileName(); };
    }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    void useLanguage(int index)
    {
        app.texts = createTextProvider(index);
        boxes = std::make_shared<zamtest::ScriptedBoxes>(app.texts);
        app.boxes = boxes;
    }

    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        return w.findChild<T*>(QLatin1String(name));
    }
    static void choose(frmConfigReport& w, const char* combo, int index)
    {
        child<QComboBox>(w, combo)->setCurrentIndex(index);
        if (QLatin1String(combo) == QLatin1String("cboReportType"))
            w.cboReportType_Click();
        else
            w.cboContSite_Click();
    }
    // The text of a PDF, with the ligatures a PDF font may use written out.
    static QString pdfText(const QString& file)
    {
        return zamtest::pdfText(file)
            .replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"))
            .replace(QChar(0xFB00), QStringLiteral("ff"));
    }
    QString printToPdf(frmConfigReport& w, const QString& name)
    {
        const QString file = dir.filePath(name);
        app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(file));
        w.cmdPrintConfig_Click();
        return file;
    }
};

TEST_F(frmConfigReportTest, opening_showsTheSystemReport_withItsControlsNamed)
{
    frmConfigReport w(ports());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Configuration Report"));
    for (const char* name : {"lblReportType", "cboReportType", "lblContSite", "cboContSite", "lvwConfigReport",
                             "cmdPrintConfig", "cmdExitConfig"})
        EXPECT_NE(w.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(child<QPushButton>(w, "cmdPrintConfig")->text(), QStringLiteral("&Print"));
    EXPECT_EQ(child<QPushButton>(w, "cmdExitConfig")->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(child<QComboBox>(w, "cboReportType")->count(), 3);
    w.show();
    EXPECT_FALSE(child<QComboBox>(w, "cboContSite")->isVisible());
    EXPECT_FALSE(child<QLabel>(w, "lblContSite")->isVisible());
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    ASSERT_EQ(list->model()->columnCount(), 11);
    EXPECT_EQ(list->horizontalHeader()->sectionSize(3), ui::px(&w, 2100));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("SYSTEM NAME"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Green Valley"));
    w.grab().save(QDir::temp().filePath(QStringLiteral("frmConfigReport-en.png")));
}

// The list's keys move as a list's do: by rows, the row's first cell current; Left and Right keep the
// row.
TEST_F(frmConfigReportTest, keys_moveByRows_asInAList)
{
    frmConfigReport w(ports());
    w.show();
    QApplication::processEvents();
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    const int last = list->model()->rowCount() - 1;
    ASSERT_GT(last, 3);
    list->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } keys[] = {{Qt::Key_End, Qt::NoModifier, last},    {Qt::Key_Home, Qt::NoModifier, 0},
                {Qt::Key_Down, Qt::NoModifier, 1},      {Qt::Key_Right, Qt::NoModifier, 1},
                {Qt::Key_Left, Qt::NoModifier, 1},      {Qt::Key_End, Qt::ControlModifier, last},
                {Qt::Key_Up, Qt::NoModifier, last - 1}, {Qt::Key_Home, Qt::ControlModifier, 0}};
    for (const auto& k : keys) {
        QTest::keyClick(list, k.key, k.modifiers);
        EXPECT_EQ(list->currentIndex().row(), k.row) << k.key;
        EXPECT_EQ(list->currentIndex().column(), 0) << k.key;
        EXPECT_EQ(list->selectionModel()->selectedRows(), QModelIndexList{list->model()->index(k.row, 0)}) << k.key;
    }
}

// Tab reaches the report right after its selectors, before the buttons below it: a keyboard user
// gets to the rows without passing Print and Exit first.
TEST_F(frmConfigReportTest, tab_goesFromTheSelectorsToTheReportThenToItsButtons)
{
    frmConfigReport w(ports());
    w.show();
    QApplication::processEvents();
    auto* type = child<QComboBox>(w, "cboReportType");
    type->setFocus();
    const QStringList expected{"lvwConfigReport", "cmdPrintConfig", "cmdExitConfig", "cboReportType"};
    QStringList reached;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(reached.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// On an ordinary network (20 sites of 20 controllers, about 10,900 rows) the list knows the whole
// report's length as it opens, so that its scroll bar is true; one Ctrl+End reaches the last row.
TEST_F(frmConfigReportTest, opening_onALargeNetwork_knowsTheReportsLength_andOneCtrlEndReachesTheLastRow)
{
    auto large = std::make_shared<zam::cSystem>();
    zamfixture::buildNetwork(*large, {.sites = 20, .controllersPerSite = 20, .stations = 24});
    constexpr int kSiteRows = 2 + 20 * (3 + 24);
    const int whole = 2 + 20 * kSiteRows;
    app.system = large;
    frmConfigReport w(ports());
    w.show();
    QApplication::processEvents();
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    EXPECT_EQ(list->model()->rowCount(), whole);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), large->SystemName());
    EXPECT_EQ(list->currentIndex().row(), 0);
    // One row a step: the scroll bar spans every row but those in view.
    QScrollBar* scroll = list->verticalScrollBar();
    const int inView = list->viewport()->height() / list->rowHeight();
    EXPECT_GE(scroll->maximum(), whole - inView - 1);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(list->currentIndex().row(), whole - 1);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    // The last site's last controller's 24th station.
    EXPECT_TRUE(list->currentIndex().data().toString().startsWith(QStringLiteral("(24) ")));
    EXPECT_LE(w.presenter().rows().sectionsMade(), configreport::ReportRows::kSectionsKept);
}

// Escape closes the report, as it closes every other window.
TEST_F(frmConfigReportTest, escape_closesTheWindow)
{
    auto* w = new frmConfigReport(ports());
    QPointer<frmConfigReport> alive(w);
    w->show();
    QApplication::setActiveWindow(w);
    QTest::keyClick(child<ui::UniformRowsView>(*w, "lvwConfigReport"), Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    if (alive) delete w;
}

// On a screen with the room, the window opens wide enough for the System report's columns (and
// taller than its design), still whole on the screen.
TEST_F(frmConfigReportTest, opening_onAWideScreen_showsEveryColumn)
{
    frmConfigReport w(ports());
    w.show();
    QApplication::processEvents();
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    const QSize room = ui::screenRoom(&w);
    ASSERT_GE(room.width(), 1600) << "a screen of 1920 x 1080";
    EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width());
    EXPECT_GT(w.height(), ui::px(&w, 7095));
    EXPECT_LE(w.width(), room.width());
    EXPECT_LE(w.height(), room.height());
}

// The window has no owner, so the main window's F1 cannot reach it: its own F1 opens its page.
TEST_F(frmConfigReportTest, f1_opensTheConfigurationReportsPageOfTheManual)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("manual/en"))));
    QFile page(dir.filePath(QStringLiteral("manual/en/printing.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    app.helpFolders = {dir.filePath(QStringLiteral("manual"))};
    const auto urls = std::make_shared<zamtest::RecordingUrlOpener>();
    app.urls = urls;
    const QList<QUrl>& opened = urls->opened;
    frmConfigReport w(ports());
    auto* help = w.findChild<QShortcut*>(QStringLiteral("helpShortcut"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->key(), QKeySequence(Qt::Key_F1));
    emit help->activated();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(page).absoluteFilePath());
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("config-report"));
}

TEST_F(frmConfigReportTest, siteAndControllerKinds_fillTheSelector_andRebuildOnAChoice)
{
    frmConfigReport w(ports());
    w.show();
    choose(w, "cboReportType", 1);
    auto* selector = child<QComboBox>(w, "cboContSite");
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    EXPECT_TRUE(selector->isVisible());
    EXPECT_EQ(child<QLabel>(w, "lblContSite")->text(), QStringLiteral("Site"));
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemData(1).toInt(), 20);
    EXPECT_EQ(list->model()->columnCount(), 5);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("(07) North"));
    EXPECT_EQ(list->currentIndex().row(), 0);
    choose(w, "cboContSite", 1);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("(00) South"));
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());

    choose(w, "cboReportType", 2);
    EXPECT_EQ(child<QLabel>(w, "lblContSite")->text(), QStringLiteral("Controller"));
    EXPECT_EQ(selector->itemText(0), QStringLiteral("North - Lawn"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("(12) Lawn"));
}

// A controller's entry names its site and itself, wider than the designed selector: the selector
// shows it whole where the window has the room.
TEST_F(frmConfigReportTest, controllerSelector_showsASiteAndALongControllerNameWhole)
{
    for (const auto& c : *net.system->Controllers())
        if (c->ControllerName() == QLatin1String("Lawn"))
            c->setControllerName(QStringLiteral("Sports ground sprinklers 01"));
    frmConfigReport w(ports());
    w.show();
    choose(w, "cboReportType", 2);
    QApplication::processEvents();
    auto* selector = child<QComboBox>(w, "cboContSite");
    ASSERT_EQ(selector->currentText(), QStringLiteral("North - Sports ground sprinklers 01"));
    QStyleOptionComboBox option;
    option.initFrom(selector);
    option.editable = false;
    option.currentText = selector->currentText();
    const QRect field =
        selector->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, selector);
    EXPECT_GE(field.width(), selector->fontMetrics().horizontalAdvance(selector->currentText()))
        << "the selector is " << selector->width() << " px wide";
    EXPECT_LE(selector->geometry().right(), w.width());
}

TEST_F(frmConfigReportTest, resize_9150By7440_placesListAndButtons)
{
    frmConfigReport w(ports());
    w.show();
    QApplication::processEvents();
    // An outer size of 9150 x 7440 twips, whatever frame the platform draws.
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(QSize(ui::px(&w, 9150), ui::px(&w, 7440)) - frame);
    QApplication::processEvents();
    ASSERT_EQ(w.frameGeometry().size(), QSize(ui::px(&w, 9150), ui::px(&w, 7440)));
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    EXPECT_EQ(list->size(), QSize(ui::px(&w, 8775), ui::px(&w, 5655)));
    EXPECT_EQ(child<QPushButton>(w, "cmdPrintConfig")->pos(), QPoint(ui::px(&w, 6240), ui::px(&w, 6540)));
    EXPECT_EQ(child<QPushButton>(w, "cmdExitConfig")->pos(), QPoint(ui::px(&w, 7680), ui::px(&w, 6540)));
}

TEST_F(frmConfigReportTest, print_eachKindToPdf_readBack)
{
    frmConfigReport w(ports());
    const QString system = pdfText(printToPdf(w, QStringLiteral("system.pdf")));
    EXPECT_TRUE(system.contains(QStringLiteral("Configuration Summary - System"))) << system.toStdString();
    // "Job/Account:" is wider than its column of eleven: it wraps after the slash.
    for (const char* text : {"Green Valley", "Job/", "Account:", "SITE NAME", "(07) North", "(12) Lawn",
                             "(01) Front lawn", "(00) South", "(01) Orchard", "Page 1 of 1"})
        EXPECT_TRUE(system.contains(QLatin1String(text))) << text;

    choose(w, "cboReportType", 1);
    choose(w, "cboContSite", 1);
    const QString site = pdfText(printToPdf(w, QStringLiteral("site.pdf")));
    EXPECT_TRUE(site.contains(QStringLiteral("Configuration Summary - Site"))) << site.toStdString();
    EXPECT_TRUE(site.contains(QStringLiteral("(01) Orchard")));
    EXPECT_FALSE(site.contains(QStringLiteral("(12) Lawn")));

    choose(w, "cboReportType", 2);
    const QString controller = pdfText(printToPdf(w, QStringLiteral("controller.pdf")));
    for (const char* text : {"Configuration Summary - Controller", "Model", "(12) Lawn", "(03) Hedge", "Vosk"})
        EXPECT_TRUE(controller.contains(QLatin1String(text))) << text << controller.toStdString();
}

TEST_F(frmConfigReportTest, printFailure_isShownInItsProcedure_andNoDocumentStays)
{
    frmConfigReport w(ports());
    choose(w, "cboReportType", 1);
    // The chosen site leaves the model while the window shows it.
    net.system->Sites()->Remove(QStringLiteral("SIT10"));
    boxes->expectBoxText(zamtest::BoxKind::Standard,
                         QStringLiteral("in procedure cmdPrintConfig_Click of Form frmConfigReport"), MessageBoxes::Ok);
    const QString file = printToPdf(w, QStringLiteral("failed.pdf"));
    boxes->verify();
    EXPECT_FALSE(QFile::exists(file));
    // The window is unchanged.
    EXPECT_EQ(child<ui::UniformRowsView>(w, "lvwConfigReport")->model()->index(1, 0).data().toString(),
              QStringLiteral("(07) North"));
}

// Print with no printer, or to a PDF file that cannot be written, in each language: the box of that
// language that says what to do (as Print on every screen gives it), never a procedure's error box;
// nothing is written.
TEST_F(frmConfigReportTest, print_noPrinterOrUnwritableFile_toldInTheLanguagesOwnBox)
{
    const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/report.pdf"));
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        useLanguage(language);
        frmConfigReport w(ports());
        app.printTarget.reset();
        // No printer: the box offers a PDF file, declined here.
        boxes->expectBox(zamtest::BoxKind::Standard, 1824, MessageBoxes::No);
        w.cmdPrintConfig_Click();
        app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(unwritable));
        boxes->expectBoxText(zamtest::BoxKind::Standard, app.T(1581).arg(QDir::toNativeSeparators(unwritable)),
                             MessageBoxes::Ok);
        w.cmdPrintConfig_Click();
        boxes->verify();
        ASSERT_EQ(boxes->shown().size(), 2u);
        EXPECT_EQ(boxes->shown()[0].title, app.T(737));
        EXPECT_EQ(boxes->shown()[1].title, app.T(1582));
        EXPECT_EQ(boxes->shown()[0].icon, MessageBoxes::Question);
        EXPECT_EQ(boxes->shown()[1].icon, MessageBoxes::Critical);
        EXPECT_FALSE(QFile::exists(unwritable));
    }
}

// A device deleted or renamed in the main window while the window is open: the window on screen shows
// the model as it is soon after (the same site or controller where it is still there, else the
// selector's first entry), and Print prints the model as it is, never the device that is gone.
TEST_F(frmConfigReportTest, modelChangedWhileOpen_theReportFollows_andPrintNeverNamesADeviceThatIsGone)
{
    auto* sheet = net.system.get();
    frmConfigReport w(ports());
    w.show();
    auto* list = child<ui::UniformRowsView>(w, "lvwConfigReport");
    auto* selector = child<QComboBox>(w, "cboContSite");
    auto rowTexts = [list] {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, 0).data().toString();
        return out;
    };

    // The System report: a controller renamed, another deleted, as the Programming screen does it
    // (each change marked for the save); the row chosen stays chosen.
    list->setCurrentIndex(list->model()->index(3, 0));
    sheet->Controllers()->byID(101)->setControllerName(QStringLiteral("Big lawn"));
    sheet->setsaveDirty(true);
    sheet->Controllers()->Remove(QStringLiteral("CON70001"));
    sheet->setsaveDirty(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowTexts().contains(QStringLiteral("(12) Big lawn")); }, 3000));
    EXPECT_FALSE(rowTexts().contains(QStringLiteral("(01) Orchard")));
    EXPECT_EQ(list->currentIndex().row(), 3);

    // The Site report of South, which is then deleted: the first site's report instead.
    choose(w, "cboReportType", 1);
    choose(w, "cboContSite", 1);
    ASSERT_EQ(selector->currentText(), QStringLiteral("South"));
    sheet->Sites()->Remove(QStringLiteral("SIT20"));
    sheet->setsaveDirty(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selector->count() == 1; }, 3000));
    EXPECT_EQ(selector->currentText(), QStringLiteral("North"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("(07) North"));
    EXPECT_EQ(list->currentIndex().row(), 0);

    // The Controller report of Lawn, deleted just before Print is pressed: what prints is the
    // report of the model as it is (no box, no device that is gone).
    choose(w, "cboReportType", 2);
    ASSERT_EQ(selector->currentText(), QStringLiteral("North - Big lawn"));
    sheet->Controllers()->Remove(QStringLiteral("CON101"));
    sheet->setsaveDirty(true);
    const QString printed = pdfText(printToPdf(w, QStringLiteral("after-delete.pdf")));
    boxes->verify();
    EXPECT_TRUE(printed.contains(QStringLiteral("(100) Beds"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Big lawn")));
    EXPECT_EQ(selector->currentText(), QStringLiteral("North - Beds"));
}

// The report fills under the wait cursor: on opening, and on every choice that builds it again.
TEST_F(frmConfigReportTest, fillingTheReport_showsTheWaitCursor)
{
    struct WatchingTexts : TextProvider {
        std::shared_ptr<TextProvider> inner;
        mutable std::vector<bool> waiting; // at each fetch of the system header's first title
        QString text(int number) const override
        {
            if (number == 914 || number == 639 || number == 936) {
                const QCursor* c = QGuiApplication::overrideCursor();
                waiting.push_back(c && c->shape() == Qt::WaitCursor);
            }
            return inner->text(number);
        }
        bool has(int number) const override { return inner->has(number); }
        int languageIndex() const override { return inner->languageIndex(); }
    };
    auto texts = std::make_shared<WatchingTexts>();
    texts->inner = app.texts;
    app.texts = texts;
    frmConfigReport w(ports());
    w.show();
    choose(w, "cboReportType", 1);
    choose(w, "cboContSite", 1);
    choose(w, "cboReportType", 2);
    net.system->setSystemName(QStringLiteral("Renamed"));
    net.system->setsaveDirty(true);
    w.refreshIfChanged();
    ASSERT_GE(texts->waiting.size(), 5u);
    for (size_t i = 0; i < texts->waiting.size(); ++i) EXPECT_TRUE(texts->waiting[i]) << "fill " << i;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(frmConfigReportTest, printWithNothingChosen_doesNothing)
{
    net.system->Sites()->Remove(QStringLiteral("SIT10"));
    net.system->Sites()->Remove(QStringLiteral("SIT20"));
    frmConfigReport w(ports());
    boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("Invalid property value"), MessageBoxes::Ok);
    choose(w, "cboReportType", 1);
    boxes->verify();
    const QString file = printToPdf(w, QStringLiteral("nothing.pdf"));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(frmConfigReportTest, french_screenshot_captionsInTheLanguage)
{
    useLanguage(1);
    frmConfigReport w(ports());
    w.show();
    EXPECT_EQ(w.windowTitle(), app.T(173));
    EXPECT_EQ(child<QComboBox>(w, "cboReportType")->itemText(1), app.T(180));
    w.grab().save(QDir::temp().filePath(QStringLiteral("frmConfigReport-fr.png")));
    choose(w, "cboReportType", 2);
    w.grab().save(QDir::temp().filePath(QStringLiteral("frmConfigReport-fr-controller.png")));
}

} // namespace

namespace {

// Each model's sheet and a site's configuration sheet as PDF files, read back; the files stay in the
// temporary folder for a look at their pages.
TEST(SheetPdfTest, sheetsOfAVoskAKelvoADaxAndASite_printToPdf)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ConfigNetwork net;
    auto texts = createTextProvider(0);
    net.controller(701, 10, 9, zam::eVoskController, QStringLiteral("Bigger"), 25);
    const struct {
        const char* file;
        std::function<void(PrinterSurface&)> job;
        std::vector<const char*> expected;
        int pages;
    } cases[] = {
        {"sheet-vosk.pdf",
         [&](PrinterSurface& out) {
             PrintControllerSheet(out, {*net.system, *texts, 0}, zam::eVoskController, 701);
         },
         {"Bigger", "Program: A", "Start Time 8:", "M.V.", "(25) Station 25", "Station delay:"},
         2},
        {"sheet-kelvo.pdf",
         [&](PrinterSurface& out) {
             PrintControllerSheet(out, {*net.system, *texts, 0}, zam::eKelvoController, 70001);
         },
         {"Orchard", "Program C", "(04) Station 4", "Per Start Time Total:"},
         1},
        {"sheet-dax.pdf",
         [&](PrinterSurface& out) {
             PrintControllerSheet(out, {*net.system, *texts, 0}, zam::eDaxController, 102);
         },
         {"Beds", "Program B", "Start Time 4:"},
         1},
        {"sheet-site.pdf",
         [&](PrinterSurface& out) {
             PrintDeviceSheet(out, {*net.system, *texts, zamo::FlowSetting::Gallons, {}}, {zamo::Level::Site, 10});
         },
         {"Site Interface Information", "Name (Number): North (07)", "Sensor information", "Non Water Window"},
         1},
    };
    for (const auto& c : cases) {
        const QString file = QDir::temp().filePath(QLatin1String(c.file));
        printOnTarget(PrintTarget::pdfFile(file), c.job);
        const QString text = zamtest::pdfText(file).replace(QChar(0xFB01), QStringLiteral("fi"));
        for (const char* e : c.expected) EXPECT_TRUE(text.contains(QLatin1String(e))) << c.file << ": " << e;
        EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QString::number(c.pages)) << c.file;
    }
    zam::Regional::setLocale(std::nullopt);
}

} // namespace
