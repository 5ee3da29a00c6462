// The non-water windows panel's rules without widgets: what is listed on a pinned clock, the repeat
// choices a window's length allows, adding, rewriting and deleting through the dialog's seam, the OK
// that refuses an end that does not follow the start, and a normal user who can only look.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramContent.h"
#include "programming/scheduling/NonWaterPresenter.h"

#include "core/ResourceTexts.h"

#include "zamcore/NonWaterWindow.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zam::DateTime;
using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

// Stands in for the real panel: each call from the presenter is kept as the last value told, so a
// test reads the state after a call rather than a history.
struct FakeNonWaterView : NonWaterView {
    NonWaterContent content;
    int fills = 0;
    // These start as the opposite of what the first ShowNonWaterWindows has to set for an
    // administrator, so a presenter that never made the calls would fail the first test.
    bool editDelete = true, add = false, always = true;
    void showWindows(const NonWaterContent& c) override
    {
        content = c;
        // Counted because a refill with the same rows would otherwise leave no trace; the delete
        // test compares the count before and after.
        ++fills;
    }
    void setEditDeleteEnabled(bool on) override { editDelete = on; }
    void setAddEnabled(bool on) override { add = on; }
    void setSelectionAlwaysShown(bool on) override { always = on; }
    void chooseWindow(qint32 id) override { chosen = id; }
    qint32 chosen = -1; // the window Edit and Delete would act on; -1 never told
};

// One presenter wired to a test network, a scripted message box and the fake view. The seams'
// lambdas capture this, so a Panel must stay where it was built. The presenter is declared last
// because members are destroyed in reverse order, so it goes before what it was given.
struct Panel {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // Built from texts, so it has to be declared after it.
    zamtest::ScriptedBoxes boxes{texts};
    // The normal user test changes this after the constructor has handed it to the seams and still
    // expects the new level to count, so it must be looked up when needed, not copied at
    // construction.
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    FakeNonWaterView view;
    // The dialog: what it was prepared with, and what its OK hands over (none: Cancel).
    std::vector<NonWaterDialogSetup> setups;
    // Used up from the front. Running out while OK is still refused ends the dialog just as an
    // empty answer does, so a test cannot hang here.
    std::vector<std::optional<NonWaterDialogValues>> answers;
    std::vector<bool> okResults;
    std::unique_ptr<NonWaterPresenter> mgr;

    Panel()
    {
        NonWaterPresenter::Seams s;
        // The cast assigns only the base part of the seams. It comes before the assignments below
        // so that it cannot overwrite what they set.
        static_cast<zamo::programming::PresenterSeams&>(s) = net.presenterSeams(*texts, boxes, userLevel);
        s.now = [this] { return net.clock->now(); };
        // A format with the AM/PM marker; the add test expects the dialog to be given "hh:mm AP",
        // the marker Qt's formats use.
        s.shortTimeFormat = [] { return QStringLiteral("hh:mm AM/PM"); };
        s.showDialog = [this](const NonWaterDialogSetup& setup, zamo::programming::NonWaterEntryCheck& check) {
            // Recorded before any answer is played, so the setup can be checked after a Cancel
            // too. Several presses of OK in one dialog leave a single entry.
            setups.push_back(setup);
            // Each answer is one press of OK; the dialog stays while OK is refused.
            while (!answers.empty()) {
                // A copy, not a reference, because the erase on the next line would leave a
                // reference to the front element pointing at something else.
                const auto answer = answers.front();
                answers.erase(answers.begin());
                if (!answer) return;
                // The presenter's check runs while its showDialog call is still open. False loops
                // on to the next answer, as a user would correct the entry and press OK again.
                const bool closed = check.accept(*answer);
                okResults.push_back(closed);
                if (closed) return;
            }
        };
        mgr = std::make_unique<NonWaterPresenter>(net.ports(), std::move(s), view);
    }
    // IDs in the order of the rows, so comparing them checks both which windows are listed and how
    // they are sorted.
    QStringList listedIDs() const
    {
        QStringList ids;
        for (const auto& r : view.content.rows) ids << QString::number(r.id);
        return ids;
    }
};

DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi);
}

} // namespace

// The network brings windows 401 and 402, and three more are added here. A one-time window drops
// out by the day it ended, not the hour: 403 ended at 1 AM on the pinned day and stays. 404 and
// 405 ended earlier, but their repeat code is not once, so they stay too.
TEST(NonWaterContent, listedOnThePinnedClock_pastOneTimeWindowsLeftOut_weeklyCellsNameTheWeekday)
{
    Panel p;
    auto windows = p.net.system->NonWaterBlocks();
    windows->Add(403, 1, zam::eSystemType, at(2026, 3, 2, 23), at(2026, 3, 3, 1), zam::once,
                 QStringLiteral("Ends today"));
    windows->Add(404, 1, zam::eSystemType, at(2025, 1, 1, 6), at(2025, 1, 1, 7), zam::daily, QString());
    windows->Add(405, 1, zam::eSystemType, at(2026, 3, 1), at(2026, 3, 1, 1), 9, QStringLiteral("Odd"));
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    // 401 ended yesterday; it stays in the model.
    EXPECT_EQ(p.listedIDs(), (QStringList{"402", "403", "404", "405"}));
    // Two from the network and three added: leaving 401 out of the list must not remove it from
    // the model.
    EXPECT_EQ(windows->count(), 5);
    EXPECT_EQ(p.view.content.caption, "System Non Water Windows");
    EXPECT_EQ(p.view.content.headers[0], "Start Time");
    EXPECT_EQ(p.view.content.buttons[1], "Edit");
    const auto& weekly = p.view.content.rows[0];
    EXPECT_EQ(weekly.cells[0], "Monday 08:00 PM 3/2/2026");
    EXPECT_EQ(weekly.cells[1], "Monday 10:30 PM 3/2/2026");
    EXPECT_EQ(weekly.cells[2], "Weekly");
    EXPECT_EQ(weekly.cells[3], "Mowing");
    // Window 403 is a one-time window, so its cell has no weekday, unlike the weekly row above.
    EXPECT_EQ(p.view.content.rows[1].cells[0], "11:00 PM 3/2/2026");
    EXPECT_EQ(p.view.content.rows[3].cells[2], ""); // a repeat code it does not know
    EXPECT_FALSE(p.view.editDelete);
    EXPECT_TRUE(p.view.add);
    EXPECT_FALSE(p.view.always);
    // Zero is the presenter saying that nothing is chosen, which differs from the fake's -1 for
    // never having been told.
    EXPECT_EQ(p.view.chosen, 0);

    // The same presenter is pointed at another level; the rows of the system must not linger when
    // the site has no windows.
    p.mgr->ShowNonWaterWindows({zamo::Level::Site, 20});
    EXPECT_EQ(p.view.content.caption, "Site Non Water Windows");
    EXPECT_TRUE(p.view.content.rows.empty());
    p.mgr->ShowNonWaterWindows({zamo::Level::Controller, 2000000});
    EXPECT_EQ(p.view.content.caption, "Controller Non Water Windows");
}

// Once is offered for every length. Daily needs at most 24 clock hours, weekly 7 days, monthly 31
// and yearly 365; each limit is tested at its last allowed value and one past it. The codes are 0
// once, 1 daily, 2 weekly, 3 monthly, 4 yearly.
TEST(NonWaterContent, repeatChoices_byLength_table)
{
    const auto texts = zamo::createTextProvider(0);
    // Clock hours count the full hours passed on the clock, not elapsed time. From 8:30 to 8:59
    // the next day is 24, so daily is offered; to 9:00 it is 25 although only 24 and a half hours
    // went by. An end before the start still gets the full list, since refusing it is left to OK.
    const struct {
        DateTime start, end;
        QList<int> offered;
    } cases[] = {
        {at(2026, 3, 3, 8, 30), at(2026, 3, 4, 8, 59), {0, 1, 2, 3, 4}}, // 24 clock hours
        {at(2026, 3, 3, 8, 30), at(2026, 3, 4, 9, 0), {0, 2, 3, 4}},     // 25
        {at(2026, 3, 3), at(2026, 3, 10), {0, 2, 3, 4}},                 // 7 days
        {at(2026, 3, 3), at(2026, 3, 11), {0, 3, 4}},                    // 8
        {at(2026, 3, 1), at(2026, 4, 1), {0, 3, 4}},                     // 31
        {at(2026, 3, 1), at(2026, 4, 2), {0, 4}},                        // 32
        {at(2026, 3, 1), at(2027, 3, 1), {0, 4}},                        // 365
        {at(2026, 3, 1), at(2027, 3, 2), {0}},                           // 366
        {at(2026, 3, 3, 12), at(2026, 3, 3, 9), {0, 1, 2, 3, 4}},        // an end before the start
    };
    for (const auto& c : cases) {
        QList<int> offered;
        for (const auto& r : repeatChoices(c.start, c.end, *texts)) offered << r.repeat;
        EXPECT_EQ(offered, c.offered) << c.start.value() << " " << c.end.value();
    }
    // One minute across the full hour counts as an hour, while the 59 minutes below that stay
    // inside one hour count as none.
    EXPECT_EQ(clockHoursBetween(at(2026, 3, 3, 8, 59), at(2026, 3, 3, 9, 0)), 1);
    EXPECT_EQ(clockHoursBetween(at(2026, 3, 3, 8, 0), at(2026, 3, 3, 8, 59)), 0);
    EXPECT_EQ(repeatChoices(at(2026, 3, 3), at(2026, 3, 3, 1), *texts).back().name, "Yearly");
}

// The result is a position in the list, not a repeat code: monthly is code 3 but sits at index 1
// when daily and weekly are missing. A repeat that is gone falls back to index 0, which is Once in
// every list.
TEST(NonWaterContent, aRebuiltRepeatListKeepsTheChoiceWhileItIsOffered)
{
    const auto texts = zamo::createTextProvider(0);
    const auto all = repeatChoices(at(2026, 3, 3, 8), at(2026, 3, 3, 9), *texts);
    const auto nineDays = repeatChoices(at(2026, 3, 3), at(2026, 3, 12), *texts); // once, monthly, yearly
    EXPECT_EQ(keptRepeatIndex(all, zam::weekly), 2);
    EXPECT_EQ(keptRepeatIndex(all, zam::once), 0);
    EXPECT_EQ(keptRepeatIndex(nineDays, zam::monthly), 1);
    EXPECT_EQ(keptRepeatIndex(nineDays, zam::anually), 2);
    EXPECT_EQ(keptRepeatIndex(nineDays, zam::weekly), 0); // no longer offered: Once
    EXPECT_EQ(keptRepeatIndex(nineDays, zam::daily), 0);
}

// An edited window of 40 days stored as monthly: the dialog lists monthly for it although its length
// no longer allows it, and lists it again whenever the pickers come back to that window (after a
// date that was refused, or changed and changed back); any other window lists what its length allows.
TEST(NonWaterContent, dialogRepeatChoices_theOpenedWindowKeepsItsList_otherWindowsByLength)
{
    const auto texts = zamo::createTextProvider(0);
    zam::NonWaterWindow window;
    window.setStartTime(at(2026, 3, 1, 6));
    window.setEndTime(at(2026, 4, 10, 9));
    window.setRepeat(zam::monthly);
    // March 1 to April 10 is 40 days, past the 31 that monthly allows, so length alone would give
    // only 0 and 4. The 3 comes from the stored repeat.
    const NonWaterDialogSetup setup =
        editWindowSetup(zamo::Level::Site, window, at(2026, 3, 3), *texts, QStringLiteral("HH:mm"));
    const auto repeatsOf = [](const std::vector<RepeatChoice>& choices) {
        QList<int> repeats;
        for (const RepeatChoice& c : choices) repeats << c.repeat;
        return repeats;
    };
    ASSERT_EQ(repeatsOf(setup.repeats), (QList<int>{0, 3, 4}));
    // Only an exact match of both start and end brings back the opened window's list. One hour
    // more, or a start one day later, which is still 39 days, loses monthly.
    const struct {
        DateTime start, end;
        QList<int> listed;
    } cases[] = {
        {at(2026, 3, 1, 6), at(2026, 4, 10, 9), {0, 3, 4}}, // the window opened: its own list
        {at(2026, 3, 1, 6), at(2026, 4, 10, 10), {0, 4}},   // an hour longer: by length
        {at(2026, 3, 2, 6), at(2026, 4, 10, 9), {0, 4}},
        {at(2026, 3, 1, 6), at(2026, 3, 1, 9), {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repeatsOf(dialogRepeatChoices(setup, c.start, c.end, *texts)), c.listed)
            << c.start.value() << " " << c.end.value();
    // The seconds are dropped. Otherwise a picker standing at 9:00:59 would not match the stored
    // 9:00, and the opened window would lose its own list.
    EXPECT_EQ(pickedTime(QDate(2026, 4, 10), QTime(9, 0, 59)), at(2026, 4, 10, 9));
}

TEST(NonWaterPresenter, add_offersAllFive_storesWithTheNextID_okRefusedUntilTheEndFollowsTheStart)
{
    Panel p;
    p.mgr->ShowNonWaterWindows({zamo::Level::Site, 10});
    // Cleared so that the flag found set at the end can only come from the steps below.
    p.net.system->setsaveDirty(false);
    // OK with an end before the start: refused with its message; then a good window.
    p.answers = {NonWaterDialogValues{at(2026, 3, 5, 8), at(2026, 3, 5, 7), 0, "x"},
                 NonWaterDialogValues{at(2026, 3, 5, 8), at(2026, 3, 5, 8), 0, "x"},
                 NonWaterDialogValues{at(2026, 3, 5, 8), at(2026, 3, 5, 17), zam::daily, "Pump repairs"}};
    // One box is scripted for each refused press; the third press must close the dialog without
    // any.
    p.boxes.expectBox(BoxKind::Standard, 1087, MessageBoxes::Ok);
    p.boxes.expectBox(BoxKind::Standard, 1087, MessageBoxes::Ok);
    p.mgr->AddNonWaterWindow();
    p.boxes.verify();
    EXPECT_EQ(p.okResults, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(p.setups.size(), 1u);
    const NonWaterDialogSetup& setup = p.setups[0];
    EXPECT_EQ(setup.caption, "Add Site Non Water Window");
    EXPECT_FALSE(setup.edit);
    EXPECT_EQ(setup.startDate, QDate(2026, 3, 3));
    EXPECT_EQ(setup.startTime, QTime(10, 0));
    EXPECT_EQ(setup.earliest, QDate(2026, 3, 3));
    // One year after the pinned day is the last date a new window's pickers offer.
    EXPECT_EQ(setup.latest, QDate(2027, 3, 3));
    EXPECT_EQ(setup.repeats.size(), 5u);
    EXPECT_EQ(setup.selectedRepeat, 0);
    EXPECT_EQ(setup.timeFormat, "hh:mm AP");

    const auto windows = p.net.sit(10)->NonWaterBlocks();
    ASSERT_EQ(windows->count(), 1);
    // 500 is the network's next free ID. It moves on to 501 below, so the two refused presses used
    // up none.
    const auto added = windows->byID(500);
    EXPECT_EQ(added->DeviceID(), 10);
    EXPECT_EQ(added->DeviceType(), zam::eLocationType);
    EXPECT_EQ(added->StartTime(), at(2026, 3, 5, 8));
    EXPECT_EQ(added->EndTime(), at(2026, 3, 5, 17));
    EXPECT_EQ(added->Repeat(), zam::daily);
    EXPECT_EQ(added->Note(), "Pump repairs");
    EXPECT_EQ(p.net.system->NextID(zam::WaterWindow_tt), 501);
    EXPECT_TRUE(p.net.system->saveDirty());
    EXPECT_TRUE(p.net.verify->NeedToRunVer());
    EXPECT_EQ(p.listedIDs(), QStringList{"500"});
    EXPECT_FALSE(p.view.editDelete);
}

// Compare with the add test: no window, no ID taken and nothing to save, yet the verification is
// marked due just for having opened the dialog.
TEST(NonWaterPresenter, cancel_changesNothing_butAVerificationIsDue)
{
    Panel p;
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    p.answers = {std::nullopt};
    p.mgr->AddNonWaterWindow();
    EXPECT_EQ(p.net.system->NonWaterBlocks()->count(), 2);
    EXPECT_EQ(p.net.system->NextID(zam::WaterWindow_tt), 500);
    EXPECT_FALSE(p.net.system->saveDirty());
    EXPECT_TRUE(p.net.verify->NeedToRunVer());
}

TEST(NonWaterPresenter, select_emptyCellOrHeaderChoosesNone_aWindowEnablesEditAndDelete)
{
    Panel p;
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    const auto windows = p.net.system->NonWaterBlocks();
    p.mgr->SelectNonWaterWindow(-1, "Start Time");
    EXPECT_EQ(p.view.chosen, 0);
    // Row 1 is already past the end because 401 is not listed. Row numbers refer to the displayed
    // rows, not to the model's windows.
    p.mgr->SelectNonWaterWindow(1, ""); // the empty row after the windows
    EXPECT_EQ(p.view.chosen, 0);
    EXPECT_FALSE(p.view.editDelete);
    p.mgr->SelectNonWaterWindow(0, "Weekly");
    EXPECT_EQ(p.view.chosen, 402);
    EXPECT_TRUE(p.view.editDelete);
    EXPECT_TRUE(p.view.always);
    // An empty note cell of a window's row chooses nothing.
    windows->byID(402)->setNote(QString());
    p.mgr->SelectNonWaterWindow(0, "");
    EXPECT_EQ(p.view.chosen, 0);
    // Choosing is the panel's: the model's current window is not touched.
    EXPECT_EQ(windows->CurrentKey(), "NONE");
}

TEST(NonWaterPresenter, edit_offersTheStoredRepeatAndKeepsTheStoredDates_confirmRewrites)
{
    Panel p;
    // Three days stored as daily, starting before today.
    const auto windows = p.net.system->NonWaterBlocks();
    // 72 clock hours, so daily is beyond what the length allows. It is listed as row 1, after 402,
    // because it repeats although its dates are past.
    windows->Add(410, 1, zam::eSystemType, at(2026, 2, 27, 6), at(2026, 3, 2, 6), zam::daily, QStringLiteral("Long"));
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    p.mgr->SelectNonWaterWindow(1, "Daily");
    ASSERT_EQ(p.view.chosen, 410);
    // The dates are left as stored, with a start before the pinned day. OK must accept that here,
    // since only the order of start and end is tested.
    p.answers = {NonWaterDialogValues{at(2026, 2, 27, 6), at(2026, 3, 2, 6), zam::monthly, QStringLiteral("Longer")}};
    p.mgr->EditNonWaterWindow(p.view.chosen);
    ASSERT_EQ(p.setups.size(), 1u);
    const NonWaterDialogSetup& s = p.setups[0];
    EXPECT_EQ(s.caption, "Edit System Non Water Window");
    EXPECT_TRUE(s.edit);
    QList<int> offered;
    for (const auto& r : s.repeats) offered << r.repeat;
    EXPECT_EQ(offered, (QList<int>{0, 1, 2, 3, 4}));
    // selectedRepeat is an index into repeats, so it is looked up there instead of being compared
    // with the code.
    EXPECT_EQ(s.repeats[size_t(s.selectedRepeat)].repeat, zam::daily);
    EXPECT_EQ(s.startDate, QDate(2026, 2, 27));
    // The pickers' lower limit moves back to the stored start; with today as the limit, the stored
    // date could not be shown unchanged.
    EXPECT_EQ(s.earliest, QDate(2026, 2, 27));
    EXPECT_EQ(s.endEarliest, QDate(2026, 2, 27));
    EXPECT_EQ(s.endDate, QDate(2026, 3, 2));
    EXPECT_EQ(s.startTime, QTime(6, 0));
    EXPECT_EQ(s.note, "Long");
    // Found under its old ID, so the edit rewrites the window in place rather than replacing it
    // with a new one.
    const auto w = windows->byID(410);
    EXPECT_EQ(w->Repeat(), zam::monthly);
    EXPECT_EQ(w->Note(), "Longer");
    EXPECT_EQ(w->DeviceID(), 1);
    EXPECT_TRUE(p.net.system->saveDirty());

    // Stored as daily over three days is offered only because it is stored: a new window of that
    // length is not.
    QList<int> fresh;
    for (const auto& r : repeatChoices(at(2026, 2, 27, 6), at(2026, 3, 2, 6), *p.texts)) fresh << r.repeat;
    EXPECT_EQ(fresh, (QList<int>{0, 2, 3, 4}));
    // Nothing chosen: Edit does nothing.
    p.setups.clear();
    p.mgr->EditNonWaterWindow(0);
    EXPECT_TRUE(p.setups.empty());
}

TEST(NonWaterPresenter, delete_asksFirst_noKeepsIt_eitherWayTheGridIsFilledAndVerificationDue)
{
    Panel p;
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    const auto windows = p.net.system->NonWaterBlocks();
    p.mgr->SelectNonWaterWindow(0, "Weekly");
    // Taken after the selection, so the difference below counts only what the delete itself fills.
    const int fills = p.view.fills;
    p.boxes.expectBox(BoxKind::Standard, 1013, MessageBoxes::No);
    p.mgr->DeleteNonWaterWindow(p.view.chosen);
    p.boxes.verify();
    EXPECT_EQ(windows->count(), 2);
    EXPECT_EQ(p.view.fills, fills + 1);
    // The buttons go off with the refill even though the choice of 402 is kept, so the two can
    // differ after a No.
    EXPECT_FALSE(p.view.editDelete);
    EXPECT_TRUE(p.net.verify->NeedToRunVer());
    EXPECT_FALSE(p.net.system->saveDirty());
    EXPECT_EQ(p.boxes.shown().back().title, "Confirm Delete");

    EXPECT_EQ(p.view.chosen, 402); // No keeps the choice
    p.boxes.expectBox(BoxKind::Standard, 1013, MessageBoxes::Yes);
    p.mgr->DeleteNonWaterWindow(p.view.chosen);
    EXPECT_EQ(windows->count(), 1);
    EXPECT_FALSE(windows->findByID(402));
    EXPECT_TRUE(p.net.system->saveDirty());
    EXPECT_EQ(p.view.chosen, 0);
    // Nothing chosen: no question, the grid filled again.
    p.mgr->DeleteNonWaterWindow(p.view.chosen);
    EXPECT_EQ(windows->count(), 1);
}

TEST(NonWaterPresenter, normalUser_looksButDoesNotChange)
{
    Panel p;
    p.userLevel = zamo::Privilege::User;
    p.mgr->ShowNonWaterWindows({zamo::Level::System, 1});
    EXPECT_FALSE(p.view.add);
    p.mgr->SelectNonWaterWindow(0, "Weekly");
    EXPECT_EQ(p.view.chosen, 402);
    EXPECT_FALSE(p.view.editDelete);
    // The actions are called directly with a valid ID, past the disabled buttons, so the presenter
    // must check the user level itself. Each gives box 734 and stops before any dialog or delete
    // question.
    for (const auto& action : std::vector<std::function<void()>>{[&] { p.mgr->AddNonWaterWindow(); },
                                                                 [&] { p.mgr->EditNonWaterWindow(402); },
                                                                 [&] { p.mgr->DeleteNonWaterWindow(402); }}) {
        p.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
        action();
        p.boxes.verify();
    }
    EXPECT_TRUE(p.setups.empty());
    EXPECT_EQ(p.net.system->NonWaterBlocks()->count(), 2);
}
