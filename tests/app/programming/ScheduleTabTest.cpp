// A controller's Scheduling tab inside the main window, through its real widgets, offscreen: the tab
// per model, each editor laid over its cell's rectangle, typing that reaches model and cell, the keys
// (Enter, Escape, Tab, the arrows of the name box, Delete in the start-time entry), the two boxes, the
// water-day editor from a tile, a normal user who opens nothing, and screenshots in English and French.

#include "NetworkRoundTrip.h"
#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "programming/scheduling/SchedulePanel.h"
#include "programming/scheduling/ScheduleWidgets.h"
#include "programming/scheduling/frmWaterdaySchedule.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/DbSchema.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using zamtest::child;
using zamtest::key;
using zamtest::ProgramWindow;
using namespace zamo::programming;

namespace {

constexpr qint32 kVosk = 301, kDax = 302, kKelvo = 303;

// The grids' columns, looked up in their column tables.
const int kStationCol = runColumnIndex(RunColumnKind::Station);
const int kCycleCol = runColumnIndex(RunColumnKind::Cycle);
const int kValveCol = runColumnIndex(RunColumnKind::MasterValve);
const int kACol = runColumnIndex(RunColumnKind::RunTime, 1);
const int kBCol = runColumnIndex(RunColumnKind::RunTime, 2);
const int kDCol = runColumnIndex(RunColumnKind::RunTime, 4);
int startCol(int program)
{
    return startColumnIndex(program);
}

// Controllers programmed as a new one of their model is (Vosk A to D, eight start times).
void addControllers(ProgramWindow& w)
{
    const auto add = [&w](qint32 id, zam::EnumControllerType type, const QString& name, qint16 stations) {
        const zam::ModelShape& shape = zam::modelShapeOf(type);
        auto c =
            w.net.system->Controllers()->AddDefault(id, 10, id - 290, type, shape.programs, stations, shape.startTimes,
                                                    w.net.progID, w.net.stationID, w.net.runTimeID, w.net.startTimeID);
        c->setControllerName(name);
        c->setSeasonAdjust(100);
        c->setNewVoskFlag(true);
        int n = 0;
        for (const auto& s : *c->Stations()) s->setStationName(QStringLiteral("Zone %1").arg(++n));
    };
    add(kVosk, zam::eVoskController, QStringLiteral("Lawn"), 48);
    add(kDax, zam::eDaxController, QStringLiteral("Beds"), 6);
    add(kKelvo, zam::eKelvoController, QStringLiteral("Orchard"), 6);
}

zam::cProgram& program(ProgramWindow& w, qint32 id, int local)
{
    for (const auto& p : *w.net.con(id)->Programs())
        if (p->LocalID() == local) return *p;
    throw std::runtime_error("no program");
}

qint32 runTime(ProgramWindow& w, qint32 id, int local, int station)
{
    for (const auto& r : *program(w, id, local).RunTimes())
        if (r->LocalID() == station) return r->RunTime();
    return -1;
}

QString startTime(ProgramWindow& w, qint32 id, int local, int slot)
{
    for (const auto& s : *program(w, id, local).StartTimes())
        if (s->LocalID() == slot) return s->StartTime();
    return {};
}

struct Tab {
    ProgramWindow w;
    SchedulePanel* panel = nullptr;
    explicit Tab(int language = 0, zamo::Privilege userLevel = zamo::Privilege::Administrator) : w(language)
    {
        w.userLevel = userLevel;
        addControllers(w);
        panel = w.screen->schedulePanel();
    }
    void show(qint32 id)
    {
        w.go(zamo::Level::Programs, id);
        QApplication::processEvents();
    }
    // An editor's rectangle in the panel's coordinates.
    QRect editorRect(QWidget* editor)
    {
        return QRect(editor->parentWidget()->mapTo(panel, editor->pos()), editor->size());
    }
    QRect cellRect(QTableWidget* t, int row, int col)
    {
        t->scrollToItem(t->item(row, col));
        QApplication::processEvents();
        const QRect r = t->visualRect(t->model()->index(row, col));
        return QRect(t->viewport()->mapTo(panel, r.topLeft()), r.size());
    }
    void click(QTableWidget* t, int row, int col)
    {
        t->scrollToItem(t->item(row, col));
        QApplication::processEvents();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(row, col)).center());
        QApplication::processEvents();
    }
    void type(QWidget* target, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        QApplication::processEvents();
    }
};

} // namespace

TEST(ScheduleTab, eachModel_laidOutAndScreenshots_withEveryEditorOpen)
{
    for (int language : {0, 1}) {
        Tab t(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        program(t.w, kVosk, 1).setMonday(true);
        program(t.w, kVosk, 1).setThursday(true);
        program(t.w, kVosk, 2).setScheduleType(zam::interval_st);
        program(t.w, kVosk, 2).setIntervalDays(3);
        const struct {
            qint32 id;
            const char* name;
            int runRows;
            int startRows;
            bool tileD;
        } cases[] = {{kVosk, "vosk", 48, 24, true}, {kDax, "dax", 6, 12, false}, {kKelvo, "kelvo", 6, 12, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            t.show(c.id);
            ASSERT_TRUE(t.panel->isVisible());
            EXPECT_EQ(t.panel->runGrid()->rowCount(), c.runRows);
            EXPECT_EQ(t.panel->startGrid()->rowCount(), c.startRows);
            EXPECT_EQ(t.panel->tile(3)->Disabled(), !c.tileD);
            EXPECT_EQ(child<QLabel>(t.panel, "lblSummaryTotalRunTime(3)")->isVisible(), c.tileD);
            EXPECT_FALSE(child<QLabel>(t.panel, "lblSummaryControllerName")->text().isEmpty());
            ProgramWindow::shot(*t.w.window, QStringLiteral("schedule_") + c.name + suffix);
        }
        // Each editor open, on the Vosk.
        t.show(kVosk);
        const struct {
            bool start;
            int row, col;
            const char* name;
        } editors[] = {{true, 0, startCol(1), "start"},
                       {false, 0, kACol, "runtime"},
                       {false, 1, kStationCol, "name"},
                       {false, 2, kValveCol, "mastervalve"},
                       {false, 3, kCycleCol, "cycle"}};
        for (const auto& e : editors) {
            t.click(e.start ? t.panel->startGrid() : t.panel->runGrid(), e.row, e.col);
            EXPECT_NE(t.panel->openEditor(), EditorKind::None) << e.name;
            ProgramWindow::shot(*t.w.window, QStringLiteral("schedule_editor_") + e.name + suffix);
            t.panel->closeEditors();
        }
        // The water-day editor from tile A.
        t.w.drivers[QStringLiteral("frmWaterdaySchedule")] = [&](QDialog& d) {
            ProgramWindow::shot(d, QStringLiteral("schedule_waterdays") + suffix);
            static_cast<frmWaterdaySchedule&>(d).dayButton(2)->click();
            child<QPushButton>(&d, "cmdOK")->click();
        };
        const QRect picture = t.panel->tile(0)->pictureRect();
        QTest::mouseClick(t.panel->tile(0), Qt::LeftButton, {}, picture.center());
        QApplication::processEvents();
        EXPECT_TRUE(program(t.w, kVosk, 1).Tuesday());
        EXPECT_TRUE(t.panel->tile(0)->content().days[2]);
        EXPECT_TRUE(t.w.net.system->saveDirty());
    }
}

// The start-time grid of every model shows its five columns whole beside its scroll bar: a Dax's and a
// Kelvo's four start slots scroll as a Vosk's eight do, and the last program's times ("04:45 AM") were
// laid under the bar ("04:45 A").
TEST(ScheduleTab, startGrid_ofEveryModel_showsItsColumnsWholeBesideItsScrollBar)
{
    Tab t;
    for (const qint32 id : {kVosk, kDax, kKelvo}) {
        t.show(id);
        QTableWidget* start = t.panel->startGrid();
        ASSERT_TRUE(start->verticalScrollBar()->isVisible()) << id;
        int columns = 0;
        for (int c = 0; c < start->columnCount(); ++c) columns += start->columnWidth(c);
        EXPECT_GE(start->viewport()->width(), columns) << "controller " << id;
    }
}

// Without a mouse: Tab reaches a program's tile, named by its row and program, and Space or Enter on it
// opens its water days as a click does; a disabled tile takes no focus.
TEST(ScheduleTab, waterDayEditor_opensFromTheTileByKeyboard)
{
    Tab t;
    t.show(kVosk);
    ocxScheduleSummary* tile = t.panel->tile(0);
    EXPECT_TRUE(tile->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Set Days to Water A"));
    int opened = 0;
    const auto tuesday = [&](QDialog& d) {
        ++opened;
        static_cast<frmWaterdaySchedule&>(d).dayButton(2)->click();
        child<QPushButton>(&d, "cmdOK")->click();
    };
    t.w.drivers[QStringLiteral("frmWaterdaySchedule")] = tuesday;
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(program(t.w, kVosk, 1).Tuesday());
    t.w.drivers[QStringLiteral("frmWaterdaySchedule")] = tuesday;
    // Tuesday off again leaves no day to water on: asked about, and kept so.
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("program A never waters"),
                             zamo::MessageBoxes::Yes);
    QTest::keyClick(t.panel->tile(0), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(program(t.w, kVosk, 1).Tuesday());
    for (int i = 0; i < 4; ++i) {
        if (t.panel->tile(i)->Disabled()) {
            EXPECT_EQ(t.panel->tile(i)->focusPolicy(), Qt::NoFocus) << i;
        }
    }
}

TEST(ScheduleTab, editorsLieOverTheirCell_andWhatIsTypedIsCommittedWhenTheEditorCloses)
{
    Tab t;
    t.show(kVosk);
    QTableWidget* run = t.panel->runGrid();
    t.click(run, 2, kACol);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::RunTime);
    EXPECT_EQ(t.editorRect(t.panel->runTimeEntry()), t.cellRect(run, 2, kACol));
    EXPECT_EQ(t.panel->runTimeEntry()->controllertype(), zam::eVoskController);
    t.panel->runTimeEntry()->selectAll();
    t.type(t.panel->runTimeEntry(), QStringLiteral("0:45"));
    // Nothing is stored while typing.
    EXPECT_EQ(runTime(t.w, kVosk, 1, 3), 0);
    EXPECT_EQ(run->item(2, kACol)->text(), QStringLiteral("0:00"));
    key(t.panel->runTimeEntry(), Qt::Key_Return);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::None);
    EXPECT_EQ(runTime(t.w, kVosk, 1, 3), 45);
    EXPECT_EQ(run->item(2, kACol)->text(), QStringLiteral("0:45"));
    // Program D of the row is now grey and refuses its editor.
    EXPECT_EQ(run->item(2, kDCol)->background().color(), shadeColour(Shade::Grey));
    t.click(run, 2, kDCol);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::None);

    // The start-time entry: Enter commits and ends the edit (ordering), Delete turns it "OFF".
    QTableWidget* start = t.panel->startGrid();
    t.w.net.verify->setNeedToRunVer(false);
    t.click(start, 3, startCol(1));
    ASSERT_EQ(t.panel->openEditor(), EditorKind::StartTime);
    EXPECT_EQ(t.editorRect(t.panel->startTimeEntry()), t.cellRect(start, 3, startCol(1)));
    EXPECT_EQ(t.panel->startTimeEntry()->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(t.w.net.verify->NeedToRunVer()); // opening an "OFF" cell marks nothing
    t.panel->startTimeEntry()->selectAll();
    t.type(t.panel->startTimeEntry(), QStringLiteral("630"));
    EXPECT_EQ(startTime(t.w, kVosk, 1, 2), QStringLiteral("OFF"));
    key(t.panel->startTimeEntry(), Qt::Key_Return);
    // Stored in the program's short format (12-hour in this locale) and packed to the front.
    EXPECT_EQ(startTime(t.w, kVosk, 1, 1), QStringLiteral("06:30 AM"));
    EXPECT_EQ(start->item(0, startCol(1))->text(), QStringLiteral("06:30 AM"));
    EXPECT_TRUE(t.w.net.verify->NeedToRunVer());
    t.click(start, 0, startCol(1));
    key(t.panel->startTimeEntry(), Qt::Key_Up);
    EXPECT_EQ(t.panel->startTimeEntry()->text(), QStringLiteral("06:33 AM"));
    key(t.panel->startTimeEntry(), Qt::Key_Delete);
    EXPECT_EQ(t.panel->startTimeEntry()->text(), QStringLiteral("OFF"));
    EXPECT_EQ(startTime(t.w, kVosk, 1, 1), QStringLiteral("06:30 AM"));
    // A click outside closes the editor and commits.
    t.panel->seasonBox()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.panel->openEditor(), EditorKind::None);
    EXPECT_EQ(startTime(t.w, kVosk, 1, 1), QStringLiteral("OFF"));

    // The cycle stepper steps in the editor and commits when it closes.
    t.click(run, 0, kCycleCol);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::CycleSoak);
    EXPECT_FALSE(t.panel->inputValue()->toolTip().isEmpty());
    emit t.panel->inputValue()->UpClick();
    emit t.panel->inputValue()->UpClick();
    EXPECT_EQ(t.panel->inputValue()->text(), QStringLiteral("2"));
    EXPECT_EQ(t.w.net.con(kVosk)->Stations()->Item(1)->CycleTime(), 0);
    key(t.panel->inputValue(), Qt::Key_Return);
    EXPECT_EQ(run->item(0, kCycleCol)->text(), QStringLiteral("2"));
    EXPECT_EQ(t.w.net.con(kVosk)->Stations()->Item(1)->CycleTime(), 2);
    // The name box, committed by Tab (which opens the next cell).
    t.click(run, 4, kStationCol);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::StationName);
    EXPECT_EQ(t.panel->stationNameBox()->text(), QStringLiteral("Zone 5"));
    t.panel->stationNameBox()->selectAll();
    t.type(t.panel->stationNameBox(), QStringLiteral("Roses"));
    EXPECT_EQ(run->item(4, kStationCol)->text(), QStringLiteral("(05) Zone 5"));
    key(t.panel->stationNameBox(), Qt::Key_Tab);
    EXPECT_EQ(run->item(4, kStationCol)->text(), QStringLiteral("(05) Roses"));
    EXPECT_EQ(t.panel->openEditor(), EditorKind::RunTime);
    t.panel->closeEditors();
}

TEST(ScheduleTab, typedTimes_enterSaveReopen_escapeRestores_refusedLeavesTheModel)
{
    Tab t;
    t.show(kVosk);
    QTableWidget* run = t.panel->runGrid();
    QTableWidget* start = t.panel->startGrid();
    const auto edit = [&](QTableWidget* grid, int row, int col, const QString& typed, int closing) {
        t.click(grid, row, col);
        QWidget* editor = grid == run ? static_cast<QWidget*>(t.panel->runTimeEntry())
                                      : static_cast<QWidget*>(t.panel->startTimeEntry());
        if (!editor) {
            ADD_FAILURE() << "no editor on " << row << "," << col;
            return;
        }
        static_cast<QLineEdit*>(editor)->selectAll();
        t.type(editor, typed);
        key(editor, closing);
        QApplication::processEvents();
    };
    // Typed and Enter: what was typed.
    edit(run, 0, kACol, QStringLiteral("1:30"), Qt::Key_Return);
    edit(run, 1, kACol, QStringLiteral("45"), Qt::Key_Return);
    edit(start, 0, startCol(2), QStringLiteral("6:30 PM"), Qt::Key_Return);
    edit(start, 0, startCol(3), QStringLiteral("1830"), Qt::Key_Return);
    // Escape: the cell and the model keep what they had when the editor opened.
    edit(run, 2, kACol, QStringLiteral("1:10"), Qt::Key_Escape);
    edit(start, 0, startCol(1), QStringLiteral("7:00"), Qt::Key_Escape);
    EXPECT_EQ(run->item(2, kACol)->text(), QStringLiteral("0:00"));
    EXPECT_EQ(start->item(0, startCol(1))->text(), QStringLiteral("OFF"));
    // Refused: a box that names what is allowed; the model and the cell unchanged.
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("at most 2:00 (120 minutes)"),
                             zamo::MessageBoxes::Ok);
    edit(run, 0, kBCol, QStringLiteral("3:00"), Qt::Key_Return);
    // The keyboard is back on the cell: Enter opens it again.
    EXPECT_TRUE(run->hasFocus());
    EXPECT_EQ(run->currentColumn(), kBCol);
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("00 to 59"), zamo::MessageBoxes::Ok);
    edit(run, 0, kACol, QStringLiteral("1:75"), Qt::Key_Tab);
    t.panel->closeEditors();
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("0 to 23"), zamo::MessageBoxes::Ok);
    edit(start, 0, startCol(1), QStringLiteral("25:00"), Qt::Key_Return);
    t.w.boxes->verify();
    EXPECT_EQ(run->item(0, kBCol)->text(), QStringLiteral("0:00"));
    EXPECT_EQ(run->item(0, kACol)->text(), QStringLiteral("1:30"));
    EXPECT_EQ(start->item(0, startCol(1))->text(), QStringLiteral("OFF"));

    zam::cSystem opened;
    ASSERT_NO_FATAL_FAILURE(zamtest::saveAndOpen(*t.w.net.system, opened));
    const auto c = opened.Controllers()->findByID(kVosk);
    ASSERT_TRUE(c);
    const auto stored = [&](int program, int station) {
        for (const auto& p : *c->Programs())
            if (p->LocalID() == program)
                for (const auto& r : *p->RunTimes())
                    if (r->LocalID() == station) return r->RunTime();
        return -1;
    };
    const auto startOf = [&](int program, int slot) {
        for (const auto& p : *c->Programs())
            if (p->LocalID() == program)
                for (const auto& s : *p->StartTimes())
                    if (s->LocalID() == slot) return s->StartTime();
        return QString();
    };
    EXPECT_EQ(stored(1, 1), 90);
    EXPECT_EQ(stored(1, 2), 45);
    EXPECT_EQ(stored(1, 3), 0); // escaped
    EXPECT_EQ(stored(2, 1), 0); // refused
    EXPECT_EQ(startOf(2, 1), QStringLiteral("06:30 PM"));
    EXPECT_EQ(startOf(3, 1), QStringLiteral("06:30 PM"));
    EXPECT_EQ(startOf(1, 1), QStringLiteral("OFF")); // escaped, then refused
}

// A start time of one or two digits is that hour: "7" was read as 00:07 (the "630" form with its hour
// left out) and moved to the top of its column, above 06:00. Now it is 07:00 and stays below 06:00;
// "18" is 06:00 PM; three or four digits are still the hour and the minutes.
TEST(ScheduleTab, startTimeOfOneOrTwoDigits_isThatHour_andKeepsItsPlace)
{
    Tab t;
    t.show(kVosk);
    QTableWidget* start = t.panel->startGrid();
    const auto edit = [&](int slot, const QString& typed) {
        t.click(start, (slot - 1) * 3, startCol(1));
        auto* editor = static_cast<QLineEdit*>(t.panel->startTimeEntry());
        ASSERT_NE(editor, nullptr) << slot;
        editor->selectAll();
        t.type(editor, typed);
        key(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    edit(1, QStringLiteral("6:00"));
    edit(2, QStringLiteral("7"));
    edit(3, QStringLiteral("18"));
    edit(4, QStringLiteral("630 PM"));
    edit(5, QStringLiteral("2015"));
    const QStringList shown = {QStringLiteral("06:00 AM"), QStringLiteral("07:00 AM"), QStringLiteral("06:00 PM"),
                               QStringLiteral("06:30 PM"), QStringLiteral("08:15 PM")};
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(start->item((slot - 1) * 3, startCol(1))->text(), shown[slot - 1]);
        EXPECT_EQ(startTime(t.w, kVosk, 1, slot), shown[slot - 1]);
    }
}

TEST(ScheduleTab, typingShowsWhatIsTyped_andDaxTakesHoursAndMinutes)
{
    Tab t;
    t.show(kVosk);
    QTableWidget* run = t.panel->runGrid();
    t.click(run, 0, kACol);
    t.panel->runTimeEntry()->selectAll();
    // Each keystroke stays as typed: "2:3" is never taken as 2:03 and redrawn.
    for (const QString& typed :
         {QStringLiteral("2"), QStringLiteral("2:"), QStringLiteral("2:3"), QStringLiteral("2:30")}) {
        t.type(t.panel->runTimeEntry(), typed.right(1));
        EXPECT_EQ(t.panel->runTimeEntry()->text(), typed);
        EXPECT_EQ(runTime(t.w, kVosk, 1, 1), 0);
    }
    // 2:30 is past program A's 2:00: refused, and the entry is gone.
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("at most 2:00"), zamo::MessageBoxes::Ok);
    key(t.panel->runTimeEntry(), Qt::Key_Return);
    t.w.boxes->verify();
    EXPECT_EQ(runTime(t.w, kVosk, 1, 1), 0);

    // The Dax column says HH:MM, and takes it; minutes alone too.
    t.show(kDax);
    run = t.panel->runGrid();
    t.click(run, 0, kACol);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::RunTime);
    t.panel->runTimeEntry()->selectAll();
    t.type(t.panel->runTimeEntry(), QStringLiteral("1:30"));
    key(t.panel->runTimeEntry(), Qt::Key_Return);
    EXPECT_EQ(runTime(t.w, kDax, 1, 1), 90);
    EXPECT_EQ(run->item(0, kACol)->text(), QStringLiteral("1:30"));
    t.click(run, 1, kACol);
    t.panel->runTimeEntry()->selectAll();
    t.type(t.panel->runTimeEntry(), QStringLiteral("0:10"));
    key(t.panel->runTimeEntry(), Qt::Key_Return);
    EXPECT_EQ(runTime(t.w, kDax, 1, 2), 10);
}

TEST(ScheduleTab, anOpenEditorIsCommittedByAScreenSwitch)
{
    Tab t;
    t.show(kKelvo);
    t.click(t.panel->runGrid(), 0, kBCol);
    t.panel->runTimeEntry()->selectAll();
    t.type(t.panel->runTimeEntry(), QStringLiteral("1:15"));
    t.w.window->operations().run(zamo::op::GoToHome);
    QApplication::processEvents();
    EXPECT_EQ(runTime(t.w, kKelvo, 2, 1), 75);
}

TEST(ScheduleTab, keys_enterTabArrowsAndTheBoxes)
{
    Tab t;
    t.show(kKelvo);
    QTableWidget* run = t.panel->runGrid();
    // Enter on a cell opens its editor.
    run->setFocus();
    run->setCurrentCell(1, kBCol);
    key(run, Qt::Key_Return);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::RunTime);
    EXPECT_EQ(t.panel->runTimeEntry()->controllertype(), zam::eKelvoController);
    // Tab: the next editable cell, skipping program D (grey on a Kelvo): the master valve.
    key(t.panel->runTimeEntry(), Qt::Key_Tab);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::RunTime);
    key(t.panel->runTimeEntry(), Qt::Key_Tab);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::MasterValve);
    // Past cycle and soak (refused) to the next row's station name.
    key(t.panel->inputValue(), Qt::Key_Tab);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::StationName);
    EXPECT_EQ(run->currentRow(), 2);
    key(t.panel->stationNameBox(), Qt::Key_Backtab);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::MasterValve);
    t.panel->closeEditors();
    // Up in the station-name box reaches row 0.
    t.click(run, 1, kStationCol);
    key(t.panel->stationNameBox(), Qt::Key_Up);
    EXPECT_EQ(run->currentRow(), 0);
    // Escape closes and the cell keeps the value it had when the editor opened.
    const QString name = t.w.net.con(kKelvo)->Stations()->Item(1)->StationName();
    t.click(run, 0, kStationCol);
    t.type(t.panel->stationNameBox(), QStringLiteral("X"));
    key(t.panel->stationNameBox(), Qt::Key_Escape);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::None);
    EXPECT_EQ(t.w.net.con(kKelvo)->Stations()->Item(1)->StationName(), name);
    EXPECT_EQ(run->item(0, kStationCol)->text(), QStringLiteral("(01) ") + name);
    // The master valve's list: a choice escaped is dropped, a choice with Enter is kept.
    const bool valve = t.w.net.con(kKelvo)->Stations()->Item(1)->MasterValve();
    t.click(run, 0, kValveCol);
    ASSERT_EQ(t.panel->openEditor(), EditorKind::MasterValve);
    t.panel->inputValue()->setSelectionIndex(valve ? 0 : 1);
    key(t.panel->inputValue(), Qt::Key_Escape);
    EXPECT_EQ(t.w.net.con(kKelvo)->Stations()->Item(1)->MasterValve(), valve);
    t.click(run, 0, kValveCol);
    t.panel->inputValue()->setSelectionIndex(valve ? 0 : 1);
    key(t.panel->inputValue(), Qt::Key_Return);
    EXPECT_EQ(t.w.net.con(kKelvo)->Stations()->Item(1)->MasterValve(), !valve);
    // The season adjust box steps the controller.
    emit t.panel->seasonBox()->UpClick();
    EXPECT_EQ(t.w.net.con(kKelvo)->SeasonAdjust(), 110);
    emit t.panel->delayBox()->UpClick();
    EXPECT_EQ(t.w.net.con(kKelvo)->ValveDelay(), 1);
}

TEST(ScheduleTab, aNormalUser_opensNothing)
{
    Tab t(0, zamo::Privilege::User);
    t.show(kVosk);
    t.click(t.panel->runGrid(), 0, kACol);
    t.click(t.panel->startGrid(), 0, startCol(1));
    t.click(t.panel->runGrid(), 0, kStationCol);
    EXPECT_EQ(t.panel->openEditor(), EditorKind::None);
    EXPECT_FALSE(t.panel->seasonBox()->isEnabled());
    QTest::mouseClick(t.panel->tile(0), Qt::LeftButton, {}, t.panel->tile(0)->pictureRect().center());
    QApplication::processEvents(); // no dialog: none is driven
    EXPECT_FALSE(t.w.net.system->saveDirty());
}

TEST(ScheduleTab, aControllerAddedByTheCommand_programmedSavedAndOpenedUnchanged)
{
    ProgramWindow w;
    zam::cSystem& sys = *w.services.system;
    const int before = int(sys.Controllers()->count());
    // New IDs clear of those the test network gave by hand.
    for (int table = 1; table <= 12; ++table) sys.setNextID(table, 100000);
    // A Vosk of 8 on North (its site interface is not being installed).
    w.go(zamo::Level::Site, 10);
    w.drivers[QStringLiteral("frmProgEdit")] = [](QDialog& d) {
        child<QRadioButton>(&d, "opnDevice1")->setChecked(true);
        child<QPushButton>(&d, "cmdOK")->click();
    };
    w.boxes->expectBox(zamtest::BoxKind::Standard, 786, zamo::MessageBoxes::No);
    w.drivers[QStringLiteral("frmControllerEdit")] = [](QDialog& d) { child<QPushButton>(&d, "cmdOK")->click(); };
    w.window->operations().run(zamo::op::AddDevice);
    QApplication::processEvents();
    ASSERT_EQ(int(sys.Controllers()->count()), before + 1);
    const auto added = sys.Controllers()->Item(before + 1);
    ASSERT_EQ(added->ControllerType(), zam::eVoskController);

    // Programmed on its Scheduling tab through the widgets.
    w.go(zamo::Level::Programs, added->ControllerID());
    QApplication::processEvents();
    SchedulePanel* panel = w.screen->schedulePanel();
    ASSERT_TRUE(panel->isVisible());
    const auto click = [](QTableWidget* t, int row, int col) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(row, col)).center());
        QApplication::processEvents();
    };
    const auto type = [](QWidget* target, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    };
    click(panel->runGrid(), 1, kBCol);
    panel->runTimeEntry()->selectAll();
    type(panel->runTimeEntry(), QStringLiteral("1:15"));
    key(panel->runTimeEntry(), Qt::Key_Return);
    click(panel->startGrid(), 0, startCol(2));
    panel->startTimeEntry()->selectAll();
    type(panel->startTimeEntry(), QStringLiteral("05:45"));
    key(panel->startTimeEntry(), Qt::Key_Return);
    click(panel->runGrid(), 1, runColumnIndex(RunColumnKind::Soak));
    emit panel->inputValue()->UpClick();
    emit panel->inputValue()->UpClick();
    panel->closeEditors();
    emit panel->seasonBox()->DownClick();
    EXPECT_EQ(added->SeasonAdjust(), 90);
    EXPECT_EQ(runTime(w, added->ControllerID(), 2, 2), 75);                  // entered at 100 %
    EXPECT_EQ(panel->runGrid()->item(1, 2)->text(), QStringLiteral("1:08")); // shown at 90 %
    EXPECT_TRUE(sys.saveDirty());

    const auto programming = [](const zam::cController& c) {
        QStringList lines;
        lines << QStringLiteral("season %1 delay %2").arg(c.SeasonAdjust()).arg(c.ValveDelay());
        for (const auto& s : *const_cast<zam::cController&>(c).Stations())
            lines << QStringLiteral("station %1 %2 cycle %3 soak %4 mv %5")
                         .arg(s->LocalID())
                         .arg(s->StationName())
                         .arg(s->CycleTime())
                         .arg(s->SoakTime())
                         .arg(s->MasterValve());
        for (const auto& p : *const_cast<zam::cController&>(c).Programs()) {
            for (const auto& st : *p->StartTimes())
                lines << QStringLiteral("start %1 %2 %3").arg(p->LocalID()).arg(st->LocalID()).arg(st->StartTime());
            for (const auto& rt : *p->RunTimes())
                lines << QStringLiteral("run %1 %2 %3").arg(p->LocalID()).arg(rt->LocalID()).arg(rt->RunTime());
        }
        return lines;
    };
    zam::cSystem opened;
    ASSERT_NO_FATAL_FAILURE(zamtest::saveAndOpen(sys, opened));
    const auto reopened = opened.Controllers()->findByID(added->ControllerID());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(programming(*reopened), programming(*added));
    EXPECT_TRUE(programming(*added).contains(QStringLiteral("start 2 1 05:45 AM")));
    EXPECT_EQ(added->Stations()->Item(2)->SoakTime(), 2);
}

TEST(ScheduleTab, waterDayEditor_typeByMouseOrKeyboard_stepsEnterIsOk)
{
    Tab t;
    t.show(kVosk);
    zam::cProgram& a = program(t.w, kVosk, 1);
    frmWaterdaySchedule d(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
    d.prepare(1);
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(t.w.net.verify->NeedToRunVer()); // opening marks verification due
    // The window's own setting of an option changes no type; a click, an arrow key or Space chooses
    // one, and the window shows it (a keyboard user is not left with an option that the program ignored).
    // The window opens with the keyboard at the chosen type.
    EXPECT_EQ(d.focusWidget(), d.option(0));
    d.option(2)->setChecked(true);
    EXPECT_EQ(a.ScheduleType(), zam::Weekday_st);
    d.option(0)->setChecked(true);
    d.option(0)->setFocus();
    QTest::keyClick(d.option(0), Qt::Key_Down);
    EXPECT_EQ(a.ScheduleType(), zam::ScheduleTypes_ZAM(1));
    EXPECT_TRUE(d.option(1)->isChecked());
    EXPECT_FALSE(d.dayButton(0)->isVisible());
    d.option(3)->setFocus();
    QTest::keyClick(d.option(3), Qt::Key_Space);
    EXPECT_EQ(a.ScheduleType(), zam::interval_st);
    QTest::mouseClick(d.option(0), Qt::LeftButton);
    EXPECT_EQ(a.ScheduleType(), zam::Weekday_st);
    EXPECT_TRUE(d.dayButton(0)->isVisible());
    QTest::mouseClick(d.option(3), Qt::LeftButton);
    EXPECT_EQ(a.ScheduleType(), zam::interval_st);
    EXPECT_TRUE(d.intervalBox()->isVisible());
    EXPECT_FALSE(d.dayButton(0)->isVisible());
    EXPECT_EQ(d.intervalBox()->text(), QStringLiteral("0"));
    // No date yet: the language's word for none, one blank after the caption.
    EXPECT_EQ(d.nextDateLabel()->text(), QStringLiteral("Next watering date: none"));
    emit d.intervalBox()->UpClick();
    emit d.intervalBox()->UpClick();
    emit d.remainingBox()->UpClick();
    EXPECT_EQ(d.remainingBox()->text(), QStringLiteral("1"));
    emit d.remainingBox()->UpClick(); // 0 to interval - 1: wraps
    EXPECT_EQ(d.remainingBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(a.IntervalDays(), 2);
    EXPECT_TRUE(d.nextDateLabel()->text().startsWith(QStringLiteral("Next watering date: 3/3/2026")));
    key(&d, Qt::Key_Return);
    EXPECT_TRUE(d.acceptedByOk());
}

// A schedule that never waters (an interval of 0 days, no weekday chosen) is asked about when the
// window closes: No keeps it open to set the days, Yes closes it as it is. A typed digit says what each
// box takes.
TEST(ScheduleTab, waterDayEditor_aScheduleThatNeverWaters_isAskedAbout)
{
    Tab t;
    t.show(kVosk);
    zam::cProgram& a = program(t.w, kVosk, 1);
    frmWaterdaySchedule d(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
    d.prepare(1);
    d.show();
    QApplication::processEvents();
    QTest::mouseClick(d.option(3), Qt::LeftButton);
    ASSERT_EQ(a.ScheduleType(), zam::interval_st);
    ASSERT_EQ(d.intervalBox()->text(), QStringLiteral("0"));
    EXPECT_TRUE(d.intervalBox()->toolTip().startsWith(QStringLiteral("From 0 to 31.")))
        << d.intervalBox()->toolTip().toStdString();
    EXPECT_TRUE(d.remainingBox()->toolTip().startsWith(QStringLiteral("From 0 to 0.")));
    // OK, then the close box: each asks, and No keeps the window.
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("program A never waters"),
                             zamo::MessageBoxes::No);
    key(&d, Qt::Key_Return);
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("program A never waters"),
                             zamo::MessageBoxes::No);
    key(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.acceptedByOk());
    // Stepped to a schedule that waters, OK closes without a word.
    emit d.intervalBox()->UpClick();
    EXPECT_TRUE(d.remainingBox()->toolTip().startsWith(QStringLiteral("From 0 to 0.")));
    emit d.intervalBox()->UpClick();
    EXPECT_TRUE(d.remainingBox()->toolTip().startsWith(QStringLiteral("From 0 to 1.")));
    key(&d, Qt::Key_Return);
    EXPECT_TRUE(d.acceptedByOk());
    // A weekday schedule without a day, kept as it is by Yes.
    frmWaterdaySchedule again(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
    again.prepare(1);
    again.show();
    QApplication::processEvents();
    QTest::mouseClick(again.option(0), Qt::LeftButton);
    for (int day = 0; day < 7; ++day) a.setWaterDay(zam::EnumDayNames(day), false);
    t.w.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("program A never waters"),
                             zamo::MessageBoxes::Yes);
    key(&again, Qt::Key_Return);
    EXPECT_TRUE(again.acceptedByOk());
    t.w.boxes->verify();
}

TEST(ScheduleTab, waterDayEditor_daxWithoutInterval_escapeKeepsWhatWasSet)
{
    Tab t;
    // A Dax offers no interval schedule.
    t.show(kDax);
    frmWaterdaySchedule dax(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
    dax.prepare(1);
    dax.show();
    QApplication::processEvents();
    EXPECT_FALSE(dax.option(3)->isVisible());
    EXPECT_TRUE(dax.option(1)->isVisible());
    // Escape is the close box: the model keeps what was set, without OK.
    QTest::mouseClick(dax.dayButton(4), Qt::LeftButton);
    EXPECT_TRUE(program(t.w, kDax, 1).Thursday());
    key(&dax, Qt::Key_Escape);
    EXPECT_FALSE(dax.acceptedByOk());
    EXPECT_TRUE(program(t.w, kDax, 1).Thursday());
}

// The next date reads the same when the window opens and after a day is clicked: the date, then its
// weekday in brackets.
TEST(ScheduleTab, waterDayEditor_nextDate_oneFormOnOpeningAndAfterAClick)
{
    Tab t;
    t.show(kVosk);
    zam::cProgram& a = program(t.w, kVosk, 1);
    a.setScheduleType(zam::Weekday_st);
    for (int k = 0; k < 7; ++k) a.setWaterDay(zam::EnumDayNames(k), k == 3);
    frmWaterdaySchedule d(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
    d.prepare(1);
    d.show();
    QApplication::processEvents();
    static const QRegularExpression form(QStringLiteral(R"(^Next watering date: \d+/\d+/\d{4} \(\w+\)$)"));
    const QString opened = d.nextDateLabel()->text();
    EXPECT_TRUE(form.match(opened).hasMatch()) << opened.toStdString();
    QTest::mouseClick(d.dayButton(5), Qt::LeftButton);
    const QString clicked = d.nextDateLabel()->text();
    EXPECT_TRUE(form.match(clicked).hasMatch()) << clicked.toStdString();
    // Unclicking the day again gives back the very line the window opened with.
    QTest::mouseClick(d.dayButton(5), Qt::LeftButton);
    EXPECT_EQ(d.nextDateLabel()->text(), opened);
}

// The delegate asks its host for each cell's editor, its loading and commit, the arrows it takes and
// its own height; the editor's end is said by a signal. Column 0's editor takes the arrows and keeps
// the cell's height; column 1's keeps a height of its own and leaves the arrows to the box.
TEST(CellEditorDelegate, asksItsHostForEditorArrowsAndHeight_andSaysWhenTheEditorIsGone)
{
    struct Host : CellEditorHost {
        QStringList calls;
        QWidget* createCellEditor(QWidget* parent, const QModelIndex& index) override
        {
            calls << QStringLiteral("create %1").arg(index.column());
            return new QLineEdit(parent);
        }
        void loadCellEditor(QWidget* editor, const QModelIndex& index) override
        {
            calls << QStringLiteral("load %1").arg(index.column());
            static_cast<QLineEdit*>(editor)->setText(index.data().toString());
        }
        void commitCellEditor(QWidget* editor, const QModelIndex& index) override
        {
            calls << QStringLiteral("commit %1 %2").arg(index.column()).arg(static_cast<QLineEdit*>(editor)->text());
        }
        bool arrowMovesFrom(QWidget*, int) override { return movesArrows; }
        std::optional<int> ownEditorHeight(QWidget*) override { return ownHeight; }
        bool movesArrows = false;
        std::optional<int> ownHeight;
    } host;
    QTableWidget table(1, 2);
    for (int c = 0; c < 2; ++c) table.setItem(0, c, new QTableWidgetItem(QStringLiteral("v%1").arg(c)));
    table.setRowHeight(0, 30);
    CellEditorDelegate delegate(host, nullptr);
    table.setItemDelegate(&delegate);
    QStringList said;
    QObject::connect(&delegate, &CellEditorDelegate::endedByKey,
                     [&](int k) { said << QStringLiteral("key %1").arg(k); });
    QObject::connect(&delegate, &CellEditorDelegate::editorDestroyed,
                     [&](const QModelIndex& index) { said << QStringLiteral("gone %1").arg(index.column()); });
    table.show();

    struct Case {
        int column;
        bool movesArrows;
        std::optional<int> ownHeight;
        int height; // 0: the cell's
        QStringList calls;
        QStringList said;
    };
    const QString down = QString::number(Qt::Key_Down), escape = QString::number(Qt::Key_Escape);
    const Case cases[] = {
        {0, true, std::nullopt, 0, {"create 0", "load 0", "commit 0 v0"}, {"gone 0", "key " + down}},
        {1, false, 55, 55, {"create 1", "load 1"}, {"gone 1", "key " + escape}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        host.calls.clear();
        said.clear();
        host.movesArrows = c.movesArrows;
        host.ownHeight = c.ownHeight;
        table.edit(table.model()->index(0, c.column));
        QApplication::processEvents();
        QWidget* editor = delegate.editor();
        ASSERT_NE(editor, nullptr);
        const QModelIndex index = table.model()->index(0, c.column);
        EXPECT_EQ(editor->height(), c.height ? c.height : table.visualRect(index).height());
        QTest::keyClick(editor, Qt::Key_Down);
        if (!c.movesArrows) {
            // The arrow stays with the box: the edit goes on.
            EXPECT_EQ(delegate.editor(), editor);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        EXPECT_EQ(delegate.editor(), nullptr);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(said, c.said);
    }
}

// In every language the row captions of one column (those ending in a colon, set against one edge) are
// drawn in one size: a caption that had to step down to fit takes its neighbours down with it, so that
// "Nächste Bewässerung:" does not stand smaller than "Bewässerungstage:" above it; so are the season
// adjust's and the station delay's titles ("Retardo entre estaciones" beside "Ajuste estacional").
TEST(ScheduleTab, rowCaptionsOfOneColumn_shareOneSize_inEveryLanguage)
{
    for (int language = 0; language < 5; ++language) {
        Tab t(language);
        for (const qint32 id : {kVosk, kDax, kKelvo}) {
            t.show(id);
            QMap<QPair<bool, int>, QMap<double, QString>> columns;
            for (const QLabel* l : t.panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                const bool right = l->alignment() & Qt::AlignRight;
                if (!l->isVisible() || l->wordWrap() || !l->text().trimmed().endsWith(u':')) continue;
                if (!right && !(l->alignment() & Qt::AlignLeft)) continue;
                columns[{right, right ? l->geometry().right() : l->x()}][l->font().pointSizeF()] = l->text();
            }
            for (const auto& sizes : std::as_const(columns))
                EXPECT_EQ(sizes.size(), 1) << "language " << language << " model " << id << ": "
                                           << QStringList(sizes.values()).join(u'|').toStdString();
            // The season adjust's and the station delay's titles, one above the other, too.
            const auto* season = t.panel->findChild<QLabel*>(QStringLiteral("Label1"));
            const auto* delay = t.panel->findChild<QLabel*>(QStringLiteral("Label2"));
            ASSERT_TRUE(season && delay);
            EXPECT_EQ(season->font().pointSizeF(), delay->font().pointSizeF())
                << "language " << language << ": " << season->text().toStdString() << " | "
                << delay->text().toStdString();
        }
    }
}

// The interval and remaining-days boxes take typed numbers within their range: Tab, Enter or an arrow
// key hands the number over; a keystroke past the range or not a digit is refused and said at once under
// the boxes, with the range; an emptied box is refused when left; Escape gives back the value typing
// replaced; the arrows still step. Each case starts on a fresh window with an interval of 10 days and 4
// remaining.
TEST(ScheduleTab, waterDayEditor_typedDays_takenInRange_refusedAloud)
{
    struct Case {
        const char* name;
        bool remainingBox;
        const char* typed; // after Ctrl+A: what the box had is replaced
        Qt::Key end;
        int interval, remaining; // in the model afterwards
        const char* shown;       // in the box afterwards
        const char* note;        // what the note says, empty when none is shown
    } cases[] = {
        {"in range", false, "15", Qt::Key_Tab, 15, 4, "15", ""},
        {"the top", false, "31", Qt::Key_Tab, 31, 4, "31", ""},
        {"one past the top", false, "32", Qt::Key_Tab, 3, 2, "3",
         "“32” cannot be taken here: type a whole number from 0 to 31."},
        {"the foot", false, "0", Qt::Key_Tab, 0, 0, "0", ""},
        {"a letter", false, "x", Qt::Key_Tab, 10, 4, "10",
         "“x” cannot be taken here: type a whole number from 0 to 31."},
        {"a digit after a letter", false, "a7", Qt::Key_Tab, 7, 4, "7",
         "“a” cannot be taken here: type a whole number from 0 to 31."},
        {"emptied", false, "", Qt::Key_Tab, 10, 4, "10", "Type a whole number from 0 to 31."},
        {"a leading zero", false, "07", Qt::Key_Return, 7, 4, "7", ""},
        {"Escape gives back", false, "5", Qt::Key_Escape, 10, 4, "10", ""},
        {"Escape after a refusal", false, "45", Qt::Key_Escape, 10, 4, "10", ""},
        {"typed then stepped", false, "5", Qt::Key_Up, 6, 4, "6", ""},
        {"remaining at its top", true, "9", Qt::Key_Tab, 10, 9, "9", ""},
        {"remaining one past", true, "10", Qt::Key_Tab, 10, 1, "1",
         "“10” cannot be taken here: type a whole number from 0 to 9."},
        {"remaining stepped down", true, "0", Qt::Key_Down, 10, 9, "9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tab t;
        t.show(kVosk);
        zam::cProgram& a = program(t.w, kVosk, 1);
        a.setScheduleType(zam::interval_st);
        a.setIntervalDays(10);
        a.setRemainingDays(4);
        frmWaterdaySchedule d(t.w.screen->schedule(), *t.w.services.texts, *t.w.boxes, t.w.window.get());
        d.prepare(1);
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        zamo::ocxInputDevice* box = c.remainingBox ? d.remainingBox() : d.intervalBox();
        auto* line = box->findChild<QLineEdit*>(QStringLiteral("txtValue"));
        ASSERT_TRUE(line);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(line->hasFocus());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (*c.typed)
            QTest::keyClicks(line, QString::fromUtf8(c.typed));
        else
            QTest::keyClick(line, Qt::Key_Backspace);
        // A refused keystroke is said at once, before the typing ends.
        if (*c.note && QString::fromUtf8(c.typed).size() > 0) {
            EXPECT_TRUE(d.typingNote()->isVisible());
            EXPECT_EQ(d.typingNote()->text(), QString::fromUtf8(c.note));
        }
        QTest::keyClick(line, c.end);
        QApplication::processEvents();
        EXPECT_EQ(a.IntervalDays(), c.interval);
        EXPECT_EQ(a.RemainingDays(), c.remaining);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        if (*c.note) {
            EXPECT_TRUE(d.typingNote()->isVisible());
            EXPECT_EQ(d.typingNote()->text(), QString::fromUtf8(c.note));
        }
        // Enter hands the number over and is OK; Escape only gave back the typing.
        EXPECT_EQ(d.acceptedByOk(), c.end == Qt::Key_Return);
        EXPECT_EQ(d.isVisible(), c.end != Qt::Key_Return);
        if (c.end == Qt::Key_Escape) {
            // The note goes with the typing it spoke of.
            EXPECT_FALSE(d.typingNote()->isVisible());
            // A second Escape, with nothing typed, is the close box.
            QTest::keyClick(line, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        }
    }
}

// The cycle's and soak's headings read at the grid's own size in every language and model ("Zyklus",
// "Sickerzeit" and "Remojo" stood at about half of it), whole, on their columns; the master valve's
// heading and the other columns keep their width.
TEST(ScheduleTab, cycleAndSoakHeadings_atTheGridsSize_wholeOnTheirColumns_inEveryLanguage)
{
    const int soakCol = runColumnIndex(RunColumnKind::Soak);
    for (int language = 0; language < 5; ++language) {
        Tab t(language);
        for (const qint32 id : {kVosk, kDax, kKelvo}) {
            SCOPED_TRACE(testing::Message() << "language " << language << " model " << id);
            t.show(id);
            QTableWidget* grid = t.panel->runGrid();
            const auto* mv = child<QLabel>(t.panel, "lblSummaryMasterValve");
            for (const char* name : {"lblSummaryCycleTime", "lblSummarySoakTime"}) {
                const auto* heading = child<QLabel>(t.panel, name);
                SCOPED_TRACE(heading->text().toStdString());
                EXPECT_LE(std::abs(heading->font().pointSizeF() - grid->font().pointSizeF()), 1.0);
                const int need = QFontMetrics(heading->font())
                                     .boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, heading->text())
                                     .width();
                EXPECT_LE(need, heading->contentsRect().width());
            }
            // The soak heading stands on its column, or on it and the grid's scroll bar.
            const auto* soak = child<QLabel>(t.panel, "lblSummarySoakTime");
            const int columnLeft = grid->mapTo(t.panel, QPoint(grid->columnViewportPosition(soakCol), 0)).x();
            EXPECT_NEAR(soak->x(), columnLeft, 2);
            const int columnRight = columnLeft + grid->columnWidth(soakCol);
            const int barRight = grid->geometry().right();
            EXPECT_TRUE(std::abs(soak->geometry().right() - columnRight) <= 3 ||
                        (grid->verticalScrollBar()->isVisible() && std::abs(soak->geometry().right() - barRight) <= 3))
                << soak->geometry().right() << " column " << columnRight << " grid " << barRight;
            EXPECT_LE(soak->geometry().right(), t.panel->width());
            for (int c = 0; c < soakCol; ++c)
                EXPECT_EQ(grid->columnWidth(c), zamo::ui::px(grid, runGridColumns()[size_t(c)].widthTwips));
            EXPECT_EQ(mv->width(), zamo::ui::px(t.panel, id == kKelvo ? 675 : 690));
        }
    }
}
