/*
 * Shows the shell's message boxes in full without a person or a running modal loop. Each test puts
 * a callback in `RealBoxes::drive` and then asks the real `QtMessageBoxes` for a box; the modal
 * runner hands the dialog to that callback, which reads the form, clicks or ticks it, and returns.
 * The callbacks return 0 throughout, so the answer a test compares comes from the state the dialog
 * was left in. The callback has to be in place before the box is asked for, because the whole
 * showing happens inside that call.
 */
#include "CoreFixture.h"
#include "DrivenModal.h"

#include "shell/DialogStyle.h"
#include "shell/QtMessageBoxes.h"
#include "shell/frmDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using zamo::MessageBoxes;

namespace {

// The real boxes over the shell's texts; every modal showing goes to `drive` instead of exec().
struct RealBoxes {
    RealBoxes()
    {
        auto modal = std::make_shared<zamtest::DrivenModal>();
        // Reads `drive` at each showing instead of copying it, so a test can swap the callback
        // between two boxes. The hook holds `this`, so the struct must stay where it was built.
        // With no callback set, a showing returns 0 at once.
        modal->drive = [this](QDialog& d) { return drive ? drive(d) : 0; };
        boxes = std::make_shared<zamo::QtMessageBoxes>(modal, texts);
    }
    zamo::frmDialog& form() { return *boxes->dialogForm(); }
    // The captions of the visible buttons from left to right.
    QStringList buttonsSeen()
    {
        QStringList out;
        // Index 2 is the leftmost button and 0 the rightmost, hence the downward count.
        // `isHidden()` asks about the button's own state; `isVisible()` would be false for all of
        // them as long as the dialog itself is not on screen.
        for (int i = 2; i >= 0; --i)
            if (!form().cmdChoice(i)->isHidden()) out << form().cmdChoice(i)->text();
        return out;
    }

    std::shared_ptr<zamo::TextProvider> texts = zamtest::shellTexts();
    std::shared_ptr<zamo::QtMessageBoxes> boxes;
    std::function<int(QDialog&)> drive;
};

} // namespace

TEST(frmDialog, styles_buttonsPictureAndCountdown)
{
    // Style, timeout and picture go in, the rest is what must be seen. Style 1 counts from 10
    // whether the timeout is 0 or 30, while style 2 takes its 15 as given. Picture 0 leaves the
    // choice to the style: style 8 shows 5 for 0, but 3 when given 3.
    struct Case {
        int style, timeout, picture;
        QStringList buttons;
        int shownPicture;
        int countdown; // 0: none
    } cases[] = {
        {1, 0, 0, {"Wait", "&OK", "&Cancel"}, 1, 10},
        {1, 30, 0, {"Wait", "&OK", "&Cancel"}, 1, 10},
        {2, 15, 0, {"&OK", "&Cancel"}, 2, 15},
        {3, 10, 6, {"&OK"}, 6, 10},
        {4, 0, 0, {"Yes", "No", "&Cancel"}, 4, 0},
        {5, 0, 0, {"Yes", "No"}, 5, 0},
        {6, 0, 0, {"Yes", "No"}, 6, 0},
        {7, 0, 0, {"Yes", "No", "&Cancel"}, 7, 0},
        {8, 0, 0, {"&OK"}, 5, 0},
        {8, 0, 3, {"&OK"}, 3, 0},
        {9, 4, 0, {}, 9, 4},
    };
    RealBoxes r;
    for (const Case& tc : cases) {
        // The expectations sit inside the callback, so a box that was not shown would pass
        // unnoticed without this flag.
        bool driven = false;
        r.drive = [&](QDialog&) {
            driven = true;
            EXPECT_EQ(r.buttonsSeen(), tc.buttons) << tc.style;
            EXPECT_EQ(r.form().picture(), tc.shownPicture) << tc.style;
            // The product makes a stopped countdown read as 0, whatever number of seconds the form
            // still holds.
            EXPECT_EQ(r.form().remainingSeconds() * (r.form().countdownRunning() ? 1 : 0), tc.countdown) << tc.style;
            EXPECT_EQ(!r.form().lblClosing()->isHidden(), tc.countdown != 0) << tc.style;
            if (tc.countdown) {
                EXPECT_EQ(r.form().lblClosing()->text(), QStringLiteral("Closing in %1 seconds... ").arg(tc.countdown));
            }
            EXPECT_EQ(r.form().windowTitle(), QStringLiteral("Title %1").arg(tc.style));
            EXPECT_EQ(r.form().txtMessage()->toPlainText(), QStringLiteral("Message"));
            r.form().reject();
            return 0;
        };
        r.boxes->showDialog(QStringLiteral("Message"), QStringLiteral("Title %1").arg(tc.style), tc.style, 0,
                            tc.timeout, tc.picture);
        EXPECT_TRUE(driven) << tc.style;
    }
}

TEST(frmDialog, outsideTheStyles_nothingShown_result3)
{
    RealBoxes r;
    r.drive = [](QDialog&) {
        ADD_FAILURE() << "no box should show";
        return 0;
    };
    // 0 and 10 are the neighbours of the styles 1 to 9 on either side.
    EXPECT_EQ(r.boxes->showDialog(QStringLiteral("x"), QString(), 0, 0, 0, 0), MessageBoxes::kNotShown);
    EXPECT_EQ(r.boxes->showDialog(QStringLiteral("x"), QString(), 10, 0, 0, 0), MessageBoxes::kNotShown);
}

TEST(frmDialog, countdownRunsOut_result5_whateverTheButtons)
{
    RealBoxes r;
    for (int style : {1, 2, 9}) {
        int ticks = 0;
        r.drive = [&](QDialog&) {
            // Ticking by hand runs the count down without waiting for real seconds. The loop
            // relies on the form stopping its own countdown at the end.
            while (r.form().countdownRunning()) {
                r.form().tick();
                ++ticks;
            }
            return 0;
        };
        EXPECT_EQ(r.boxes->showDialog(QStringLiteral("x"), QString(), style, 2, 15, 0), MessageBoxes::kTimedOut);
        // Style 1 keeps its own 10 seconds although 15 are passed; styles 2 and 9 use the 15.
        EXPECT_EQ(ticks, style == 1 ? 10 : 15) << style;
    }
}

TEST(frmDialog, waitButton_setsTheCountBackTo20)
{
    RealBoxes r;
    r.drive = [&](QDialog&) {
        // Style 1 starts at 10, so five ticks leave 5 before Wait is clicked.
        for (int i = 0; i < 5; ++i) r.form().tick();
        QPushButton* wait = r.form().cmdChoice(2);
        EXPECT_EQ(wait->text(), QStringLiteral("Wait"));
        wait->click();
        EXPECT_EQ(r.form().remainingSeconds(), 20);
        r.form().tick();
        EXPECT_EQ(r.form().lblClosing()->text(), QStringLiteral("Closing in 19 seconds... "));
        // Two clicks in a row still give 20, not 40: the button sets the count and does not add to
        // it.
        wait->click();
        wait->click();
        EXPECT_EQ(r.form().remainingSeconds(), 20);
        EXPECT_TRUE(r.form().countdownRunning());
        r.form().cmdChoice(1)->click(); // OK
        return 0;
    };
    EXPECT_EQ(r.boxes->showDialog(QStringLiteral("x"), QString(), 1, 0, 0, 0), MessageBoxes::Ok);
}

// An answer belongs to the button's meaning in the style, not to its index: button 1 is No in
// style 4 and OK in style 2. Closing by the frame gives Cancel where the style has it, No for a
// plain Yes/No box and Ok where OK stands alone.
TEST(frmDialog, buttonsAnswerByTheirMeaning_closeButtonGivesTheNeutralAnswer)
{
    struct Case {
        int style;
        int button; // index of cmdChoice, or -1 for the frame's close button
        int answer;
    } cases[] = {
        {4, 2, MessageBoxes::Yes},
        {4, 1, MessageBoxes::No},
        {4, 0, MessageBoxes::Cancel},
        {2, 1, MessageBoxes::Ok},
        {2, 0, MessageBoxes::Cancel},
        // Closed with the frame's button, after a box that was answered Yes.
        {4, -1, MessageBoxes::Cancel},
        {6, -1, MessageBoxes::No},
        {3, -1, MessageBoxes::Ok},
        {2, -1, MessageBoxes::Cancel},
        {8, -1, MessageBoxes::Ok},
    };
    RealBoxes r;
    for (const Case& tc : cases) {
        r.drive = [&](QDialog&) {
            // Answers the first box with Yes, so that an answer left over from it would show up as
            // a wrong result in the second.
            r.form().cmdChoice(2)->click();
            return 0;
        };
        ASSERT_EQ(r.boxes->showDialog(QStringLiteral("first"), QString(), 7, 0, 0, 0), MessageBoxes::Yes);
        r.drive = [&](QDialog& d) {
            // Shown for real here, as otherwise the check that the dialog is no longer visible
            // would hold without any button having worked.
            d.show();
            if (tc.button < 0) {
                r.form().close();
            } else {
                r.form().cmdChoice(tc.button)->click();
            }
            EXPECT_FALSE(d.isVisible());
            return 0;
        };
        EXPECT_EQ(r.boxes->showDialog(QStringLiteral("second"), QString(), tc.style, 0, 0, 0), tc.answer)
            << tc.style << " " << tc.button;
    }
}

TEST(frmDialog, focusOnTheMessage_movesToTheRightmostButton)
{
    RealBoxes r;
    r.drive = [&](QDialog& d) {
        d.show();
        // Qt gives keyboard focus only inside the active window, so the dialog is activated before
        // the focus is set, and pending events are handled before it is read.
        QApplication::setActiveWindow(&d);
        r.form().txtMessage()->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(r.form().cmdChoice(0)->hasFocus());
        r.form().cmdChoice(0)->click();
        return 0;
    };
    EXPECT_EQ(r.boxes->showDialog(QStringLiteral("x"), QString(), 3, 2, 0, 0), MessageBoxes::Ok);
}

TEST(QtMessageBoxes, standardBox_titleIconAndNeutralClose)
{
    RealBoxes r;
    r.drive = [](QDialog& d) {
        // The cast is unchecked and rests on `msgBox` showing a `QMessageBox`.
        auto& box = static_cast<QMessageBox&>(d);
        // A box given no title shows the program's title in the program's language (text 115).
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Brevik's Zamo Central Control"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        box.button(QMessageBox::Yes)->click();
        return 0;
    };
    EXPECT_EQ(r.boxes->msgBox(QStringLiteral("Leave?"), MessageBoxes::YesNo, MessageBoxes::Question, QString()),
              MessageBoxes::Yes);
    // Closes without pressing a button, for both calls below: a Yes/No box then answers No and an
    // OK/Cancel box answers Cancel.
    r.drive = [](QDialog& d) {
        d.close();
        return 0;
    };
    EXPECT_EQ(r.boxes->msgBox(QStringLiteral("Leave?"), MessageBoxes::YesNo, MessageBoxes::Question, QString()),
              MessageBoxes::No);
    EXPECT_EQ(r.boxes->msgBox(QStringLiteral("Go?"), MessageBoxes::OkCancel, MessageBoxes::NoIcon, QStringLiteral("T")),
              MessageBoxes::Cancel);
}
