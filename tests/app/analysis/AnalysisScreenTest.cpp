// The Analysis screen inside the main window: the first opening, the controls and their names, a
// cost plot, the Back round trip with IDs kept, the export through the Export routine, the printout
// as the status window's job 3 written to a PDF, and screenshots of each evaluation type in English
// and French.
#include "analysis/AnalysisScreen.h"
#include "CursorWatchingClock.h"
#include "OverviewNetwork.h"
#include "PrintTestSupport.h"
#include "ScreenTestServices.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileChooser.h"
#include "TestOverviewPage.h"
#include "analysis/AnalysisWiring.h"

#include "PageScreen.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "home/HomeScreen.h"
#include "home/HomeWiring.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedBarSeries>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

using zam::DateTime;
using zamo::AnalysisScreen;
using zamtest::BoxKind;

namespace {

DateTime d(int y, int m, int day, int h = 0)
{
    return DateTime::fromParts(y, m, day, h);
}

struct AnalysisWindow {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(d(2025, 6, 10, 10));
    zamo::AppServices services;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    std::unique_ptr<zamo::frmMain> window;
    AnalysisScreen* analysis = nullptr;
    std::vector<zamo::StatusWindowJob> jobs;

    // The clock that notes the pointer at each reading during long work, when asked for: the screen
    // keeps the program's clock from its making on.
    std::shared_ptr<zamtest::CursorWatchingClock> watching;

    explicit AnalysisWindow(int language = 0, bool watchPointer = false)
    {
        boxes = zamtest::makeScreenServices(services, net.system, clock, language);
        if (watchPointer) {
            watching = std::make_shared<zamtest::CursorWatchingClock>(clock, services.busy);
            services.clock = watching;
        }
        services.settingsMgr = std::make_shared<zamo::SettingsMgr>();
        auto& print = zamo::PrintMgr::services(services);
        print.systemDefaultPrinter = [] { return QString(); };
        print.statusWindow = [this](const zamo::StatusWindowJob& job) {
            jobs.push_back(job);
            job.run();
        };
        print.askPdfFile = [](zamo::AppServices& a, const QString&) {
            return a.printTarget ? a.printTarget->fileName() : QString();
        };
        net.system->setWaterCost(2.5f);
        net.system->setWaterCostUnitSize(1000);
        // Lawn's station 1 counts per minute; a run stored for today (no history: today is predicted).
        net.con(101)->Stations()->byID(1)->setWaterFlowUnits(1);
        addHistory(d(2025, 6, 10, 5), 3600, 100);
        window = std::make_unique<zamo::frmMain>(services);
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        window->setScreen(zamo::makeHomeScreen(window->context(), services));
        auto screen = std::make_unique<AnalysisScreen>(window->context(), zamo::analysisScreenPortsOf(services));
        analysis = screen.get();
        window->setScreen(std::move(screen));
        window->operations().add(zamo::op::GoToProgram, [](zamo::DeviceRef) {});
        window->setScreen(std::make_unique<zamtest::TestOverviewPage>(window->context()));
        window->setScreen(std::make_unique<zamtest::TestProgrammingFrame>(window->context()));
        EXPECT_TRUE(window->load());
        window->screens().InitializeSB();
        window->resize(1100, 760);
        window->show();
        QApplication::processEvents();
    }
    ~AnalysisWindow() { zam::setClock(nullptr); }

    // A stored watering of Lawn's station 1.
    void addHistory(DateTime start, qint32 seconds, qint32 flow)
    {
        zamtest::storeHistoryRow(101, 1, start, seconds, flow);
    }
    template <typename W>
    W* child(const QString& name) const
    {
        return analysis->page()->findChild<W*>(name);
    }
    QAbstractButton* option(int i) const
    {
        return child<QAbstractButton>(QStringLiteral("optEvaluationType(%1)").arg(i));
    }
    QComboBox* combo(const char* name) const { return child<QComboBox>(QLatin1String(name)); }
    void choose(const char* comboName, int position)
    {
        QComboBox* c = combo(comboName);
        c->setCurrentIndex(position);
        emit c->activated(position); // as the user's choice arrives
    }
    void open() { window->operations().run(zamo::op::GoToAnalysis); }
    // The screen opened in a window that has the focus, for keys typed into its controls.
    void openActive()
    {
        open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Tabs into a date picker (its first section chosen) and types the keys into its sections in turn;
    // Enter is the caller's.
    static void tabInAndType(QDateEdit* picker, const QString& keys)
    {
        picker->clearFocus();
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, keys);
    }
    QString titleLine() const { return analysis->chart()->title(); }
    void grab(const QString& name) const
    {
        QApplication::processEvents();
        window->grab().save(QDir::temp().filePath(name));
    }
};

// The pickers write dates as every other date of the program: in the region's order.
TEST(AnalysisScreenTest, datePickers_inTheRegionsOrder)
{
    zam::Regional::setLocale(QLocale(QLocale::French, QLocale::France));
    {
        AnalysisWindow w;
        w.open();
        for (const char* name : {"dtpAnalysisStartDate", "dtpAnalysisEndDate"}) {
            const auto* picker = w.child<QDateEdit>(QLatin1String(name));
            EXPECT_EQ(picker->displayFormat(), QStringLiteral("dd/MM/yyyy")) << name;
            EXPECT_EQ(picker->text(), QStringLiteral("10/06/2025")) << name;
        }
    }
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(AnalysisScreenTest, firstOpening_todayToToday_waterFlow_allSites_withEveryControlNamed)
{
    AnalysisWindow w;
    w.addHistory(d(2025, 6, 9, 5), 600, 10); // yesterday: 100
    w.open();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eAnalysisScreen);
    for (const char* name :
         {"fraAnalysisScreen", "fraAnalysisTools", "fraEvals", "mchAnalysisPlot", "lblAnalysisPlotTitle",
          "dtpAnalysisStartDate", "dtpAnalysisEndDate", "cmbAnalysisLocation", "cmbAnalysisController",
          "cmbAnalysisUnit", "txtAnalysisCost", "txtUnitSize", "lblCostPerUnit", "cmdAnalysisUpdate", "lblLabels(0)",
          "lblLabels(6)", "lblEvalLabel(2)", "optEvaluationType(2)", "shpSquarages(3)"}) {
        QWidget* w1 = QString::fromLatin1(name) == QLatin1String("fraAnalysisScreen")
                          ? w.analysis->page()
                          : w.child<QWidget>(QLatin1String(name));
        EXPECT_NE(w1, nullptr) << name;
    }
    const auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
    EXPECT_EQ(start->displayFormat(), zam::Regional::shortDatePattern());
    EXPECT_EQ(start->date(), QDate(2025, 6, 10));
    EXPECT_TRUE(w.option(0)->isChecked());
    EXPECT_EQ(w.combo("cmbAnalysisLocation")->currentText(), QStringLiteral("(All sites)"));
    EXPECT_EQ(w.combo("cmbAnalysisController")->currentText(), QStringLiteral("(All controllers)"));
    EXPECT_EQ(w.combo("cmbAnalysisUnit")->count(), 1);
    EXPECT_EQ(w.combo("cmbAnalysisUnit")->currentText(), QStringLiteral("Gal"));
    EXPECT_FALSE(w.child<QLineEdit>(QStringLiteral("txtAnalysisCost"))->isVisible());
    // Today's stored run is no history and nothing is predicted for the network's empty programs.
    EXPECT_EQ(w.titleLine(), QStringLiteral("Total water flow:  0.0 Gal"));
    EXPECT_EQ(w.child<QLabel>(QStringLiteral("lblAnalysisPlotTitle"))->text(),
              QStringLiteral("(All sites)    |    (All controllers)"));
    EXPECT_TRUE(w.child<QWidget>(QStringLiteral("mchAnalysisPlot"))->isVisible());
    // Opening it again changes nothing.
    w.open();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eAnalysisScreen);
}

// The plot is long work under the wait pointer: on opening and on "Update" (each reads today inside
// its prediction).
TEST(AnalysisScreenTest, thePlot_runsAsBusyWorkUnderTheWaitPointer_onOpeningAndOnUpdate)
{
    AnalysisWindow w(0, true);
    w.watching->expectWorkUnderWaitPointer("opening", [&] { w.open(); });
    w.watching->expectWorkUnderWaitPointer("update",
                                           [&] { w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click(); });
}

TEST(AnalysisScreenTest, priceAndAmount_typedValuesAreKeptOrRefusedWithTheRange_neverChanged)
{
    AnalysisWindow w;
    w.open();
    w.option(1)->click();
    auto* amount = w.child<QLineEdit>(QStringLiteral("txtUnitSize"));
    auto* price = w.child<QLineEdit>(QStringLiteral("txtAnalysisCost"));
    const auto typeIn = [](QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
        EXPECT_EQ(field->text(), text); // every key is taken as typed
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
    };
    // 2.5 is no whole amount: refused with the range, never read as 25 nor rounded.
    w.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("type a whole number from 1 to 2147483647"),
                           zamo::MessageBoxes::Ok);
    typeIn(amount, QStringLiteral("2.5"));
    w.boxes->verify();
    EXPECT_EQ(amount->text(), QStringLiteral("1000"));
    // The box takes the focus from the field, which then reports its end again: no second box.
    emit amount->editingFinished();
    w.boxes->expectBoxText(BoxKind::Standard,
                           QStringLiteral("type a number from 0 to 99999.99, with at most 2 decimals"),
                           zamo::MessageBoxes::Ok);
    typeIn(price, QStringLiteral("1e5"));
    w.boxes->verify();
    EXPECT_EQ(price->text(), QStringLiteral("2.50"));
    // What reads is kept, and the plot takes it.
    typeIn(amount, QStringLiteral("2500"));
    typeIn(price, QStringLiteral("3.25"));
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    EXPECT_EQ(w.net.system->WaterCostUnitSize(), 2500);
    EXPECT_FLOAT_EQ(w.net.system->WaterCost(), 3.25f);
}

// A price typed and left without Update: before the next command (Save among them) the screen asks
// whether to plot the cost with it; Yes plots, and the price is in the network to be saved. Typed
// again and the screen left for Home: No, and the field shows the network's price again. The price
// is never dropped without a word.
TEST(AnalysisScreenTest, aPriceTypedButNotPlotted_isAskedAboutBeforeACommandAndOnLeaving)
{
    AnalysisWindow w;
    w.open();
    w.option(1)->click();
    auto* price = w.child<QLineEdit>(QStringLiteral("txtAnalysisCost"));
    w.net.system->setsaveDirty(false);
    price->setText(QStringLiteral("3.25"));
    const QString asked = w.services.texts->text(1722);
    w.boxes->expectBoxText(BoxKind::Standard, asked.arg(QStringLiteral("3.25"), QStringLiteral("1000")),
                           zamo::MessageBoxes::Yes);
    w.window->operations().run(zamo::op::CommitPendingEdits); // as before the Save command
    w.boxes->verify();
    EXPECT_FLOAT_EQ(w.net.system->WaterCost(), 3.25f);
    EXPECT_TRUE(w.net.system->saveDirty());
    EXPECT_TRUE(w.titleLine().startsWith(QStringLiteral("Total cost"))) << w.titleLine().toStdString();
    // Nothing pending: nothing asked.
    w.window->operations().run(zamo::op::CommitPendingEdits);
    EXPECT_EQ(w.boxes->shown().size(), 1u);

    price->setText(QStringLiteral("4"));
    w.boxes->expectBoxText(BoxKind::Standard, asked.arg(QStringLiteral("4"), QStringLiteral("1000")),
                           zamo::MessageBoxes::No);
    w.window->operations().run(zamo::op::GoToHome);
    w.boxes->verify();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_FLOAT_EQ(w.net.system->WaterCost(), 3.25f);
    EXPECT_EQ(price->text(), QStringLiteral("3.25"));

    // Typed again and the main window closed (its exit answered Cancel here): asked as well.
    w.window->screens().GoSBBack();
    ASSERT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eAnalysisScreen);
    int exits = 0;
    // The exit answers Cancel: the window stays.
    struct CancellingExit final : zamo::ExitHandler {
        explicit CancellingExit(int& asked) : m_asked(asked) {}
        zamo::ExitAnswer ExitFunction() override
        {
            ++m_asked;
            return zamo::ExitAnswer::Stay;
        }
        int& m_asked;
    };
    w.window->setExitHandler(std::make_unique<CancellingExit>(exits));
    price->setText(QStringLiteral("5"));
    w.boxes->expectBoxText(BoxKind::Standard, asked.arg(QStringLiteral("5"), QStringLiteral("1000")),
                           zamo::MessageBoxes::No);
    w.window->close();
    w.boxes->verify();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(price->text(), QStringLiteral("3.25"));
    w.window->setExitHandler(nullptr);
}

// A date is typed key by key through its sections, with dates on the way to it that lie outside its
// range ("1" of "1/5/2026" is January 2025 while the start is 6/10/2025): the picker takes every key
// and the date arrives whole with Enter. Inside its range it is taken as typed; outside, a box names
// the range and both pickers show the period as it stays. Today is 6/10/2025.
TEST(AnalysisScreenTest, typedDates_areTakenAsTyped_orRefusedWithTheirRange_neverMoved)
{
    AnalysisWindow w;
    ASSERT_NO_FATAL_FAILURE(w.openActive());
    auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
    auto* end = w.child<QDateEdit>(QStringLiteral("dtpAnalysisEndDate"));
    const auto typeIn = [](QDateEdit* picker, const QString& text) {
        AnalysisWindow::tabInAndType(picker, text);
        EXPECT_EQ(picker->text(), text); // every key is taken as typed
        QTest::keyClick(picker, Qt::Key_Return);
    };
    struct Case {
        const char* picker;
        const char* typed;
        QDate start, end;    // the period afterwards
        const char* refused; // the range the box names, or nothing when the date is taken
    };
    const Case cases[] = {
        {"end", "1/5/2026", {2025, 6, 10}, {2026, 1, 5}, nullptr},
        {"end", "6/10/2026", {2025, 6, 10}, {2026, 6, 10}, nullptr}, // a year after today: the latest end
        {"end", "6/11/2026", {2025, 6, 10}, {2026, 6, 10}, "6/10/2025 to 6/10/2026"},
        {"start", "6/10/2024", {2024, 6, 10}, {2026, 6, 10}, nullptr}, // a year before today: the earliest start
        {"start", "6/9/2024", {2024, 6, 10}, {2026, 6, 10}, "6/10/2024 to 6/10/2026"},
        {"start", "12/24/2025", {2025, 12, 24}, {2026, 6, 10}, nullptr},
        {"end", "12/23/2025", {2025, 12, 24}, {2026, 6, 10}, "12/24/2025 to 6/10/2026"},
        {"end", "12/24/2025", {2025, 12, 24}, {2025, 12, 24}, nullptr}, // one day
        {"start", "12/25/2025", {2025, 12, 24}, {2025, 12, 24}, "6/10/2024 to 12/24/2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picker) + " " + c.typed);
        if (c.refused)
            w.boxes->expectBoxText(BoxKind::Standard,
                                   QStringLiteral("“%1” cannot be the %2 date: choose a day from %3.")
                                       .arg(QLatin1String(c.typed), QLatin1String(c.picker), QLatin1String(c.refused)),
                                   zamo::MessageBoxes::Ok);
        typeIn(QLatin1String(c.picker) == QLatin1String("start") ? start : end, QString::fromLatin1(c.typed));
        w.boxes->verify();
        EXPECT_EQ(w.analysis->mgr().state().RangeStart, DateTime::fromDate(c.start));
        EXPECT_EQ(w.analysis->mgr().state().RangeEnd, DateTime::fromDate(c.end));
        EXPECT_EQ(start->date(), c.start);
        EXPECT_EQ(end->date(), c.end);
    }
    // The plot covers the period as typed.
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    EXPECT_EQ(w.analysis->mgr().lastPlot().first, DateTime::fromDate(QDate(2025, 12, 24)));
    EXPECT_EQ(w.analysis->mgr().lastPlot().days(), 1);
}

// A day that does not exist, typed key by key with Enter: Qt's picker mended it on the way (29 February
// 2026 became the 28th, 31 April the 30th, month 13 January) and the analysis took the mended day.
// Now a box quotes it as typed and the period stays, both pickers showing it. Today is 6/10/2025.
TEST(AnalysisScreenTest, typedDatesThatDoNotExist_areRefusedAsTyped_thePeriodStays)
{
    AnalysisWindow w;
    ASSERT_NO_FATAL_FAILURE(w.openActive());
    auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
    auto* end = w.child<QDateEdit>(QStringLiteral("dtpAnalysisEndDate"));
    const struct {
        QDateEdit* picker;
        const char* typed;
        const char* said;
    } cases[] = {
        {end, "2/29/2026", "cannot be the end date: the days of February 2026 run from 1 to 28."},
        {end, "4/31/2026", "cannot be the end date: the days of April 2026 run from 1 to 30."},
        {end, "13/1/2026", "cannot be the end date: the months run from 1 to 12."},
        {start, "2/29/2025", "cannot be the start date: the days of February 2025 run from 1 to 28."},
        {start, "6/31/2024", "cannot be the start date: the days of June 2024 run from 1 to 30."},
        {start, "0/5/2025", "cannot be the start date: the months run from 1 to 12."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w.boxes->expectBoxText(BoxKind::Standard,
                               QStringLiteral("\u201C%1\u201D %2").arg(QLatin1String(c.typed), QLatin1String(c.said)),
                               zamo::MessageBoxes::Ok);
        AnalysisWindow::tabInAndType(c.picker, QString::fromLatin1(c.typed));
        QTest::keyClick(c.picker, Qt::Key_Return);
        w.boxes->verify();
        EXPECT_EQ(w.analysis->mgr().state().RangeStart, d(2025, 6, 10));
        EXPECT_EQ(w.analysis->mgr().state().RangeEnd, d(2025, 6, 10));
        EXPECT_EQ(start->date(), QDate(2025, 6, 10));
        EXPECT_EQ(end->date(), QDate(2025, 6, 10));
    }
    // A day that exists after them is taken as typed.
    AnalysisWindow::tabInAndType(end, QStringLiteral("2/28/2026"));
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_EQ(w.analysis->mgr().state().RangeEnd, d(2026, 2, 28));
}

TEST(AnalysisScreenTest, costPlot_showsMoney_andTheBackRoundTripKeepsPeriodTypeAndIDs)
{
    AnalysisWindow w;
    w.addHistory(d(2025, 6, 9, 5), 3600, 100); // yesterday: 6000 a day
    w.open();
    auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
    start->setDate(QDate(2025, 6, 8));
    emit start->userDateChanged(QDate(2025, 6, 8));
    w.option(1)->click();
    EXPECT_TRUE(w.child<QLineEdit>(QStringLiteral("txtAnalysisCost"))->isVisible());
    EXPECT_EQ(w.child<QLineEdit>(QStringLiteral("txtAnalysisCost"))->text(), QStringLiteral("2.50"));
    EXPECT_EQ(w.child<QLineEdit>(QStringLiteral("txtUnitSize"))->text(), QStringLiteral("1000"));
    EXPECT_EQ(w.combo("cmbAnalysisUnit")->currentText(), QStringLiteral("G"));
    w.choose("cmbAnalysisLocation", 1); // (01) North
    ASSERT_EQ(w.combo("cmbAnalysisController")->count(), 3);
    w.choose("cmbAnalysisController", 1); // (02) Lawn
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    EXPECT_EQ(w.titleLine(), QStringLiteral("Total cost  15.00"));
    EXPECT_FALSE(w.net.system->saveDirty());
    const auto series = w.analysis->chart()->series();
    ASSERT_EQ(series.size(), 1);
    const auto sets = static_cast<QStackedBarSeries*>(series.first())->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0]->label(), QStringLiteral("Events before synchronization"));
    EXPECT_EQ(sets[0]->count(), 3);
    EXPECT_DOUBLE_EQ(sets[0]->at(1), 15.0);
    EXPECT_EQ(w.window->operations().run(zamo::op::AnalysisControllerID), 101);

    // An amount of 0, for another period and site: the box, the root object unchanged, and the
    // last good plot left whole (its total, days, bars, caption and what the export writes).
    const QStringList daysBefore =
        static_cast<QBarCategoryAxis*>(w.analysis->chart()->axes(Qt::Horizontal).first())->categories();
    const QString captionBefore = w.child<QLabel>(QStringLiteral("lblAnalysisPlotTitle"))->text();
    start->setDate(QDate(2025, 6, 1));
    emit start->userDateChanged(QDate(2025, 6, 1));
    w.choose("cmbAnalysisLocation", 0);
    w.child<QLineEdit>(QStringLiteral("txtUnitSize"))->setText(QStringLiteral("0"));
    w.boxes->expectBox(BoxKind::Standard, 626, zamo::MessageBoxes::Ok);
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    w.boxes->verify();
    EXPECT_EQ(w.net.system->WaterCostUnitSize(), 1000);
    EXPECT_EQ(w.titleLine(), QStringLiteral("Total cost  15.00"));
    EXPECT_EQ(static_cast<QBarCategoryAxis*>(w.analysis->chart()->axes(Qt::Horizontal).first())->categories(),
              daysBefore);
    const auto setsAfter = static_cast<QStackedBarSeries*>(w.analysis->chart()->series().first())->barSets();
    ASSERT_EQ(setsAfter.size(), 2);
    EXPECT_EQ(setsAfter[0]->count(), 3);
    EXPECT_DOUBLE_EQ(setsAfter[0]->at(1), 15.0);
    EXPECT_EQ(w.child<QLabel>(QStringLiteral("lblAnalysisPlotTitle"))->text(), captionBefore);
    ASSERT_TRUE(w.analysis->mgr().hasPlot());
    EXPECT_EQ(w.analysis->mgr().lastPlot().days(), 3);
    EXPECT_DOUBLE_EQ(w.analysis->mgr().lastPlot().total(), 15.0);
    start->setDate(QDate(2025, 6, 8));
    emit start->userDateChanged(QDate(2025, 6, 8));
    w.choose("cmbAnalysisLocation", 1);
    w.choose("cmbAnalysisController", 1);
    w.child<QLineEdit>(QStringLiteral("txtUnitSize"))->setText(QStringLiteral("1000"));
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();

    const zamo::analysis::AnalysisState left = w.analysis->mgr().state();
    w.window->operations().run(zamo::op::GoToHome);
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    // Changed meanwhile by another opening from the toolbar: Back restores what was left.
    w.open();
    w.option(2)->click();
    w.window->operations().run(zamo::op::GoToHome);
    w.window->screens().GoSBBack();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eAnalysisScreen);
    EXPECT_EQ(w.analysis->mgr().state().EvalType, zamo::analysis::eTime);
    w.window->screens().GoSBBack();
    w.window->screens().GoSBBack();
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eAnalysisScreen);
    EXPECT_EQ(w.analysis->mgr().state(), left);
    EXPECT_TRUE(w.option(1)->isChecked()); // the buttons follow the restored type
    EXPECT_EQ(w.combo("cmbAnalysisLocation")->currentText(), QStringLiteral("(01) North"));
    EXPECT_EQ(w.combo("cmbAnalysisController")->currentText(), QStringLiteral("(02) Lawn"));
    EXPECT_EQ(start->date(), QDate(2025, 6, 8));
    EXPECT_EQ(w.titleLine(), QStringLiteral("Total cost  15.00"));
}

// A plot that fails in its own steps ends in the routine's warning box, worded and titled in the
// program's language, and leaves the inputs usable.
TEST(AnalysisScreenTest, failedPlot_endsInThePlotErrorBox_inTheProgramsLanguage)
{
    AnalysisWindow w(1);
    w.open();
    // An evaluation type that no button offers: the chart's axis title can not be named.
    w.analysis->mgr().ChangeEvaluationType(static_cast<zamo::analysis::EvalTypes>(3));
    w.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("AnalysisPlotData"), zamo::MessageBoxes::Ok);
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    w.boxes->verify();
    ASSERT_FALSE(w.boxes->shown().empty());
    const zamtest::ShownBox& box = w.boxes->shown().back();
    EXPECT_EQ(box.title, QStringLiteral("Erreur de tracé"));
    EXPECT_EQ(box.icon, int(zamo::MessageBoxes::Exclamation));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("L'erreur «\u00A0"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("» s'est produite dans AnalysisPlotData."))) << box.text.toStdString();
    EXPECT_TRUE(w.combo("cmbAnalysisLocation")->isEnabled());
    EXPECT_TRUE(w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"))->isEnabled());
}

// An amounts' title longer than the plot is high goes on two lines, the unit on the second, and the
// chart shows it whole; with room again it is one line.
TEST(AnalysisScreenTest, valueTitle_longerThanThePlotIsHigh_takesTwoLines_andIsShownWhole)
{
    AnalysisWindow w(3);
    w.open();
    QAbstractAxis* amounts = w.analysis->chart()->axes(Qt::Vertical).first();
    const auto shownTexts = [&] {
        QStringList out;
        for (QGraphicsItem* item : w.analysis->chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                out << text->toPlainText();
        return out;
    };
    QApplication::processEvents(); // the chart lays itself out on posted events
    EXPECT_EQ(amounts->titleText(), QStringLiteral("Durchfluss (Gal)"));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Durchfluss (Gal)"))) << shownTexts().join(u'|').toStdString();

    // A title font so large that the title is longer than the plot is high.
    const QFont usual = amounts->titleFont();
    QFont large = usual;
    large.setPixelSize(w.analysis->chart()->plotArea().height() / 8 + 1);
    amounts->setTitleFont(large);
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    QApplication::processEvents();
    EXPECT_EQ(amounts->titleText(), QStringLiteral("Durchfluss<br>(Gal)"));
    QTextDocument twoLines;
    twoLines.setHtml(amounts->titleText());
    const QStringList shown = shownTexts();
    EXPECT_TRUE(shown.contains(twoLines.toPlainText())) << shown.join(u'|').toStdString();
    for (const QString& text : shown) EXPECT_FALSE(text.endsWith(QLatin1String("..."))) << text.toStdString();

    amounts->setTitleFont(usual);
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    QApplication::processEvents();
    EXPECT_EQ(amounts->titleText(), QStringLiteral("Durchfluss (Gal)"));
}

TEST(AnalysisScreenTest, exportAndPrint_writeTheLastPlot_andTheChartOnAPdfPage)
{
    AnalysisWindow w;
    w.addHistory(d(2025, 6, 9, 5), 600, 10);
    w.open();
    auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
    start->setDate(QDate(2025, 6, 9));
    emit start->userDateChanged(QDate(2025, 6, 9));
    w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
    // The type and the first day change after the plot: the export writes the plot as plotted.
    w.option(2)->click();
    start->setDate(QDate(2025, 6, 1));
    emit start->userDateChanged(QDate(2025, 6, 1));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("water.csv"));
    zamtest::ScriptedFileChooser files;
    files.answer = file;
    w.analysis->setExportFileChooser(files);
    w.boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
    w.window->operations().run(zamo::op::ExportAnalysisCSV);
    EXPECT_EQ(files.lastFilter, QStringLiteral("CSV Files (*.csv)"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Analysis Result\r\nDate:  6/10/2025\r\n \r\nWater flow (Gal),Date\r\n"
                                      "100.00, 6/9/2025\r\n0.00, 6/10/2025\r\n"));
    w.boxes->verify();

    // The printout as the status window's job 3, on a PDF file.
    const QString pdf = QDir::temp().filePath(QStringLiteral("analysis-print.pdf"));
    QFile::remove(pdf);
    w.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(pdf));
    zamo::PrintMgr::services(w.services).commandScreen = zamo::eAnalysisScreen;
    zamo::PrintMgr::StartScreenPrintJob(w.services);
    ASSERT_EQ(w.jobs.size(), 1u);
    EXPECT_EQ(w.jobs[0].code, zamo::StatusJob::PrintAnalysis);
    EXPECT_EQ(w.jobs[0].caption, QStringLiteral("Print Analysis"));
    const QString text = zamtest::pdfText(pdf).simplified();
    for (const char* expected : {"Analysis Results", "Start date: 6/1/2025", "End date: 6/10/2025",
                                 "Site Name: (All sites)", "Controller Name: (All controllers)"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The chart went onto the page as a picture.
    EXPECT_TRUE(zamtest::popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                    .contains(QLatin1String("image")));
    // Print on the screen itself answers with the notice.
    w.boxes->expectBox(BoxKind::Standard, 1010, zamo::MessageBoxes::Ok);
    zamo::PrintMgr::DoPrint(w.services, zamo::eAnalysisScreen);
}

// The dates under the bars read in full: level while the plot is wide enough, on their side in a
// narrower window or for a long period, level again when there is room.
TEST(AnalysisScreenTest, dayLabels_turnOnTheirSideWhenTheyNoLongerFit)
{
    AnalysisWindow w;
    w.open();
    auto* end = w.child<QDateEdit>(QStringLiteral("dtpAnalysisEndDate"));
    auto plotUntil = [&](const QDate& last) {
        end->setDate(last);
        emit end->userDateChanged(last);
        w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
        QApplication::processEvents();
    };
    auto* days = qobject_cast<QBarCategoryAxis*>(w.analysis->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(days, nullptr);
    // What the user reads under the bars: the chart cuts a label that does not fit with "...".
    auto cutLabels = [&] {
        QStringList cut;
        for (QGraphicsItem* item : w.analysis->chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && text->toPlainText().endsWith(QStringLiteral("...")))
                cut << text->toPlainText();
        return cut.join(QLatin1Char(' ')).toStdString();
    };
    plotUntil(QDate(2025, 6, 16)); // a week
    ASSERT_EQ(days->categories().size(), 7);
    EXPECT_EQ(days->labelsAngle(), 0);
    EXPECT_EQ(cutLabels(), "");

    // Ten days in a narrower window: level labels would be cut.
    w.window->resize(950, 720);
    plotUntil(QDate(2025, 6, 19));
    EXPECT_EQ(days->labelsAngle(), -90);
    EXPECT_EQ(cutLabels(), "");

    // Wider again, with room to spare: level.
    w.window->resize(1400, 800);
    QApplication::processEvents();
    EXPECT_EQ(days->labelsAngle(), 0);
    EXPECT_EQ(cutLabels(), "");

    plotUntil(QDate(2025, 9, 30)); // a season
    EXPECT_EQ(days->labelsAngle(), -90);
}

TEST(AnalysisScreenTest, screenshots_eachEvaluationType_inEnglishAndFrench)
{
    for (const int language : {0, 1}) {
        AnalysisWindow w(language);
        zam::Regional::setLocale(language == 0 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QLocale::French, QLocale::France));
        for (int day = 0; day < 13; ++day)
            w.addHistory(d(2025, 5, 28).addDays(day).addSeconds(5 * 3600), 600 + day * 120, 10);
        w.open();
        auto* start = w.child<QDateEdit>(QStringLiteral("dtpAnalysisStartDate"));
        start->setDate(QDate(2025, 5, 28));
        emit start->userDateChanged(QDate(2025, 5, 28));
        w.choose("cmbAnalysisLocation", 1);
        const QString suffix = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        for (const int type : {0, 1, 2}) {
            w.option(type)->click();
            w.child<QPushButton>(QStringLiteral("cmdAnalysisUpdate"))->click();
            EXPECT_FALSE(w.titleLine().isEmpty());
            w.grab(QStringLiteral("analysis-%1-%2.png").arg(type).arg(suffix));
        }
        zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

} // namespace
