// The note launchers of the calendar: adding, editing and deleting the notes of a day through the
// note window and the note list.
#include "DialogFixture.h"

#include "dialogs/NoteDialogs.h"

#include "zamcore/cNote.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using dlgtest::DialogFixture;
using zam::DateTime;

namespace {
// Drives the add and edit launchers from start to finish without a user. A test seeds the notes,
// registers with onShow what to do in a window and with expectBox how to answer a message box, and
// only then calls the launcher, because the answers have to be in place before the windows open.
// Afterwards it compares the launcher's result with the stored notes and, where it matters, with
// saveDirty. Each test gets its own cSystem, so notes, the next ID and the dirty flag do not carry
// over.
class NoteDialogs : public DialogFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the cSystem made here is the one services holds when a
        // test begins. Neither setNextID nor a direct Notes::Add marks the system dirty; the tests
        // that expect saveDirty to be false rely on that.
        DialogFixture::SetUp();
        services.system = std::make_shared<zam::cSystem>();
        services.system->setNextID(zam::Notes_tt, 40000); // beyond 16 bits
    }
    zam::Notes& notes() { return *services.system->Notes(); }

    // Sends a key press straight to the widget, so it needs no keyboard focus. sendEvent returns
    // after the event is handled and does not take ownership, which is why the event can live on
    // the stack.
    static void type(QWidget* w, int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
    }

    // Midnight of the day; tests add seconds to it to get another time on the same date.
    const DateTime may15 = DateTime::fromParts(2024, 5, 15);
};
} // namespace

TEST_F(NoteDialogs, add_onAnEmptyDay_storesTheNoteWithTheNextID)
{
    screenshot = QStringLiteral("frmNoteInput_en");
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) {
        // OK follows the text and not the recurrence buttons: it is off at first, stays off after
        // a recurrence is picked and goes on when text is entered.
        auto* ok = child<QPushButton>(d, "cmdOK");
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(d, "opnNoteRecurrence0")->isChecked());
        EXPECT_EQ(child(d, "opnNoteRecurrence0")->text(), QStringLiteral("Never"));
        EXPECT_EQ(child(d, "opnNoteRecurrence3")->text(), QStringLiteral("Yearly"));
        click(d, "opnNoteRecurrence1");
        EXPECT_FALSE(ok->isEnabled()); // a recurrence alone does not enable OK
        child<QPlainTextEdit>(d, "txtDateNote")->setPlainText(QStringLiteral("Fertilise the lawn"));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    EXPECT_TRUE(zamo::ShowAddNoteDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Special event note for 5/15/2024"));
    ASSERT_EQ(notes().count(), 1);
    // The key is "NTE" followed by the ID, so the seeded 40000 gives NTE40000 and the counter
    // moves on to 40001. The stored recurrence is the number at the end of the chosen button's
    // name, here 1.
    const auto note = notes().Item(QStringLiteral("NTE40000"));
    EXPECT_EQ(note->NoteMessage(), QStringLiteral("Fertilise the lawn"));
    EXPECT_EQ(note->Recurrence(), 1);
    EXPECT_EQ(note->NoteDate(), may15);
    EXPECT_TRUE(services.system->saveDirty());
    EXPECT_EQ(services.system->NextID(zam::Notes_tt), 40001);
}

TEST_F(NoteDialogs, add_cancelledOrClosed_addsNothing)
{
    // Both ways out, the Cancel button and the close box, must return false and discard the text
    // typed so far.
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) {
        child<QPlainTextEdit>(d, "txtDateNote")->setPlainText(QStringLiteral("x"));
        click(d, "cmdCancel");
    });
    EXPECT_FALSE(zamo::ShowAddNoteDialog(zamo::dialogsOf(services), may15));
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) { d.close(); });
    EXPECT_FALSE(zamo::ShowAddNoteDialog(zamo::dialogsOf(services), may15));
    EXPECT_FALSE(zamo::dialogsOf(services).loaded("frmNoteInput")); // the close box unloads it
    EXPECT_EQ(notes().count(), 0);
    EXPECT_FALSE(services.system->saveDirty());
}

TEST_F(NoteDialogs, add_onADayWithANote_asksFirst_noAddsNothing_yesGoesOn)
{
    // The existing note has an explicit ID of 5, which leaves the counter at 40000 for the note
    // added below.
    notes().Add(5, may15, QStringLiteral("Existing"), 0);
    boxes->expectBox(zamtest::BoxKind::Standard, 643, zamo::MessageBoxes::No);
    // The stored note is at 00:00 and this call asks for 01:00, so the question appears because
    // the day matches, not the exact time. No handler is registered for the note window, since No
    // ends the launcher before it is needed.
    EXPECT_FALSE(zamo::ShowAddNoteDialog(zamo::dialogsOf(services), may15.addSeconds(3600)));
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Add Note"));

    useLanguage(1);
    boxes->expectBox(zamtest::BoxKind::Standard, 643, zamo::MessageBoxes::Yes);
    screenshot = QStringLiteral("frmNoteInput_fr");
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) {
        EXPECT_EQ(child(d, "opnNoteRecurrence2")->text(), QStringLiteral("Mensuelle"));
        // Changed and cleared again: OK is enabled and an empty note can be stored.
        auto* text = child<QPlainTextEdit>(d, "txtDateNote");
        text->setPlainText(QStringLiteral("a"));
        text->clear();
        click(d, "cmdOK");
    });
    EXPECT_TRUE(zamo::ShowAddNoteDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Note d'événement spécial du 5/15/2024"));
    // Answering Yes adds a second note beside the existing one instead of replacing it.
    EXPECT_EQ(notes().count(), 2);
    EXPECT_EQ(notes().Item(QStringLiteral("NTE40000"))->NoteMessage(), QString());
}

TEST_F(NoteDialogs, edit_aWeeklyNoteFromALaterWeek_keepsItsFirstDate)
{
    // Both notes fall on May 22 without being dated that day: the weekly one is 7 days after May
    // 15, the monthly one is on the 22nd as in April. The 09:00 start and the 12:00 lookup show
    // that the time of day does not prevent a match.
    notes().Add(70001, may15.addSeconds(9 * 3600), QStringLiteral("Check valves"), 1);
    notes().Add(70002, DateTime::fromParts(2024, 4, 22), QStringLiteral("Monthly filter"), 2);
    const DateTime may22 = DateTime::fromParts(2024, 5, 22, 12, 0);
    notes().setCurrentKey(QStringLiteral("NTE70002")); // another note is current
    screenshot = QStringLiteral("frmEditList_en");
    onShow(QStringLiteral("frmEditList"), [](QDialog& d) {
        auto* list = child<QTreeWidget>(d, "lvwNotes");
        EXPECT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Date Created"));
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("5/15/2024"));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Weekly"));
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Monthly"));
        EXPECT_FALSE(child(d, "cmdAction0")->isEnabled());
        list->setCurrentItem(list->topLevelItem(0));
        // setCurrentItem does not emit itemClicked, so the signal is sent by hand; the edit button
        // is enabled once it has been handled.
        emit list->itemClicked(list->topLevelItem(0), 0);
        EXPECT_TRUE(child(d, "cmdAction0")->isEnabled());
        click(d, "cmdAction0");
    });
    // Registered before the launcher is called, because the edit button in the list leads to this
    // window within the same ShowEditNotesDialog call.
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) {
        auto* text = child<QPlainTextEdit>(d, "txtDateNote");
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Check valves"));
        EXPECT_TRUE(child<QRadioButton>(d, "opnNoteRecurrence1")->isChecked());
        text->setPlainText(QStringLiteral("Check valves and filters"));
        click(d, "opnNoteRecurrence3");
        click(d, "cmdOK");
    });
    EXPECT_TRUE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may22));
    EXPECT_EQ(shownCaptions[0], QStringLiteral("Special Event Notes "));
    // The caption carries the note's own first date, not May 22, the day that was asked for.
    EXPECT_EQ(shownCaptions[1], QStringLiteral("Special event note for 5/15/2024"));
    const auto note = notes().Item(QStringLiteral("NTE70001"));
    EXPECT_EQ(note->NoteMessage(), QStringLiteral("Check valves and filters"));
    EXPECT_EQ(note->Recurrence(), 3);
    // Changing the text and going from weekly (1) to yearly (3) must leave the date alone,
    // including its 09:00 time.
    EXPECT_EQ(note->NoteDate(), may15.addSeconds(9 * 3600));
    EXPECT_TRUE(services.system->saveDirty());
    // The note chosen in the list is edited by its key; the current note is left as it was.
    EXPECT_EQ(notes().CurrentKey(), QStringLiteral("NTE70002"));
}

TEST_F(NoteDialogs, delete_byTypingDot_asksAndRemoves_noKeepsIt)
{
    // The dot key asks for deletion without a click in the list beforehand. After No the launcher
    // returns false and the note is still there.
    notes().Add(70001, may15, QStringLiteral("Old"), 0);
    onShow(QStringLiteral("frmEditList"),
           [](QDialog& d) { type(child<QTreeWidget>(d, "lvwNotes"), Qt::Key_Period, "."); });
    boxes->expectBox(zamtest::BoxKind::Standard, 647, zamo::MessageBoxes::No);
    EXPECT_FALSE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(notes().count(), 1);

    useLanguage(1);
    screenshot = QStringLiteral("frmEditList_fr");
    onShow(QStringLiteral("frmEditList"), [](QDialog& d) {
        EXPECT_EQ(child(d, "cmdAction1")->text(), QStringLiteral("Supprimer"));
        EXPECT_FALSE(child(d, "cmdAction1")->isEnabled()); // until a note is clicked
        auto* list = child<QTreeWidget>(d, "lvwNotes");
        // Here the signal alone, without setCurrentItem, is enough to enable the delete button. It
        // must come before the click, as a disabled button ignores clicks.
        emit list->itemClicked(list->topLevelItem(0), 0);
        click(d, "cmdAction1");
    });
    boxes->expectBox(zamtest::BoxKind::Standard, 647, zamo::MessageBoxes::Yes);
    EXPECT_TRUE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Supprimer la note"));
    EXPECT_EQ(notes().count(), 0);
    EXPECT_TRUE(services.system->saveDirty());
}

TEST_F(NoteDialogs, list_letterClosesAsCancel_enterEdits_closeBoxCancels)
{
    // Three ways to leave the list unchanged, each returning false. Return goes on to the note
    // window, and cancelling there makes the whole edit count as cancelled.
    notes().Add(70001, may15, QStringLiteral("Old"), 0);
    onShow(QStringLiteral("frmEditList"), [](QDialog& d) { type(child<QTreeWidget>(d, "lvwNotes"), Qt::Key_A, "a"); });
    EXPECT_FALSE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    onShow(QStringLiteral("frmEditList"), [](QDialog& d) { d.close(); });
    EXPECT_FALSE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    onShow(QStringLiteral("frmEditList"),
           [](QDialog& d) { type(child<QTreeWidget>(d, "lvwNotes"), Qt::Key_Return, "\r"); });
    onShow(QStringLiteral("frmNoteInput"), [](QDialog& d) { click(d, "cmdCancel"); });
    EXPECT_FALSE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(notes().Item(QStringLiteral("NTE70001"))->NoteMessage(), QStringLiteral("Old"));
    EXPECT_FALSE(services.system->saveDirty());
}

TEST_F(NoteDialogs, edit_aDayWithoutNotes_saysSo)
{
    // Only a message box is prepared, as the list has nothing to show for this day.
    boxes->expectBox(zamtest::BoxKind::Standard, 645, zamo::MessageBoxes::Ok);
    EXPECT_FALSE(zamo::ShowEditNotesDialog(zamo::dialogsOf(services), may15));
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Note Not Found"));
}
