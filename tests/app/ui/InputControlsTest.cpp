// The numeric input control and the multi-value entry: one event per step, the spinner and the list
// only while focused, the list's selection from code, the entry's value and its change event.

#include "CaptionsFit.h"
#include "ScriptedBoxes.h"

#include "core/ResourceTexts.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/WholeRowsList.h"
#include "ui/ocxInputDevice.h"

#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using zamo::MultiEntry;
using zamo::ocxInputDevice;

namespace {

// A window with the control between two buttons, shown and active, so that focus moves as for a user.
struct Host {
    // Must stay the first member: the three controls below take it as their parent while they are
    // initialised. It also owns them, so the plain pointers are never deleted here.
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("before"), &window);
    ocxInputDevice* ocx = new ocxInputDevice(&window, "txtSystemSyncPeriod");
    QPushButton* after = new QPushButton(QStringLiteral("after"), &window);
    // Running counts of the control's events since the host was built. They aren't reset between
    // steps, so the tests compare totals or differences.
    int up = 0, down = 0, selections = 0;

    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(ocx);
        layout->addWidget(after);
        QObject::connect(ocx, &ocxInputDevice::UpClick, [this] { ++up; });
        QObject::connect(ocx, &ocxInputDevice::DownClick, [this] { ++down; });
        QObject::connect(ocx, &ocxInputDevice::SelectionChange, [this] { ++selections; });
        window.show();
        // Qt moves the keyboard focus only within an active window. Without the activation, and
        // the events processed after it, the focus tests would find the spinner and the list
        // hidden.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // The inner widgets are reached by their object names, which the tests rely on as much as on
    // the public methods. A renamed child gives null here.
    QLineEdit* box() const { return ocx->findChild<QLineEdit*>(QStringLiteral("txtValue")); }
    QComboBox* list() const { return ocx->findChild<QComboBox*>(QStringLiteral("cmbComboValue")); }
    QToolButton* spinner(const char* name) const { return ocx->findChild<QToolButton*>(QString::fromLatin1(name)); }
    // A keystroke: the press, then the release, as the keyboard gives them.
    void key(QWidget* target, int key)
    {
        // Printable keys carry their own character as text: Key_5 gives "5" and Key_A gives "A".
        // Arrows, Delete and Backspace have codes far above 0x7f and carry none.
        const QString text = key >= Qt::Key_Space && key < 0x7f ? QString(QChar(key)) : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
};

} // namespace

TEST(ocxInputDevice, oneSpinnerClickIsOneStep_arrowKeysStep_otherKeysDoNothing)
{
    Host h;
    h.ocx->setText(QStringLiteral("19:00:00"));
    // The clicks and keys add up over the test: one click each way gives 1 and 1, then one Up and
    // two Down keys give 2 and 3.
    h.spinner("udsScrollUp")->click();
    EXPECT_EQ(h.up, 1);
    EXPECT_EQ(h.down, 0);
    h.spinner("udsScrollDown")->click();
    EXPECT_EQ(h.down, 1);

    h.key(h.box(), Qt::Key_Up);
    h.key(h.box(), Qt::Key_Down);
    h.key(h.box(), Qt::Key_Down);
    EXPECT_EQ(h.up, 2);
    EXPECT_EQ(h.down, 3);
    // Neither letters and digits nor the deleting keys may edit the value. The total stays at 2 +
    // 3 = 5, so they raise no step either.
    for (int k : {int(Qt::Key_A), int(Qt::Key_5), int(Qt::Key_Delete), int(Qt::Key_Backspace)}) h.key(h.box(), k);
    EXPECT_EQ(h.ocx->text(), QStringLiteral("19:00:00"));
    EXPECT_EQ(h.up + h.down, 5);
}

TEST(ocxInputDevice, aSteppedValueSaysHowItChanges_andATypedKeyShowsIt)
{
    Host h;
    // Provider 1 is the French one, so the tip must hold the French names of the arrow keys.
    auto texts = zamo::createTextProvider(1);
    zamo::ui::explainSteppers(&h.window, *texts);
    EXPECT_EQ(h.ocx->toolTip(), texts->text(1207));
    EXPECT_TRUE(h.ocx->toolTip().contains(QStringLiteral("Haut et Bas")));
    // A list (the second kind) is chosen from, not stepped: it gets no such tip.
    ocxInputDevice list(&h.window, "txtList");
    list.setDeviceType(1);
    zamo::ui::explainSteppers(&list, *texts);
    EXPECT_TRUE(list.toolTip().isEmpty());
    // A digit typed changes nothing and shows the tip, still there once the key is let go.
    h.ocx->setText(QStringLiteral("5"));
    // The helper sends the release as well as the press. A tip that vanished when the key was let
    // go would already be gone at the check below.
    h.key(h.box(), Qt::Key_7);
    EXPECT_EQ(h.ocx->text(), QStringLiteral("5"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), texts->text(1207));
    QToolTip::hideText();
    // A host that names the values allowed has its own tip shown.
    h.ocx->setToolTip(texts->text(2135).arg(1).arg(31));
    // With 1 and 31 filled into text 2135 the French tip starts "De 1 à 31."; it must win over the
    // general one set earlier by explainSteppers.
    h.key(h.box(), Qt::Key_3);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("De 1 à 31."))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

TEST(ocxInputDevice, aStepRaisedInsideTheHandlerOfTheLastIsDropped)
{
    Host h;
    // The handler clicks the very button whose step it is handling. Unless the nested step is
    // dropped, each click would raise the next one without end; with it dropped the count stays at
    // 1.
    int steps = 0;
    QObject::connect(h.ocx, &ocxInputDevice::UpClick, [&] {
        ++steps;
        h.spinner("udsScrollUp")->click(); // the spinner's echo while the host writes its value
    });
    h.spinner("udsScrollUp")->click();
    EXPECT_EQ(steps, 1);
}

TEST(ocxInputDevice, spinnerOnlyWhileFocused_disabledShowsNothing)
{
    Host h;
    EXPECT_FALSE(h.ocx->spinnerShown());
    h.ocx->setFocus(Qt::TabFocusReason);
    // The check comes after pending events are processed, so that any layout or visibility change
    // put off by the focus move is done.
    QApplication::processEvents();
    EXPECT_TRUE(h.ocx->spinnerShown());
    // The box makes room for the spinner at its right.
    EXPECT_LT(h.box()->width(), h.ocx->width());
    h.after->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(h.ocx->spinnerShown());
    EXPECT_EQ(h.box()->width(), h.ocx->width());

    // Qt gives no focus to a disabled widget, so asking for it must leave the spinner hidden.
    h.ocx->setEnabled(false);
    h.ocx->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(h.ocx->spinnerShown());
}

// At the width it asks for, each value shows whole in the box, beside the spinner too; a pixel less
// scrolls the widest while the spinner shows.
TEST(ocxInputDevice, widthToShow_showsEachValueWhole_besideTheSpinnerToo)
{
    Host h;
    const QStringList values{QStringLiteral("No sync"), QStringLiteral("Nessuna sincronizzazione"),
                             QStringLiteral("Synchronisierung alle 24 Stunden"), QStringLiteral("1")};
    // The width is worked out once for the whole list of values, so it has to suit the longest of
    // them, the German text, with the spinner taking its share.
    const int width = h.ocx->widthToShow(values);
    // Puts a value in the box, moves the focus to or away from the control, and returns the texts
    // in the window that are cut off. An empty list means that everything fits.
    const auto cutShowing = [&h](const QString& value, bool focused) {
        h.ocx->setText(value);
        (focused ? static_cast<QWidget*>(h.ocx) : h.after)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Checks the premise first: a fit measured beside the spinner means nothing if the spinner
        // isn't showing.
        EXPECT_EQ(h.ocx->spinnerShown(), focused);
        return zamtest::textsThatDoNotFit(h.window);
    };
    h.ocx->setFixedWidth(width);
    for (const QString& value : values)
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(value.toStdString() + (focused ? " beside the spinner" : ""));
            EXPECT_EQ(cutShowing(value, focused), QStringList());
        }
    // Shows that the width isn't merely generous: with one pixel less, exactly one text is cut,
    // the widest one while focused.
    h.ocx->setFixedWidth(width - 1);
    EXPECT_EQ(cutShowing(values[2], true).size(), 1);
}

TEST(ocxInputDevice, leastSize_andTheListKindIsOneListHigh)
{
    Host h;
    // Forces the control smaller than it can work at. The size hint must still report its own
    // least size, 510 by 285 twips, which is 34 by 19 pixels at 96 dpi.
    h.ocx->setFixedSize(20, 13);
    EXPECT_GE(h.ocx->minimumSizeHint().width(), zamo::ui::px(h.ocx, 510));
    EXPECT_GE(h.ocx->minimumSizeHint().height(), zamo::ui::px(h.ocx, 285));
    // Lifts the lower limit that the forced size had set, so the height found afterwards comes
    // from the change of kind.
    h.ocx->setMinimumSize(0, 0);
    h.ocx->setDeviceType(1);
    EXPECT_GE(h.ocx->height(), zamo::ui::px(h.ocx, 315));
    // Equal limits mean that the list kind can't be stretched or squeezed in height by a layout.
    // At 96 dpi it is at least 315 / 15 = 21 pixels high.
    EXPECT_EQ(h.ocx->minimumHeight(), h.ocx->maximumHeight());
}

TEST(ocxInputDevice, listKind_listShownOnlyWhileFocused_tabLeavesIt)
{
    Host h;
    h.ocx->AddItem(QStringLiteral("Off"), 0);
    h.ocx->AddItem(QStringLiteral("On"), 1);
    h.ocx->setDeviceType(1);
    QApplication::processEvents();
    // Unfocused, the value box covers the control.
    EXPECT_FALSE(h.ocx->listShown());
    EXPECT_TRUE(h.box()->isVisible());

    // Focus starts on the button ahead and moves on by a Tab key, as a user would move it. It must
    // arrive at the inner list, not at the control around it.
    h.before->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    h.key(h.before, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), h.list());
    EXPECT_TRUE(h.ocx->listShown());
    EXPECT_FALSE(h.box()->isVisible());

    // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier. It goes to the list,
    // which has the focus, and must lead out of the whole control in one step, not to another part
    // of it.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(h.list(), &back);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), h.before);
    EXPECT_FALSE(h.ocx->listShown());
    EXPECT_TRUE(h.box()->isVisible());
}

TEST(ocxInputDevice, listSelection_fromCodeRaisesSelectionChange_textSelectsTheLastEqualEntry)
{
    Host h;
    h.ocx->setDeviceType(1);
    // "Off" stands at positions 0 and 2 with different numbers, 10 and 12, so the result shows
    // which of the two equal entries was taken.
    h.ocx->AddItem(QStringLiteral("Off"), 10);
    h.ocx->AddItem(QStringLiteral("On"), 11);
    h.ocx->AddItem(QStringLiteral("Off"), 12);
    // Taken after the entries are added, so any events raised by filling the list don't count.
    const int before = h.selections;
    h.ocx->setText(QStringLiteral("Off"));
    EXPECT_EQ(h.ocx->SelectionIndex(), 2);
    EXPECT_EQ(h.ocx->SelectionItem(), 12);
    EXPECT_GT(h.selections, before);

    // A text that matches no entry is kept as the text, while the selection stays at position 2
    // and no event is raised. Text and selection can therefore differ afterwards.
    const int now = h.selections;
    h.ocx->setText(QStringLiteral("Maybe"));
    EXPECT_EQ(h.ocx->text(), QStringLiteral("Maybe"));
    EXPECT_EQ(h.ocx->SelectionIndex(), 2);
    EXPECT_EQ(h.selections, now);

    h.ocx->setSelectionIndex(1);
    // Selecting by position raises exactly one event, whereas the text case above only asks for at
    // least one.
    EXPECT_EQ(h.selections, now + 1);
    EXPECT_EQ(h.ocx->SelectionItem(), 11);

    // Clearing leaves nothing selected, shown as -1. Asking for the selected entry's number then
    // raises an error, so callers have to check the index first.
    h.ocx->Clear();
    EXPECT_EQ(h.ocx->SelectionIndex(), -1);
    try {
        (void)h.ocx->SelectionItem();
        ADD_FAILURE() << "no entry selected must raise";
    } catch (const zam::ZamError& e) {
        EXPECT_EQ(e.number(), zam::errInvalidProcedureCall);
    }
}

TEST(ocxInputDevice, deviceTypeChangedWhileUnfocused_showsNothingNew)
{
    Host h;
    // The value is set while the control is still a stepper. It must survive the change of kind
    // even though the list has no entry for it.
    h.ocx->setText(QStringLiteral("5"));
    h.ocx->setDeviceType(1);
    QApplication::processEvents();
    EXPECT_TRUE(h.box()->isVisible());
    EXPECT_EQ(h.box()->text(), QStringLiteral("5"));
    EXPECT_FALSE(h.ocx->listShown());
    EXPECT_FALSE(h.ocx->spinnerShown());
}

// ---- MultiEntry -------------------------------------------------------------------------------------

class MultiEntryTest : public ::testing::Test {
protected:
    // The regional setting is shared by the whole process. Pinning it makes "2.5" the expected
    // text on any machine, and TearDown releases it even after a test that switches to French, so
    // later tests aren't affected.
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }
};

TEST_F(MultiEntryTest, settingTheValueFromCodeRaisesChange_andShowsIt)
{
    MultiEntry e(nullptr, "meLocationFlow");
    int changes = 0;
    QObject::connect(&e, &MultiEntry::Change, [&] { ++changes; });
    e.setValue(2.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(e.text(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(e.Value(), 2.5);
    e.setValue(150);
    EXPECT_EQ(e.text(), QStringLiteral("150"));
    // Gives one thirtieth, which has no exact decimal form. The text is cut to ten decimals, with
    // no rounding noise at the end.
    e.setValue(2.0 / 60.0 * 60.0 / 60.0);
    EXPECT_EQ(e.text(), QStringLiteral("0.0333333333"));
    // Three values set, three events: each call from code raises one, with no key typed.
    EXPECT_EQ(changes, 3);
    e.setTag(QStringLiteral("12.5"));
    EXPECT_EQ(e.Tag(), QStringLiteral("12.5"));
}

TEST_F(MultiEntryTest, typingCommitsOnEnterOrLeaving_byItsRule_elseRefusedWithABox)
{
    auto texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes(texts);
    MultiEntry e(nullptr, "meStationFlow");
    // The rule reads as least value, greatest value and number of decimals. That is why 2.125 is
    // refused below although it lies within the range.
    e.setRule({0, 9999, 2});
    e.setMessages(&boxes, texts.get());
    std::vector<double> seen;
    // Records the value as a handler of the event sees it, so the new value must already be in
    // place when the event is raised.
    QObject::connect(&e, &MultiEntry::Change, [&] { seen.push_back(e.Value()); });
    // The cases run in order on one entry. The 12.5 committed by the first has to survive the six
    // refusals after it, so a case can't be moved without changing the expected values.
    const struct {
        QString typed;
        double value;  // the value after the commit
        QString shown; // the text after the commit
        bool refused;
    } cases[] = {
        {QStringLiteral("12.5"), 12.5, QStringLiteral("12.5"), false},
        {QStringLiteral("12000"), 12.5, QStringLiteral("12.5"), true}, // never cut to 9999
        {QStringLiteral("-3"), 12.5, QStringLiteral("12.5"), true},    // never raised to 0
        {QStringLiteral("1e39"), 12.5, QStringLiteral("12.5"), true},
        {QStringLiteral("inf"), 12.5, QStringLiteral("12.5"), true},
        {QStringLiteral("2.125"), 12.5, QStringLiteral("12.5"), true},
        {QStringLiteral("abc"), 12.5, QStringLiteral("12.5"), true},
        {QStringLiteral(" 7 "), 7, QStringLiteral("7"), false},
        {QStringLiteral("9999"), 9999, QStringLiteral("9999"), false},
        {QStringLiteral("0"), 0, QStringLiteral("0"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        seen.clear();
        // A refusal must be announced before the key is sent, because the box comes up while the
        // key is being handled.
        if (c.refused)
            boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("type a number from 0 to 9999"),
                                zamo::MessageBoxes::Ok);
        e.setText(c.typed);
        // QLineEdit clears its modified mark when its text is set from code. Setting the mark
        // again is what makes the entry treat the text as typed.
        e.setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&e, &enter);
        boxes.verify();
        EXPECT_DOUBLE_EQ(e.Value(), c.value);
        EXPECT_EQ(e.text(), c.shown);
        // A refused text raises no event at all, not even one with the old value.
        EXPECT_EQ(seen.size(), c.refused ? 0u : 1u);
    }
    // Leaving the box commits; nothing typed, nothing committed.
    e.setText(QStringLiteral("40"));
    e.setModified(true);
    seen.clear();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &out);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0], 40);
    // The first commit has cleared the modified mark, so losing the focus again finds nothing to
    // do and the count stays at 1. For the same reason commitPending answers false below.
    QApplication::sendEvent(&e, &out);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(e.commitPending());
}

TEST_F(MultiEntryTest, regionalDecimalSign)
{
    zam::Regional::setLocale(QLocale(QLocale::French, QLocale::France));
    MultiEntry e;
    e.setValue(2.5);
    EXPECT_EQ(e.text(), QStringLiteral("2,5"));
    // The regional sign only: "3.25" is refused in French, never read as something else.
    e.setText(QStringLiteral("3,25"));
    e.setModified(true);
    // True means that there was typed text to deal with, not that it was accepted: the refused
    // texts in the loop below give true as well.
    EXPECT_TRUE(e.commitPending());
    EXPECT_EQ(e.Value(), 3.25);
    // A point and a grouping space are both refused under the French setting. The last good value,
    // 3.25, stays, and the box shows it again with the comma. No boxes were set on this entry, so
    // refusing has to work without them.
    for (const char* typed : {"3.25", "1 000"}) {
        e.setText(QLatin1String(typed));
        e.setModified(true);
        EXPECT_TRUE(e.commitPending());
        EXPECT_EQ(e.Value(), 3.25) << typed;
        EXPECT_EQ(e.text(), QStringLiteral("3,25"));
    }
    // French would normally group the thousands; the entry writes none, which fits with its
    // refusing them when typed.
    EXPECT_EQ(MultiEntry::formatValue(1234567), QStringLiteral("1234567"));
}

// A list laid out lower than its rows need: a plain list cuts the last row in sight at its lower edge,
// the whole-rows list shows as many rows whole as it has room for, the rest below its scroll bar's end.
TEST(WholeRowsList, aListLowerThanItsRowsShowsOnlyWholeRows)
{
    const QStringList rows = {QStringLiteral("(01) Station 01"), QStringLiteral("(02) Station 02"),
                              QStringLiteral("(03) Station 03"), QStringLiteral("(04) Station 04"),
                              QStringLiteral("(05) Station 05"), QStringLiteral("(06) Station 06"),
                              QStringLiteral("(07) Station 07"), QStringLiteral("(08) Station 08")};
    // Odd numbers of half rows always leave half a row over at the lower edge. All three heights
    // hold fewer than the eight rows, so both lists have to scroll.
    for (const int halfRows : {5, 9, 13}) {
        SCOPED_TRACE(halfRows);
        QWidget window;
        auto* plain = new QListWidget(&window);
        plain->setObjectName(QStringLiteral("plain"));
        auto* whole = new zamo::ui::WholeRowsList(&window);
        whole->setObjectName(QStringLiteral("whole"));
        plain->addItems(rows);
        whole->addItems(rows);
        const int row = whole->sizeHintForRow(0);
        ASSERT_GT(row, 0);
        // Two and a half, four and a half, six and a half rows high between the frames.
        plain->setGeometry(0, 0, 200, halfRows * row / 2 + 2 * plain->frameWidth());
        // The frame is added on both sides, so the height between the frames is the intended one.
        // With rows of 18 pixels and 5 half rows it is 5 * 18 / 2 = 45 pixels.
        whole->setGeometry(210, 0, 200, halfRows * row / 2 + 2 * whole->frameWidth());
        window.resize(420, plain->height());
        window.show();
        QApplication::processEvents();
        QStringList cut;
        zamtest::detail::listRowsCutAtTheBottom(window, cut);
        // The plain list is the counter-check: it has to be reported as cut, which proves that the
        // helper sees such rows, and it must be the only one.
        ASSERT_EQ(cut.size(), 1) << cut.join(u'|').toStdString();
        EXPECT_TRUE(cut.front().contains(QLatin1String("of plain"))) << cut.front().toStdString();
        // Here the division comes first and drops the half row: 5 / 2 gives 2, so rows of 18
        // pixels leave a viewport of 36, not 45.
        EXPECT_EQ(whole->viewport()->height(), halfRows / 2 * row);
        EXPECT_TRUE(whole->verticalScrollBar()->isVisible());
    }
}
