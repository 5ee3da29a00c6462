// The Overview screen inside the main window: opening from each caller, the views and the tree, a
// report refresh after a check, the prediction's exclusion flags, a double click on a day's watering
// mark, a note added through the dialog, and screenshots of both views in English and French.
#include "overview/OverviewScreen.h"
#include "CheckTreeClicks.h"
#include "CursorWatchingClock.h"
#include "OverviewNetwork.h"
#include "RowKeys.h"
#include "ScreenTestServices.h"
#include "ScriptedBoxes.h"
#include "TestOverviewPage.h"
#include "overview/CheckTree.h"
#include "overview/OverviewWiring.h"
#include "overview/calendar/MonthCalendar.h"

#include "PageScreen.h"
#include "PrintTestSupport.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/NoteDialogs.h"
#include "dialogs/frmDisplayList.h"
#include "home/HomeScreen.h"
#include "home/HomeWiring.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverviewRows.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "ui/DialogParts.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "ui/UniformRowsView.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cNote.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using zam::DateTime;
using zamo::OverviewScreen;

namespace {

DateTime d(int y, int m, int day, int h = 0)
{
    return DateTime::fromParts(y, m, day, h);
}

struct OverviewWindow {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(d(2025, 6, 10, 10));
    zamo::AppServices services;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    std::unique_ptr<zamo::frmMain> window;
    OverviewScreen* overview = nullptr;
    std::vector<zamo::ListRow> listed;
    QString listCaption;
    QString noteText = QStringLiteral("Aerate the lawn");

    // longWork: the runner of the screen's long work (the direct one when none is given).
    explicit OverviewWindow(int language = 0,
                            std::function<std::shared_ptr<zamo::LongWork>(zamo::AppServices&)> longWork = {})
    {
        boxes = zamtest::makeScreenServices(services, net.system, clock, language);
        if (longWork) services.longWork = longWork(services);
        services.execDialog = [this](QDialog& dialog) {
            if (auto* list = qobject_cast<zamo::frmDisplayList*>(&dialog)) {
                listed = list->shownRows();
                listCaption = list->windowTitle();
                return 0;
            }
            if (auto* note = qobject_cast<zamo::frmNoteInput*>(&dialog)) {
                note->setText(noteText);
                note->setRecurrence(0);
                note->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return int(QDialog::Accepted);
            }
            return dialog.exec(); // the status window runs its job and closes
        };
        window = std::make_unique<zamo::frmMain>(services);
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        // The screens as the program wires them: the pages still to come, Home, then the Overview.
        window->setScreen(std::make_unique<zamtest::TestProgrammingFrame>(window->context()));
        window->setScreen(std::make_unique<zamtest::TestAnalysisPage>(window->context()));
        window->setScreen(zamo::makeHomeScreen(window->context(), services));
        auto screen = std::make_unique<OverviewScreen>(window->context(), zamo::overviewScreenPortsOf(services));
        overview = screen.get();
        window->setScreen(std::move(screen));
        window->operations().add(zamo::op::GoToProgram, [](zamo::DeviceRef) {});
        EXPECT_TRUE(window->load());
        window->screens().InitializeSB();
        window->resize(1100, 700);
        window->show();
        QApplication::processEvents();
    }
    ~OverviewWindow() { zam::setClock(nullptr); }

    void addHistory(qint32 controller, qint32 station, DateTime start, qint32 seconds, qint32 flow)
    {
        zamtest::storeHistoryRow(controller, station, start, seconds, flow);
    }
    void run(const zamo::Op<void()>& op) { window->operations().run(op); }
    QPushButton* button(const char* name) const
    {
        return overview->page()->findChild<QPushButton*>(QLatin1String(name));
    }
    zamo::ocxMonthDay* cell(DateTime day) const
    {
        const auto& grid = overview->calendar()->grid();
        return overview->calendar()->axMonthDay(grid.firstDayOffset + day.day() - 1);
    }
    void grab(const QString& name) const
    {
        QApplication::processEvents();
        window->grab().save(QDir::temp().filePath(name));
    }
};

TEST(OverviewScreenTest, goToOverview_fromTheSystem_opensTheMonthWithEveryNodeUnchecked)
{
    OverviewWindow w;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eOverviewScreen);
    EXPECT_TRUE(w.overview->calendar()->isVisible());
    EXPECT_FALSE(w.overview->report()->isVisible());
    EXPECT_EQ(w.overview->calendar()->DValue(), d(2025, 6, 10));
    EXPECT_EQ(w.overview->tree()->selectedKey(), QStringLiteral("S1"));
    for (const QString key : {"S1", "L10", "C101", "C70001"})
        EXPECT_FALSE(w.overview->tree()->isChecked(key)) << key.toStdString();
    EXPECT_TRUE(w.window->toolbar().buttonPressed(QStringLiteral("Month")));
    EXPECT_TRUE(w.window->toolbar().buttonPressed(QStringLiteral("NonWW")));
    EXPECT_EQ(w.overview->displayedDate()->text(), QStringLiteral("June, 2025"));
    // The screen's controls carry their names.
    for (const char* name : {"cmdOverviewHideAll", "cmdOverviewShowAll", "cmdUpdateOverview", "cmdPrevious", "cmdNext"})
        EXPECT_NE(w.button(name), nullptr) << name;
}

TEST(OverviewScreenTest, goToOverview_alarmsOnly_showsTheReportOfAlarms_andAChecksRefreshesIt)
{
    OverviewWindow w;
    w.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/9/2025"), QStringLiteral("6/9/2025 3:00:00 AM"), 5,
                                  false, true);
    w.addHistory(101, 1, d(2025, 6, 9, 6), 600, 5);
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::Controller, 101}, true);
    EXPECT_TRUE(w.overview->report()->isVisible());
    EXPECT_FALSE(w.overview->calendar()->isVisible());
    EXPECT_TRUE(w.window->toolbar().buttonPressed(QStringLiteral("Report")));
    EXPECT_TRUE(w.window->toolbar().buttonPressed(QStringLiteral("Alarms")));
    EXPECT_FALSE(w.window->toolbar().buttonPressed(QStringLiteral("Watering")));
    EXPECT_EQ(w.overview->tree()->selectedKey(), QStringLiteral("C101"));
    EXPECT_EQ(w.overview->reportModel()->rowCount(), 0);
    // The user checks the controller: the report refreshes with its alarm only.
    w.overview->tree()->setChecked(QStringLiteral("C101"), false);
    ASSERT_TRUE(zamtest::userCheck(*w.overview->tree(), QStringLiteral("C101"), true)); // as the view does for a click
    ASSERT_EQ(w.overview->reportModel()->rowCount(), 1);
    EXPECT_EQ(w.overview->reportModel()->list().text(w.overview->reportModel()->listRow(0), 1),
              QStringLiteral("(02) Lawn"));
    EXPECT_TRUE(w.overview->tree()->isChecked(QStringLiteral("S1")));
    // A site interface's controller opens on its site.
    w.run(zamo::op::GoToHome);
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::Controller, 200}, false);
    EXPECT_EQ(w.overview->tree()->selectedKey(), QStringLiteral("L20"));
    EXPECT_TRUE(w.overview->calendar()->isVisible());
    w.grab(QStringLiteral("overview-month-en.png"));
}

// Opened again for a device, the screen fills its tree once, with the nodes the opening builds: the
// last visit's nodes (a whole network's ten thousand) are not filled in first.
TEST(OverviewScreenTest, goToOverview_again_fillsTheTreeOnce)
{
    OverviewWindow w;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.run(zamo::op::GoToHome);
    int fills = 0;
    QObject::connect(w.overview->tree()->model(), &QAbstractItemModel::modelReset, w.overview, [&fills] { ++fills; });
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::Controller, 101}, false);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(w.window->screens().GetSBActiveScreen(), zamo::eOverviewScreen);
    EXPECT_EQ(w.overview->tree()->selectedKey(), QStringLiteral("C101"));
    EXPECT_FALSE(w.overview->tree()->isChecked(QStringLiteral("C101")));
    EXPECT_TRUE(w.overview->calendar()->isVisible());
}

// A month of a whole site in the Report view (here a million rows): the list keeps nothing per row (no
// header section a row, made again at each refresh), its scroll bar counts every row, and the keyboard
// and the mouse reach any row of it: Ctrl+End the last, Page Up a page back, Ctrl+Home the first, a click
// the row under the pointer, which alone is selected.
TEST(OverviewScreenTest, reportView_ofAMillionRows_keepsNothingPerRow_andEveryRowIsReachedByKeysAndMouse)
{
    constexpr int kRows = 1'000'000;
    OverviewWindow w;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::Controller, 101}, true);
    zamo::overview::ReportList list(w.services.texts.get());
    list.beginController(*w.net.system, *w.net.con(101));
    auto records = std::make_shared<zamo::overview::WateringRecords>(
        size_t(kRows), zamo::overview::WateringRecord{d(2025, 6, 9, 6), 600, 5, 1, 1});
    list.addWatering(std::move(records));
    w.overview->reportModel()->setRows(std::move(list));
    QApplication::processEvents();
    QAbstractItemView* view = w.overview->report();
    ASSERT_EQ(view->model()->rowCount(), kRows);
    for (const QHeaderView* header : view->findChildren<QHeaderView*>())
        EXPECT_LE(header->count(), zamo::overview::kReportColumns) << "a header keeps a section a row";
    const QScrollBar* bar = view->verticalScrollBar();
    const int page = bar->pageStep();
    ASSERT_GT(page, 1);
    EXPECT_EQ(bar->maximum() + page, kRows);

    // A screen reader meets the rows as a table's cells, named as the list is.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), w.services.T(1649));
    QAccessibleTableInterface* table = reader->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), kRows);
    EXPECT_EQ(table->columnCount(), view->model()->columnCount());

    view->setFocus();
    // The reader is on the current row's cell and reads its text and its column's heading.
    const auto readerOnRow = [&](int row) {
        const QModelIndex current = view->currentIndex();
        QAccessibleInterface* cell = reader->focusChild();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), current.data().toString());
        EXPECT_EQ(table->selectedRows(), QList<int>{row});
        const QList<QAccessibleInterface*> headings = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headings.size(), 1);
        EXPECT_EQ(headings.front()->text(QAccessible::Name),
                  view->model()->headerData(current.column(), Qt::Horizontal).toString());
    };
    view->setCurrentIndex(view->model()->index(0, 0));
    zamtest::expectKeysReachRows(*view,
                                 {
                                     {Qt::Key_Down, Qt::NoModifier, 1},
                                     {Qt::Key_End, Qt::ControlModifier, kRows - 1},
                                     {Qt::Key_PageUp, Qt::NoModifier, kRows - 1 - page},
                                     {Qt::Key_Up, Qt::NoModifier, kRows - 2 - page},
                                     {Qt::Key_PageDown, Qt::NoModifier, kRows - 2},
                                     {Qt::Key_Home, Qt::ControlModifier, 0},
                                 },
                                 readerOnRow);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // The fourth row in sight, clicked.
    const int top = bar->value();
    const QRect fourth = view->visualRect(view->model()->index(top + 3, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, fourth.center());
    zamtest::expectRowInSight(*view, top + 3);
}

// The hidden date pickers and their captions are on the frame; a change of either refreshes the report.
TEST(OverviewScreenTest, hiddenDatePickers_aChangeRefreshesTheReport)
{
    OverviewWindow w;
    w.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/9/2025"), QStringLiteral("6/9/2025 3:00:00 AM"), 5,
                                  false, true);
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::Controller, 101}, true);
    zamtest::userCheck(*w.overview->tree(), QStringLiteral("C101"), true);
    ASSERT_EQ(w.overview->reportModel()->rowCount(), 1);
    for (const char* name : {"dTxtStartTime", "dTxtEndTime", "lblStartDate", "lblEndDate"}) {
        auto* control = w.window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isVisible()) << name;
    }
    EXPECT_EQ(w.window->findChild<QLabel*>(QStringLiteral("lblStartDate"))->text(), w.services.T(324));
    // A second alarm stored behind the screen's back shows once a picker changes.
    w.net.con(101)->Alarms()->Add(2, 1, 101, 4, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 3:00:00 AM"), 5,
                                  false, true);
    EXPECT_EQ(w.overview->reportModel()->rowCount(), 1);
    for (const char* name : {"dTxtStartTime", "dTxtEndTime"}) {
        auto* picker = w.window->findChild<QDateEdit*>(QString::fromLatin1(name));
        picker->setDate(picker->date().addDays(1));
        EXPECT_EQ(w.overview->reportModel()->rowCount(), 2) << name;
    }
}

TEST(OverviewScreenTest, updateOverview_setsTheExclusionFlagsFromTheTree)
{
    OverviewWindow w;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.button("cmdUpdateOverview")->click();
    for (const qint32 id : {101, 102, 70001}) EXPECT_FALSE(w.net.con(id)->Exclude()) << id;
    w.button("cmdOverviewHideAll")->click();
    w.button("cmdUpdateOverview")->click();
    for (const qint32 id : {101, 102, 70001}) EXPECT_TRUE(w.net.con(id)->Exclude()) << id;
    EXPECT_FALSE(w.services.busy->held());
}

// The refreshes that predict run as long work under the wait pointer: the month's update, a check in
// the Report view and a change of its date pickers (each reads today inside its prediction).
TEST(OverviewScreenTest, refreshesThatPredict_runAsBusyWorkUnderTheWaitPointer)
{
    OverviewWindow w;
    auto watching = std::make_shared<zamtest::CursorWatchingClock>(w.clock, w.services.busy);
    w.services.clock = watching;
    w.net.eveningRun();
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    watching->expectWorkUnderWaitPointer("update", [&] { w.button("cmdUpdateOverview")->click(); });
    w.run(zamo::op::ShowReportView);
    watching->expectWorkUnderWaitPointer("check",
                                         [&] { zamtest::userCheck(*w.overview->tree(), QStringLiteral("S1"), true); });
    ASSERT_GT(w.overview->reportModel()->rowCount(), 0);
    auto* picker = w.window->findChild<QDateEdit*>(QStringLiteral("dTxtStartTime"));
    watching->expectWorkUnderWaitPointer("date picker", [&] { picker->setDate(picker->date().addDays(1)); });
}

// A clock that holds the long work's thread when it asks for the time, until the test opens it: the
// work then waits at its start while the window shows it (the screen's thread is never held).
struct GateClock : zam::Clock {
    std::shared_ptr<zam::Clock> time;
    std::atomic<bool> open{true};
    explicit GateClock(std::shared_ptr<zam::Clock> t) : time(std::move(t)) {}
    zam::DateTime now() const override
    {
        if (QThread::currentThread() != qApp->thread())
            for (int i = 0; i < 10000 && !open.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return time->now();
    }
};

// Update Overview under the progress window: the window shows the command with Cancel; a month
// changed with ">>" and cancelled brings the month shown before back with its marks, on the calendar
// and in the month's caption.
TEST(OverviewScreenTest, updateOverview_underTheProgressWindow_aCancelledMonthChangeKeepsTheMonthAndItsMarks)
{
    std::shared_ptr<zamo::ui::WindowLongWork> runner;
    OverviewWindow w(0, [&runner](zamo::AppServices& s) {
        runner = std::make_shared<zamo::ui::WindowLongWork>(*s.texts, std::make_shared<zamo::ui::ServicesModal>(s));
        runner->setShowAfter(0);
        runner->setRefreshEvery(5);
        return runner;
    });
    auto gate = std::make_shared<GateClock>(w.clock);
    w.services.clock = gate;
    std::vector<zamo::LongWorkFrame> frames;
    bool cancel = false;
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        frames.push_back(f);
        // Cancel at the first frame; the work goes on at the next one, stopped.
        if (cancel && frames.size() > 1) gate->open = true;
        return cancel;
    });
    w.net.eveningRun();
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.button("cmdUpdateOverview")->click();
    std::vector<bool> june;
    for (int day = 1; day <= 30; ++day) june.push_back(w.cell(d(2025, 6, day))->Watering());
    EXPECT_EQ(std::count(june.begin(), june.end(), true), 21); // the 10th to the 30th

    cancel = true;
    gate->open = false;
    frames.clear();
    w.button("cmdNext")->click();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, w.services.T(567));
    EXPECT_TRUE(frames.front().canCancel);
    EXPECT_EQ(w.overview->mgr().state().date.month(), 6);
    EXPECT_EQ(w.overview->calendar()->DValue().month(), 6);
    EXPECT_TRUE(w.overview->calendar()->isVisible());
    EXPECT_EQ(w.overview->displayedDate()->text(), QStringLiteral("June, 2025"));
    for (int day = 1; day <= 30; ++day) EXPECT_EQ(w.cell(d(2025, 6, day))->Watering(), june[size_t(day - 1)]) << day;
    EXPECT_FALSE(w.services.busy->held());
    EXPECT_TRUE(w.boxes->shown().empty());
}

TEST(OverviewScreenTest, aDoubleClickOnADaysWatering_listsItsStoredWatering)
{
    OverviewWindow w;
    w.addHistory(101, 1, d(2025, 6, 11, 6), 1800, 120);
    w.addHistory(101, 2, d(2025, 6, 12, 6), 1800, 120);
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.button("cmdUpdateOverview")->click();
    EXPECT_TRUE(w.cell(d(2025, 6, 11))->Watering());
    EXPECT_FALSE(w.cell(d(2025, 6, 13))->Watering());
    emit w.overview->calendar()->WateringDblClick(d(2025, 6, 11));
    ASSERT_EQ(w.listed.size(), 1u);
    EXPECT_EQ(w.listed[0].cells.mid(0, 3), (QStringList{"(01) North", "(02) Lawn", "(01) Valve 1"}));
    EXPECT_EQ(w.listCaption, w.services.T(141));
    EXPECT_EQ(w.overview->mgr().state().date, d(2025, 6, 11));
    w.grab(QStringLiteral("overview-marks-en.png"));
}

// The Report view reached from the Month view through the view switch: after "Update Overview" in
// the Month view, the user checks the system again and the month's predicted rows are listed.
TEST(OverviewScreenTest, reportView_reachedFromTheMonthView_listsTheMonthsPredictedRows)
{
    OverviewWindow w;
    w.net.eveningRun();
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.button("cmdUpdateOverview")->click();
    EXPECT_TRUE(w.cell(d(2025, 6, 20))->Watering());
    // Another user of the engine empties the programs' predicted events meanwhile (the automatic
    // synchronization's history save, the Analysis screen, a verification set-up).
    zam::PredictedDays::clearAll(*w.net.system);
    w.run(zamo::op::ShowReportView);
    zamtest::userCheck(*w.overview->tree(), QStringLiteral("S1"), true);
    int watering = 0;
    const auto& list = w.overview->reportModel()->list();
    for (qint64 row = 0; row < list.size(); ++row)
        watering += list.kind(row) == zamo::overview::RowKind::Watering ? 1 : 0;
    // Three stations a day from the 10th (today) to the 30th.
    EXPECT_EQ(watering, 21 * 3);
    // The same way back and forth again.
    w.run(zamo::op::ShowMonthView);
    w.run(zamo::op::ShowReportView);
    zamtest::userCheck(*w.overview->tree(), QStringLiteral("S1"), true);
    EXPECT_EQ(w.overview->reportModel()->rowCount(), 21 * 3);
}

// A site interface's alarm (a rain shutdown of the whole site) marks its day; a double click on the
// mark lists it.
TEST(OverviewScreenTest, aDoubleClickOnASiteInterfacesAlarm_listsIt)
{
    OverviewWindow w;
    w.net.con(100)->Alarms()->Add(1, 1, 100, 1, QStringLiteral("6/12/2025"), QStringLiteral("6/12/2025 3:00:00 AM"), 30,
                                  false, true);
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.button("cmdUpdateOverview")->click();
    ASSERT_TRUE(w.cell(d(2025, 6, 12))->Alarm());
    emit w.overview->calendar()->AlarmDblClick(d(2025, 6, 12));
    ASSERT_EQ(w.listed.size(), 1u);
    EXPECT_EQ(w.listed[0].cells.value(0), QStringLiteral("(01) North"));
    EXPECT_EQ(w.listCaption, w.services.T(133));
}

TEST(OverviewScreenTest, aNoteAddedThroughTheDialog_isMarkedOnItsDay)
{
    OverviewWindow w;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    emit w.overview->calendar()->DayClick(d(2025, 6, 17));
    w.run(zamo::op::AddDayNote); // the note pop-up's Add item
    ASSERT_EQ(w.net.system->Notes()->count(), 1);
    EXPECT_EQ(w.net.system->Notes()->Item(1)->NoteMessage(), w.noteText);
    EXPECT_TRUE(w.cell(d(2025, 6, 17))->notE());
    EXPECT_EQ(w.overview->calendar()->DValue(), d(2025, 6, 17));
    // A double click on that day now opens the editor, not the input.
    EXPECT_EQ(w.overview->mgr().dayNoteAction(d(2025, 6, 17)), zamo::overview::OverMgr::NoteAction::Edit);
}

TEST(OverviewScreenTest, screenshots_bothViews_inEnglishAndFrench)
{
    for (const int language : {0, 1}) {
        OverviewWindow w(language);
        w.net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("Weekly check"), 1);
        w.addHistory(101, 1, d(2025, 6, 9, 6), 1800, 120);
        w.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/9/2025"), QStringLiteral("6/9/2025 3:00:00 AM"),
                                      5, false, true);
        w.net.con(101)->NonWaterBlocks()->Add(7, 101, 2, d(2025, 6, 2, 8), d(2025, 6, 2, 9), 2,
                                              QStringLiteral("mowing"));
        w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
        w.button("cmdOverviewShowAll")->click();
        w.button("cmdUpdateOverview")->click();
        EXPECT_TRUE(w.cell(d(2025, 6, 23))->NonWW());
        EXPECT_TRUE(w.cell(d(2025, 6, 24))->notE());
        const QString suffix = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        w.grab(QStringLiteral("overview-month-%1.png").arg(suffix));
        // The view switch unchecks every node; the user's check of the system refreshes the report.
        w.run(zamo::op::ShowReportView);
        zamtest::userCheck(*w.overview->tree(), QStringLiteral("S1"), true);
        EXPECT_EQ(w.overview->reportModel()->rowCount(), 4);
        // The columns take the widths the rows give (measured in the main window's font), column 9
        // the list's default, each at least as wide as its heading; the rows are in walk order as
        // long as no column was clicked.
        auto* report = w.window->findChild<zamo::ui::UniformRowsView*>(QStringLiteral("lvwOverviewTextDisplay"));
        ASSERT_NE(report, nullptr);
        const QFontMetrics metrics(report->window()->font());
        const auto widths =
            zamo::overview::reportColumnTwips(w.overview->reportModel()->list(), -1, [&](const QString& t) {
                return zamo::ui::twipsOf(report->window(), metrics.horizontalAdvance(t));
            });
        ASSERT_TRUE(widths.has_value());
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(report->horizontalHeader()->sectionSize(c),
                      std::max(zamo::ui::px(report, (*widths)[size_t(c)]),
                               zamo::ui::headingWidth(report->horizontalHeader(), c)))
                << "column " << c + 1;
        EXPECT_EQ(report->horizontalHeader()->sectionSize(8),
                  std::max(report->horizontalHeader()->defaultSectionSize(),
                           zamo::ui::headingWidth(report->horizontalHeader(), 8)));
        w.grab(QStringLiteral("overview-report-%1.png").arg(suffix));
    }
}

TEST(OverviewScreenTest, irrigationSummary_printsToPdf)
{
    OverviewWindow w;
    w.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/9/2025"), QStringLiteral("6/9/2025 3:00:00 AM"), 5,
                                  false, true);
    const QString file = QDir::temp().filePath(QStringLiteral("overview-summary.pdf"));
    QFile::remove(file);
    zamo::overview::SummaryOptions options = zamo::overview::defaultSummaryOptions(0, d(2025, 6, 9));
    options.endDate = d(2025, 6, 10);
    options.startDate = d(2025, 6, 9);
    zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [&](zamo::PrinterSurface& surface) {
        zamo::overview::PrintSystemIrrigationSummary(surface, *w.net.system, *w.services.texts, options,
                                                     &w.overview->mgr().prediction(), w.clock->now());
    });
    // pdftotext lays out by position: runs of blanks come back as one.
    const QString text = zamtest::pdfText(file).simplified();
    for (const char* expected :
         {"System Irrigation Summary", "Date: 6/9/2025", "Date: 6/10/2025", "Alarm", "Lawn", "Page 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// Runs long work on the calling thread as the direct runner does and counts the runs.
struct CountingLongWork : zamo::LongWork {
    zamo::DirectLongWork direct;
    int runs = 0;
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        ++runs;
        return direct.run(spec, work);
    }
};

// What changes the window's size or place, or the splitter's: each lays out what the screen shows.
struct LayoutChange {
    const char* name;
    std::function<void(OverviewWindow&)> apply;
};

void dragSplitter(OverviewWindow& w)
{
    auto* bar = w.overview->page()->findChild<QWidget*>(QStringLiteral("picOverviewSplitter"));
    ASSERT_NE(bar, nullptr);
    for (const auto& [type, x] : {std::pair{QEvent::MouseButtonPress, 2}, std::pair{QEvent::MouseMove, -40},
                                  std::pair{QEvent::MouseButtonRelease, -40}}) {
        QMouseEvent event(type, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
}

const LayoutChange kLayoutChanges[] = {
    {"resize", [](OverviewWindow& w) { w.window->resize(1300, 820); }},
    {"resize smaller", [](OverviewWindow& w) { w.window->resize(1000, 640); }},
    {"maximise", [](OverviewWindow& w) { w.window->showMaximized(); }},
    {"move", [](OverviewWindow& w) { w.window->move(w.window->pos() + QPoint(40, 30)); }},
    {"splitter drag", dragSplitter},
};

// A resize, a maximise, a move or a splitter drag lays out what the screen has: nothing is read or
// predicted again, in either view. Watering stored behind the screen's back after the refresh stays
// unseen until what is shown changes (here the view).
TEST(OverviewScreenTest, aResizeOrAMove_laysOutWhatIsShown_andNeverReadsOrPredictsAgain)
{
    for (const auto& change : kLayoutChanges) {
        for (const auto view : {zamo::overview::eMonthView, zamo::overview::eReportView}) {
            SCOPED_TRACE(std::string(change.name) + (view == zamo::overview::eMonthView ? ", month" : ", report"));
            std::shared_ptr<CountingLongWork> counting;
            OverviewWindow w(0, [&counting](zamo::AppServices&) {
                counting = std::make_shared<CountingLongWork>();
                return counting;
            });
            w.addHistory(101, 1, d(2025, 6, 11, 6), 1800, 120);
            w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
            if (view == zamo::overview::eReportView) w.run(zamo::op::ShowReportView);
            w.button("cmdOverviewShowAll")->click();
            w.button("cmdUpdateOverview")->click();
            const int listed = w.overview->reportModel()->rowCount();
            if (view == zamo::overview::eMonthView) {
                EXPECT_TRUE(w.cell(d(2025, 6, 11))->Watering());
            }
            w.addHistory(101, 2, d(2025, 6, 13, 6), 1800, 120);
            const int runs = counting->runs;
            const QRect tree = w.overview->tree()->geometry();

            change.apply(w);
            QApplication::processEvents();

            EXPECT_EQ(counting->runs, runs);
            EXPECT_FALSE(w.services.busy->held());
            EXPECT_TRUE(w.boxes->shown().empty());
            if (view == zamo::overview::eMonthView) {
                EXPECT_TRUE(w.overview->calendar()->isVisible());
                EXPECT_TRUE(w.cell(d(2025, 6, 11))->Watering());
                EXPECT_FALSE(w.cell(d(2025, 6, 13))->Watering());
            } else {
                EXPECT_TRUE(w.overview->report()->isVisible());
                EXPECT_GT(listed, 0);
                EXPECT_EQ(w.overview->reportModel()->rowCount(), listed);
            }
            // The layout followed: the tree spans the frame's new height, or the splitter's new place.
            if (std::string(change.name) != "move") {
                EXPECT_NE(w.overview->tree()->geometry(), tree);
            }
        }
    }
}

} // namespace

// A clock that, once armed, fails as memory does when the month's prediction reads today.
struct MemoryFailingClock : zam::Clock {
    std::shared_ptr<zam::Clock> time;
    bool armed = false;
    explicit MemoryFailingClock(std::shared_ptr<zam::Clock> t) : time(std::move(t)) {}
    zam::DateTime now() const override
    {
        if (armed) throw std::bad_alloc();
        return time->now();
    }
};

// Memory that runs short under Update Overview is told as the Analysis tells it: a plain box under
// the title "Not Enough Memory" with the screen's words on what to make smaller, no procedure's name.
TEST(OverviewScreenTest, updateOverview_outOfMemory_showsTheMemoryBoxInPlainWords)
{
    OverviewWindow w;
    auto failing = std::make_shared<MemoryFailingClock>(w.clock);
    w.services.clock = failing;
    w.window->operations().run(zamo::op::GoToOverview, {zamo::Level::System, 1}, false);
    w.button("cmdOverviewShowAll")->click();
    w.boxes->expectBox(zamtest::BoxKind::Standard, 1472, zamo::MessageBoxes::Ok);
    failing->armed = true;
    w.button("cmdUpdateOverview")->click();
    failing->armed = false;
    ASSERT_EQ(w.boxes->shown().size(), 1u);
    const zamtest::ShownBox& box = w.boxes->shown().front();
    EXPECT_EQ(box.title, w.services.T(1260));
    EXPECT_EQ(box.text, w.services.T(1472));
    EXPECT_FALSE(box.text.contains(QStringLiteral("cmdUpdateOverview_Click")));
    EXPECT_FALSE(w.services.busy->held());
}
