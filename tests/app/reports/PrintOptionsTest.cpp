/*
 * Checks the choices made before a printout on two levels: first the plain state objects, called
 * directly with no window, then the three dialogs, worked by real clicks and keystrokes. A dialog
 * test hands drive() a callback and then shows the dialog; the callback runs while the dialog is
 * open, and the showing returns once it is over. Expectations inside the callback therefore see
 * the open dialog, while those after the showing see what a print job would read. Texts, message
 * boxes and the outcome of the printer set-up come from the shared PrintOptionsContext, so a test
 * sets them before the click that needs them.
 */
#include "PrintTestSupport.h"
#include "TestErrors.h"

#include "reports/PrintOptions.h"
#include "reports/frmPrintHomeOptions.h"
#include "reports/frmPrintOverviewOptions.h"
#include "reports/frmPrintProgramOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

using zamo::PrintOptionsState;
using After = zamo::PrintOptionsState::After;

// ---- The state classes -------------------------------------------------------------------------

TEST(PrintOptionsState, showing_ok_cancel_closeBox_setup)
{
    // SetupOk stands for a set-up that was chosen as well as one that was cancelled: the state is
    // told only true or false, and both of these come in as true.
    enum Step { Show, Ok, Cancel, Close, SetupOk, SetupFailed };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        bool cancel;
        // The answer of the last step that gave one. Close gives none, so {Show, Close} still
        // expects the Stay that Show set.
        After lastAfter;
    } cases[] = {
        {"shown", {Show}, true, After::Stay},
        {"OK", {Show, Ok}, false, After::Hide},
        {"Cancel", {Show, Cancel}, true, After::Hide},
        {"close box", {Show, Close}, true, After::Stay},
        {"setup chosen or cancelled", {Show, SetupOk}, true, After::Stay},
        {"setup then OK", {Show, SetupOk, Ok}, false, After::Hide},
        {"setup failed", {Show, SetupFailed}, true, After::Hide},
        {"OK, then shown again", {Show, Ok, Close, Show}, true, After::Stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each row, so no row starts with an OK or a cleared tick left by the one
        // before.
        zamo::PrintHomeOptionsState s;
        After after = After::Stay;
        for (Step step : c.steps) {
            switch (step) {
            case Show:
                // What showing() returns is left to the next test. Here the answer just goes back
                // to Stay, which is why "OK, then shown again" ends with Stay although its OK had
                // answered Hide.
                s.showing();
                after = After::Stay;
                break;
            case Ok: after = s.ok(); break;
            case Cancel: after = s.cancel(); break;
            case Close: s.hidden(); break;
            case SetupOk: after = s.setupReturned(true); break;
            case SetupFailed: after = s.setupReturned(false); break;
            }
        }
        // Cancel() is true from the moment of showing and false only in the rows that end with OK,
        // so a dialog that goes away by another route counts as cancelled.
        EXPECT_EQ(s.Cancel(), c.cancel);
        EXPECT_EQ(after, c.lastAfter);
    }
}

// showing() may be called more than once while the dialog is up, for instance after the printer
// set-up. It answers true when it began a new showing and reset the boxes, and false when the
// showing was still going on and it left them alone.
TEST(PrintOptionsState, boxesResetOncePerShowing)
{
    zamo::PrintHomeOptionsState home;
    EXPECT_TRUE(home.showing());
    EXPECT_TRUE(home.SystemTree());
    EXPECT_TRUE(home.SystemInformation());
    home.setSystemTree(false);
    // Back from the printer set-up: still the same showing, the tick stays cleared.
    EXPECT_FALSE(home.showing());
    EXPECT_FALSE(home.SystemTree());
    // OK followed by hidden() ends the showing. The cleared tick has to outlive both calls, and
    // the next showing() then answers true and ticks the box again.
    home.ok();
    home.hidden();
    EXPECT_FALSE(home.SystemTree()); // read by the job after the showing
    EXPECT_TRUE(home.showing());
    EXPECT_TRUE(home.SystemTree());

    zamo::PrintOverviewOptionsState overview;
    const zam::DateTime start = zam::DateTime::fromParts(2026, 3, 1);
    const zam::DateTime end = zam::DateTime::fromParts(2026, 2, 1); // before the start: not checked
    // The dates are set before showing(), as a caller would do it. The showing ticks the four
    // boxes but must leave both dates as they were given.
    overview.setStartDate(start);
    overview.setEndDate(end);
    overview.showing();
    EXPECT_TRUE(overview.WateringEvents() && overview.NonWaterWins() && overview.Alarms() && overview.notes());
    EXPECT_EQ(overview.StartDate().value(), start.value());
    EXPECT_EQ(overview.EndDate().value(), end.value());

    zamo::PrintProgramOptionsState program;
    // Both boxes start against their usual value to tell a reset from no change: showing() must
    // clear DevicePrograms and must not touch OffDates.
    program.setDevicePrograms(true);
    program.setOffDates(true);
    program.showing();
    EXPECT_TRUE(program.DeviceConfiguration());
    EXPECT_FALSE(program.DevicePrograms());
    EXPECT_TRUE(program.OffDates()); // untouched by the showing
}

// Each command ends with the dialog shown the choices as they then are: the last showing after
// "System information only" is cleared holds the lists enabled, the first site chosen and the
// controller list its choice refilled, not a state the rule passed through.
TEST(PrintProgramOptionsState, eachCommand_showsTheChoicesAsTheyThenAre)
{
    // Keeps one entry for each time the state asks to be shown, so the last showing can be told
    // apart from those on the way to it.
    struct Recorder : zamo::PrintOptionsView<zamo::PrintProgramOptionsState> {
        // A copy of the values, not a reference to the state: with a reference, every entry would
        // read as the final state and an early, half-applied showing could not be seen.
        struct Shown {
            bool devices, lists, systemOnly, programs;
            int location;
            QStringList controllers;
        };
        std::vector<Shown> shown;
        void showChoices(const zamo::PrintProgramOptionsState& c) override
        {
            // The values go in by position, and four of them are plain bools, so a change in the
            // order of the fields must be made here too; the compiler would not notice a swap.
            shown.push_back({c.devicesEnabled(), c.listsEnabled(), c.SystemOnly(), c.DevicePrograms(),
                             c.SelectedLocation(), c.controllers()});
        }
    } view;
    struct AllControllers : zamo::PrintControllerListFiller {
        void fillControllerList(zamo::PrintProgramOptionsState& state) override
        {
            state.ClearControllerList();
            state.AddItemToControllerList(QStringLiteral("(All controllers)"));
        }
    } filler;
    zamo::PrintProgramOptionsState s;
    s.setView(&view);
    s.setControllerListFiller(&filler);
    s.AddItemToLocationList(QStringLiteral("(All sites)"));
    // Exactly one showing so far: attaching the view and the filler shows nothing, and adding the
    // site shows once.
    ASSERT_EQ(view.shown.size(), 1u);
    s.setSystemOnly(true);
    EXPECT_FALSE(view.shown.back().devices);
    EXPECT_FALSE(view.shown.back().lists);
    EXPECT_TRUE(view.shown.back().systemOnly);
    // Emptied so that back() below can only be a showing caused by clearing "System information
    // only".
    view.shown.clear();
    s.setSystemOnly(false);
    // An ASSERT, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(view.shown.empty());
    const auto& last = view.shown.back();
    EXPECT_TRUE(last.devices);
    EXPECT_TRUE(last.lists);
    EXPECT_FALSE(last.systemOnly);
    EXPECT_EQ(last.location, 0);
    EXPECT_EQ(last.controllers, QStringList{QStringLiteral("(All controllers)")});
    // The showing: the defaults, shown when the dialog asks.
    view.shown.clear();
    // Of the two showings counted below, the first comes from this call, with the programs ticked,
    // and the second from show(). The showing() in between resets the tick without telling the
    // view.
    s.setDevicePrograms(true);
    s.showing();
    s.show();
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_TRUE(view.shown.front().programs);
    EXPECT_FALSE(view.shown.back().programs); // back to its default
}

TEST(PrintProgramOptionsState, systemOnlyRule_emptyAndFilledSiteList)
{
    // Refills the list according to the chosen site and counts how often it is asked. Index 0, the
    // entry for all sites, gives one controller entry; a higher index gives two.
    struct SiteControllers : zamo::PrintControllerListFiller {
        int fills = 0;
        void fillControllerList(zamo::PrintProgramOptionsState& state) override
        {
            ++fills;
            state.ClearControllerList();
            state.AddItemToControllerList(QStringLiteral("(All controllers)"));
            if (state.SelectedLocation() > 0) state.AddItemToControllerList(QStringLiteral("(01) Front lawn"));
            // Has to come after the entries are added, since an index the list does not hold is
            // refused.
            state.setSelectedController(0);
        }
    } filler;
    zamo::PrintProgramOptionsState s;
    s.setControllerListFiller(&filler);

    s.setSystemOnly(true);
    EXPECT_FALSE(s.devicesEnabled());
    EXPECT_FALSE(s.listsEnabled());

    // Cleared with no sites: the frame comes back, the lists stay off.
    s.setSystemOnly(false);
    EXPECT_TRUE(s.devicesEnabled());
    EXPECT_FALSE(s.listsEnabled());
    // With no site to choose there is nothing to fill the controllers for, so the filler must not
    // be called.
    EXPECT_EQ(filler.fills, 0);

    s.AddItemToLocationList(QStringLiteral("(All sites)"));
    s.AddItemToLocationList(QStringLiteral("(01) North"));
    s.setSystemOnly(true);
    s.setSystemOnly(false);
    EXPECT_TRUE(s.devicesEnabled());
    EXPECT_TRUE(s.listsEnabled());
    EXPECT_EQ(s.SelectedLocation(), 0);
    // One fill in all for two added sites, a tick and its clearing: the rule must not fill the
    // list over and over on the way to its result.
    EXPECT_EQ(filler.fills, 1);
    EXPECT_EQ(s.controllers(), QStringList{QStringLiteral("(All controllers)")});

    // Choosing a site calls the filler again. The index is now above 0, so "(01) Front lawn" joins
    // "(All controllers)" and the list holds two entries, with the first one selected.
    s.setSelectedLocation(1);
    EXPECT_EQ(filler.fills, 2);
    EXPECT_EQ(s.controllers().size(), 2);
    EXPECT_EQ(s.SelectedController(), 0);

    // An index the list does not hold is refused.
    EXPECT_EQ(zamtest::errorOf([&] { s.setSelectedLocation(2); }), 380);
    // Both lists hold two entries, so the valid indexes are 0 and 1: 2 is the first one past the
    // end of the sites, and 5 is well past the end of the controllers. A refused index leaves the
    // earlier choice in place.
    EXPECT_EQ(zamtest::errorOf([&] { s.setSelectedController(5); }), 380);
    EXPECT_EQ(s.SelectedLocation(), 1);
}

// ---- The dialogs -------------------------------------------------------------------------------

namespace {

QHash<int, QString> frenchPrintTexts()
{
    // Starts from the English table and replaces entries by number, so a text with no French entry
    // here appears in English instead of going missing.
    QHash<int, QString> t = zamtest::englishPrintTexts();
    t[104] = QStringLiteral("&OK");
    t[125] = QStringLiteral("&Annuler");
    t[2265] = QStringLiteral("Jours d'arrêt");
    t[151] = QStringLiteral("Notes");
    t[247] = QStringLiteral("Configuration");
    t[252] = QStringLiteral("Informations système");
    t[284] = QStringLiteral("Options d'impression");
    t[285] = QStringLiteral("Informations");
    t[286] = QStringLiteral("Arborescence du système");
    t[320] = QStringLiteral("Fenêtres de non-arrosage");
    t[321] = QStringLiteral("Arrosages");
    t[322] = QStringLiteral("Alarmes");
    t[324] = QStringLiteral("Date de début :");
    t[325] = QStringLiteral("Date de fin :");
    t[326] = QStringLiteral("Période");
    t[329] = QStringLiteral("Informations système uniquement");
    t[331] = QStringLiteral("Informations de configuration");
    t[332] = QStringLiteral("Programmes des programmateurs");
    t[334] = QStringLiteral("Sélection des appareils");
    return t;
}

// How a test answers a dialog shown through the modal seam: what it does with the shown dialog.
using Driver = std::function<void(QDialog&)>;

// The driver stays in the context until the next call replaces it. The tests' lambdas mostly
// capture local variables by reference, so the dialog has to be shown while those variables are
// still alive.
void drive(zamtest::PrintOptionsContext& ctx, Driver driver)
{
    ctx.driver = std::move(driver);
}

} // namespace

TEST(frmPrintHomeOptions, okCancelCloseAndSetup)
{
    const struct Case {
        const char* name;
        int setup; // -1: Setup not pressed; 1: it succeeds (or is cancelled); 0: it fails
        bool uncheckTree;
        // Null when nothing is left to press because the failed set-up has already closed the
        // dialog.
        const char* button; // pressed last, or "close"
        bool print;
        bool systemTree;
    } cases[] = {
        {"OK at once", -1, false, "cmdOK", true, true},
        {"tree cleared, OK", -1, true, "cmdOK", true, false},
        {"Cancel", -1, false, "cmdCancel", false, true},
        {"close box", -1, false, "close", false, true},
        {"setup cancelled keeps the dialog and its ticks", 1, true, "cmdOK", true, false},
        {"setup failed closes as cancelled", 0, false, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zamtest::PrintOptionsContext ctx;
        zamo::frmPrintHomeOptions dialog(ctx.ports());
        // Also false for -1, which does no harm: in those rows the set-up button is never pressed.
        ctx.setupSucceeds = c.setup == 1;
        bool visibleAfterSetup = false;
        drive(ctx, [&](QDialog&) {
            // Holds at the start of every row: both boxes ticked, and the answer already
            // "cancelled" before a button is pressed.
            EXPECT_TRUE(dialog.chkSystemTree->isChecked());
            EXPECT_TRUE(dialog.chkSystemInformation->isChecked());
            EXPECT_TRUE(dialog.Cancel());
            if (c.uncheckTree) dialog.chkSystemTree->click();
            if (c.setup >= 0) {
                dialog.cmdSetup->click();
                // Read straight after the set-up returns. The OK pressed next closes the dialog in
                // any case and would hide whether the set-up had kept it open.
                visibleAfterSetup = dialog.isVisible();
            }
            if (!c.button) return;
            // close() plays the window's close box. Other entries are looked up by Qt object name,
            // so the names in the table must match those of the buttons: findChild returns null
            // for an unknown name, and the click would then crash.
            if (QString::fromLatin1(c.button) == QLatin1String("close"))
                dialog.close();
            else
                dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        });
        // The result means "go on and print", the opposite of Cancel(): only the rows that press
        // OK expect true.
        EXPECT_EQ(zamo::ShowPrintHomeOptions(dialog), c.print);
        EXPECT_EQ(dialog.SystemTree(), c.systemTree);
        EXPECT_TRUE(dialog.SystemInformation());
        if (c.setup >= 0) {
            EXPECT_EQ(ctx.setups, 1);
            EXPECT_EQ(visibleAfterSetup, c.setup == 1);
        }
    }
}

// Pages and copies Print Setup chose for the printout show in the dialog's title once it returns, and
// a later showing with none chosen is titled plainly again.
TEST(frmPrintHomeOptions, pagesAndCopiesChosenInSetup_showInTheTitle_forThatPrintoutOnly)
{
    zamtest::PrintOptionsContext ctx;
    zamo::frmPrintHomeOptions dialog(ctx.ports());
    QString titleAfterSetup;
    drive(ctx, [&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printing Options"));
        // Set before the click, because the dialog takes up the chosen pages and copies when the
        // set-up returns. The plain title then gains them in brackets: "Printing Options" becomes
        // "Printing Options (pages 1 to 1, 3 copies)".
        ctx.chosen = QStringLiteral("pages 1 to 1, 3 copies");
        dialog.cmdSetup->click();
        titleAfterSetup = dialog.windowTitle();
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintHomeOptions(dialog));
    EXPECT_EQ(titleAfterSetup, QStringLiteral("Printing Options (pages 1 to 1, 3 copies)"));

    ctx.chosen.clear(); // the next command: nothing chosen for its printout
    QString titleShown;
    // The same dialog object is shown again, so a title left over from the first printout would be
    // caught here.
    drive(ctx, [&](QDialog&) {
        titleShown = dialog.windowTitle();
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintHomeOptions(dialog));
    EXPECT_EQ(titleShown, QStringLiteral("Printing Options"));
}

TEST(frmPrintHomeOptions, everyShowingStartsTicked)
{
    zamtest::PrintOptionsContext ctx;
    zamo::frmPrintHomeOptions dialog(ctx.ports());
    drive(ctx, [&](QDialog&) {
        dialog.chkSystemTree->click();
        dialog.chkSystemInformation->click();
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintHomeOptions(dialog));
    // The cleared ticks can still be read after the dialog has closed; they come back only when it
    // is shown again.
    EXPECT_FALSE(dialog.SystemTree());
    EXPECT_FALSE(dialog.SystemInformation());
    drive(ctx, [&](QDialog&) {
        EXPECT_TRUE(dialog.chkSystemTree->isChecked());
        EXPECT_TRUE(dialog.chkSystemInformation->isChecked());
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintHomeOptions(dialog));
    EXPECT_TRUE(dialog.SystemTree());
}

// A day that does not exist, typed into the period: Qt's picker mended it on the way (29 February 2026
// became the 28th) and the printout took the mended day. Now a box quotes it as typed and the picker
// keeps its day; OK pressed with the impossible day still in the picker waits for a day that exists.
TEST(frmPrintOverviewOptions, typedDaysThatDoNotExist_areRefusedAsTyped_andOkWaitsForADayThatExists)
{
    zamtest::PrintOptionsContext ctx;
    ctx.texts->set(792, QStringLiteral("Wrong input"));
    // %1 is the text as typed, %2 and %3 the month and year, %4 the last day of that month. For
    // 2/29/2026 they become 2/29/2026, February, 2026 and 28, as the box expected below shows.
    ctx.texts->set(1491, QStringLiteral("\u201C%1\u201D cannot be the end date: the days of %2 %3 run from 1 to %4."));
    ctx.texts->set(1492, QStringLiteral("\u201C%1\u201D cannot be the start date: the months run from 1 to 12."));
    zamo::frmPrintOverviewOptions dialog(ctx.ports());
    // Types into a picker as a user who tabbed to it. Dropping the focus first makes sure it is
    // gained anew, even by a picker that had it already, and gaining it by Tab puts Qt's date
    // editor on its first section, so the keys start at the month. Without enter the typed text is
    // still pending when the next step comes.
    const auto type = [&](QDateEdit* picker, const QString& typed, bool enter) {
        dialog.activateWindow();
        picker->clearFocus();
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, typed);
        if (enter) QTest::keyClick(picker, Qt::Key_Return);
    };
    drive(ctx, [&](QDialog&) {
        // The box is announced before the keys that raise it, and verify() then checks that it
        // came.
        ctx.boxes->expectBoxText(zamtest::BoxKind::Standard,
                                 QStringLiteral("\u201C2/29/2026\u201D cannot be the end date: the days of February "
                                                "2026 run from 1 to 28."),
                                 zamo::MessageBoxes::Ok);
        type(dialog.dtpEndDate, QStringLiteral("2/29/2026"), true);
        ctx.boxes->verify();
        // The refused entry leaves the end date the caller gave, not the mended 28 February.
        EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 6, 30));

        // Typed and OK pressed at once: refused, and the dialog stays.
        ctx.boxes->expectBoxText(zamtest::BoxKind::Standard,
                                 QStringLiteral("\u201C13/1/2026\u201D cannot be the start date: the months run"),
                                 zamo::MessageBoxes::Ok);
        type(dialog.dtpStartDate, QStringLiteral("13/1/2026"), false);
        // Calling click() in code does not move the keyboard focus, so the pending text has to be
        // judged by OK itself; a check that waited for the picker to lose the focus would come too
        // late.
        dialog.cmdOK->click();
        ctx.boxes->verify();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2026, 6, 1));

        // A day that exists, again with no Return: the same OK now takes the pending text and
        // closes the dialog. It lies before the start date of 1 June, which is allowed.
        type(dialog.dtpEndDate, QStringLiteral("2/28/2026"), false);
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintOverviewOptions(dialog, zam::DateTime::fromParts(2026, 6, 1),
                                               zam::DateTime::fromParts(2026, 6, 30)));
    EXPECT_EQ(dialog.StartDate().value(), zam::DateTime::fromParts(2026, 6, 1).value());
    EXPECT_EQ(dialog.EndDate().value(), zam::DateTime::fromParts(2026, 2, 28).value());
}

TEST(frmPrintOverviewOptions, datesFromCaller_boxesTicked_setupFailure)
{
    zamtest::PrintOptionsContext ctx;
    zamo::frmPrintOverviewOptions dialog(ctx.ports());
    const zam::DateTime start = zam::DateTime::fromParts(2026, 6, 1);
    const zam::DateTime end = zam::DateTime::fromParts(2026, 6, 30);
    drive(ctx, [&](QDialog&) {
        EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2026, 6, 1));
        EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 6, 30));
        // Each box is checked and then cleared in turn, so all four must read as unticked once the
        // dialog has closed.
        for (QCheckBox* box : {dialog.chkWateringEvent, dialog.chkNonWWs, dialog.chkAlarm, dialog.chkNote}) {
            EXPECT_TRUE(box->isChecked());
            box->click();
        }
        // Typed key by key, each date on the way taken by the options: before the start is allowed.
        dialog.activateWindow();
        dialog.dtpEndDate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog.dtpEndDate, QStringLiteral("5/15/2026"));
        // The options take up each date that arises between two keys. This must not write back
        // into the picker, or the text would change under the user's typing.
        EXPECT_EQ(dialog.dtpEndDate->text(), QStringLiteral("5/15/2026"));
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(zamo::ShowPrintOverviewOptions(dialog, start, end));
    // One expectation for all four: a single box still ticked would make it fail.
    EXPECT_FALSE(dialog.WateringEvents() || dialog.NonWaterWins() || dialog.Alarms() || dialog.notes());
    EXPECT_EQ(dialog.StartDate().value(), start.value());
    EXPECT_EQ(dialog.EndDate().value(), zam::DateTime::fromParts(2026, 5, 15).value());

    // Set-up cancelled keeps it open; set-up failed closes it as cancelled.
    ctx.setupSucceeds = true;
    drive(ctx, [&](QDialog&) {
        dialog.cmdSetup->click();
        EXPECT_TRUE(dialog.isVisible());
        // Changed within the same showing: the first set-up leaves the dialog open, and the
        // second, now failing, closes it.
        ctx.setupSucceeds = false;
        dialog.cmdSetup->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(zamo::ShowPrintOverviewOptions(dialog, start, end));
    // The first showing cleared this box, so finding it ticked proves that the second showing
    // reset it even though it ended as cancelled.
    EXPECT_TRUE(dialog.WateringEvents());
}

TEST(frmPrintProgramOptions, membersAndSystemOnlyRule_setupFromDialog)
{
    zamtest::PrintOptionsContext ctx;
    zamo::frmPrintProgramOptions dialog(ctx.ports());
    // Fills through the dialog's own members, as the Programming screen's filler would.
    struct DialogFiller : zamo::PrintControllerListFiller {
        zamo::frmPrintProgramOptions* dialog = nullptr;
        QString all;
        // The state passed in goes unused: this filler reads and changes the choices through the
        // dialog, which has to lead to the same state.
        void fillControllerList(zamo::PrintProgramOptionsState&) override
        {
            dialog->ClearControllerList();
            dialog->AddItemToControllerList(all);
            if (dialog->SelectedLocation() == 1) dialog->AddItemToControllerList(QStringLiteral("(01) Front lawn"));
            dialog->setSelectedController(0);
        }
    } filler;
    filler.dialog = &dialog;
    filler.all = ctx.texts->text(618);
    // Attached before any site is added, so that the first choice of a site can already fill the
    // controllers.
    dialog.state().setControllerListFiller(&filler);
    dialog.setSystemOnly(false);
    EXPECT_TRUE(dialog.fraDevices->isEnabled());
    EXPECT_FALSE(dialog.cmbLocationSelection->isEnabled());

    dialog.AddItemToLocationList(QStringLiteral("(All sites)"));
    dialog.AddItemToLocationList(QStringLiteral("(01) North"));
    // The same call as above, repeated now that there are sites: the first one found none and left
    // the lists disabled. This time the first site is chosen and its single controller entry
    // filled in.
    dialog.setSystemOnly(false);
    EXPECT_TRUE(dialog.cmbLocationSelection->isEnabled());
    EXPECT_EQ(dialog.cmbLocationSelection->currentIndex(), 0);
    EXPECT_EQ(dialog.cmbControllerSelection->count(), 1);

    ctx.setupSucceeds = true;
    drive(ctx, [&](QDialog&) {
        EXPECT_TRUE(dialog.chkDeviceConfiguration->isChecked());
        EXPECT_FALSE(dialog.chkDevicePrograms->isChecked());
        dialog.cmbLocationSelection->setCurrentIndex(1);
        // Qt emits activated only when a user picks an entry, not when the index is set in code,
        // so the test sends the signal itself to make the dialog take up the new site.
        emit dialog.cmbLocationSelection->activated(1);
        EXPECT_EQ(dialog.cmbControllerSelection->count(), 2);
        // Ticking this disables the frame and the lists but must not forget what was chosen in
        // them: site 1 is still selected after the showing.
        dialog.chkSystemOnly->click();
        EXPECT_FALSE(dialog.fraDevices->isEnabled());
        EXPECT_FALSE(dialog.cmbControllerSelection->isEnabled());
        dialog.cmdSetup->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.chkDevicePrograms->click();
        dialog.cmdOK->click();
    });
    // showModal() is called directly here, so the answer is read from Cancel() afterwards.
    dialog.showModal();
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_TRUE(dialog.SystemOnly());
    EXPECT_TRUE(dialog.DevicePrograms());
    EXPECT_EQ(dialog.SelectedLocation(), 1);
    EXPECT_EQ(dialog.SelectedController(), 0);
}

// ---- Screenshots of the three dialogs, in English and in French --------------------------------

TEST(PrintOptionDialogs, screenshots)
{
    for (int language : {0, 1}) {
        const QString suffix = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        zamtest::PrintOptionsContext ctx;
        // The texts are replaced before the dialogs are built, so that ctx.ports() hands each of
        // them this language.
        ctx.texts = std::make_shared<zamo::MapTextProvider>(
            language == 0 ? zamtest::englishPrintTexts() : frenchPrintTexts(), language);
        auto grab = [&](const QString& name) {
            // Name and suffix are captured by value: the driver runs in a later showing, when the
            // parameter of grab no longer exists and a reference to it would dangle.
            drive(ctx, [name, suffix](QDialog& dialog) {
                const QImage image = dialog.grab().toImage();
                EXPECT_FALSE(image.isNull());
                EXPECT_TRUE(image.save(QStringLiteral("/tmp/zamo-%1-%2.png").arg(name, suffix)));
                // Ends the showing as cancelled, which is why the calls below expect false, or
                // Cancel() to be true.
                dialog.reject();
            });
        };
        zamo::frmPrintHomeOptions home(ctx.ports());
        grab(QStringLiteral("frmPrintHomeOptions"));
        EXPECT_FALSE(zamo::ShowPrintHomeOptions(home));

        zamo::frmPrintOverviewOptions overview(ctx.ports());
        grab(QStringLiteral("frmPrintOverviewOptions"));
        EXPECT_FALSE(zamo::ShowPrintOverviewOptions(overview, zam::DateTime::fromParts(2026, 6, 1),
                                                    zam::DateTime::fromParts(2026, 6, 30)));

        zamo::frmPrintProgramOptions program(ctx.ports());
        // The lists get entries so that the picture shows them filled; the selections follow the
        // entries because an index is refused until its list holds it.
        program.AddItemToLocationList(QStringLiteral("(All sites)"));
        program.AddItemToControllerList(QStringLiteral("(All controllers)"));
        program.setSelectedLocation(0);
        program.setSelectedController(0);
        grab(QStringLiteral("frmPrintProgramOptions"));
        program.showModal();
        EXPECT_TRUE(program.Cancel());
        // Shown, every box speaks the program's language, the one that nothing reads as well.
        EXPECT_EQ(program.chkOffDates->text(), ctx.texts->text(2265));
    }
}

TEST(frmPrintProgramOptions, setupFailure_closesAsCancelled_closeBoxToo)
{
    zamtest::PrintOptionsContext ctx;
    zamo::frmPrintProgramOptions dialog(ctx.ports());
    // The set-up fails, so the click alone must close the dialog, with neither OK nor Cancel
    // pressed.
    ctx.setupSucceeds = false;
    drive(ctx, [&](QDialog&) {
        dialog.cmdSetup->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    dialog.showModal();
    EXPECT_TRUE(dialog.Cancel());

    // The same dialog is shown once more and left by its close box, which must count as cancelled
    // just like the failed set-up.
    drive(ctx, [&](QDialog&) {
        EXPECT_TRUE(dialog.Cancel()); // a new showing starts cancelled
        dialog.close();
    });
    dialog.showModal();
    EXPECT_TRUE(dialog.Cancel());
}
