/*
 * Exercises the screen history behind Back: hiding the active screen pushes its number and state,
 * and Back reopens the newest entry through the dispatcher. The harness plays both the view and
 * the dispatcher, so the manager's calls come back into it and are written to one log. Its open()
 * keeps a fixed order: hide the active screen, take the saved state if the back flag is set, then
 * make the new screen active. Tests compare that log, the harness's state array and the manager's
 * stack top, active screen and caption.
 */
#include "MainWindowFixture.h"

#include "mainwindow/ScreenMgr.h"

#include <gtest/gtest.h>

using namespace zamo;
using zamtest::BoxKind;

namespace {

// A dispatcher that logs the keys it is given and opens nothing.
struct KeyLog : ToolbarCommands {
    // Shares the harness's list, so that a key and the hide or reshow around it appear in the
    // order they happened.
    QStringList& log;
    explicit KeyLog(QStringList& into) : log(into) {}
    void ClickToolbar(const QString& key) override { log << key; }
};

// Four screens reduced to their protocol: a window whose hide pushes the screen's state (here a
// list of values), and an open (reached through the dispatcher on Back) that hides the active screen,
// restores the popped state when going back and makes itself active.
struct Harness : ScreenView, ToolbarCommands {
    zamtest::TestContext ctx;
    // The version numbers end up in the captions as "Zamo v.2.1.15 - ...". The context is declared
    // first because members are built in that order and the manager takes its services.
    ScreenMgr sm{ctx.services, {2, 1, 15}};
    // Indexed directly by screen number, 1 (Home) to 4 (Analysis), which leaves slot 0 spare.
    std::array<QVariantList, 5> state;
    QStringList log;
    QString caption;        // the window's caption as last shown
    bool hideFails = false; // the screen's hide routine raises

    void hideScreen(EnumScreenType s) override
    {
        // Raised before the log and the push, so a failing hide leaves no trace in either.
        if (hideFails) zam::raise(5, QStringLiteral("HomeMgr.HideHomeScreen"), QStringLiteral("Invalid"));
        log << QStringLiteral("hide%1").arg(s);
        // The manager files the state under the screen that is active at this moment, and ignores
        // the push while it is going back.
        sm.SaveSBScreenInfo(state[s]);
    }
    void reshowScreen(EnumScreenType s) override { log << QStringLiteral("reshow%1").arg(s); }
    void setFrameVisible(EnumScreenType, bool) override {}
    void showCaption(const QString& c) override { caption = c; }

    Harness()
    {
        // The manager is handed pointers to this object, so a Harness must stay where it was
        // built.
        sm.setView(this);
        sm.setDispatcher(this);
    }
    void ClickToolbar(const QString& key) override
    {
        log << key;
        // Keys other than the three named ones fall through to Analysis.
        const EnumScreenType s = key == "Home"       ? eHomeScreen
                                 : key == "Program"  ? eProgramScreen
                                 : key == "Overview" ? eOverviewScreen
                                                     : eAnalysisScreen;
        open(s);
    }
    void open(EnumScreenType s)
    {
        // The hide has to come first: once the new screen is active, the old one's state would be
        // filed under the wrong number.
        sm.HideSBActiveScreen();
        if (sm.GetSBBackFlag()) {
            // The cast throws if the entry holds another type; the harness pushes nothing but
            // QVariantList.
            if (auto saved = sm.GetSBScreenInfo()) state[s] = std::any_cast<QVariantList>(*saved);
        }
        sm.SetSBActiveScreen(s);
    }
};

} // namespace

// Home is opened with no screen active, so nothing is pushed and Back meets an empty stack. The
// log is cleared after the opening, so whatever it held later would come from Back.
TEST(ScreenMgr, backOnEmptyStack_changesNothing)
{
    Harness h;
    h.sm.InitializeSB();
    h.open(eHomeScreen);
    const QString caption = h.sm.caption();
    h.log.clear();
    h.sm.GoSBBack();
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(h.sm.caption(), caption);
    EXPECT_FALSE(h.sm.GetSBBackFlag());
}

// Back whose target refuses to open (no stations left for the Overview, say): the screen it hid is
// still the active one and is shown again with its state; the entry stays for a later Back.
TEST(ScreenMgr, backWhoseTargetRefusesToOpen_showsTheHiddenScreenAgain)
{
    Harness h;
    h.sm.InitializeSB();
    h.open(eOverviewScreen);
    h.open(eProgramScreen);
    KeyLog opensNothing(h.log);
    h.sm.setDispatcher(&opensNothing);
    h.log.clear();
    h.sm.GoSBBack();
    // Back hides Program (2) before it sends the target's key; as nothing opens, the view is asked
    // to show 2 again.
    EXPECT_EQ(h.log, (QStringList{"hide2", "Overview", "reshow2"}));
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eProgramScreen);
    EXPECT_EQ(h.sm.stackTop(), 1);
}

// Three openings make two pushes: Home's list in slot 1 and Program's {1, 7} in slot 2. The
// Overview is active and has no entry of its own yet.
TEST(ScreenMgr, homeProgramOverview_backRestoresEachWithItsState)
{
    Harness h;
    h.sm.InitializeSB();
    h.state[1] = {QStringLiteral("list"), 3, true, false, true, false, QStringLiteral("TL7")};
    h.open(eHomeScreen);
    h.state[2] = {1, 7};
    h.open(eProgramScreen);
    h.state[3] = {0, true, true, true, true, 45000.0, 0.5};
    h.open(eOverviewScreen);
    ASSERT_EQ(h.sm.stackTop(), 2);

    // The screens change their own state meanwhile; the saved copies stay.
    h.state[1] = {};
    h.state[2] = {0, 1};

    h.sm.GoSBBack();
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eProgramScreen);
    EXPECT_EQ(h.state[2], (QVariantList{1, 7}));
    EXPECT_EQ(h.sm.stackTop(), 1); // the Overview's push was ignored while going back
    EXPECT_FALSE(h.sm.GetSBBackFlag());

    h.sm.GoSBBack();
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(h.state[1].value(6).toString(), QStringLiteral("TL7"));
    EXPECT_EQ(h.sm.stackTop(), 0);

    h.log.clear();
    h.sm.GoSBBack();
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eHomeScreen);
}

// Eight openings make seven pushes, of screens 1, 2, 3, 4, 1, 2, 3. Six slots hold the first six;
// the seventh, the Overview (3), starts again at slot 1, and the older entries can no longer be
// reached.
TEST(ScreenMgr, sevenChangesWithoutBack_onlyTheNewestEntryIsLeft)
{
    Harness h;
    h.sm.InitializeSB();
    const EnumScreenType order[] = {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen,
                                    eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen};
    for (EnumScreenType s : order) {
        h.state[s] = {s * 10};
        h.open(s);
    }
    // Seven pushes: the seventh landed in slot 1 and the top is 1.
    EXPECT_EQ(h.sm.stackTop(), 1);
    EXPECT_EQ(h.sm.stackScreen(1), 3);
    h.sm.GoSBBack();
    EXPECT_EQ(h.sm.GetSBActiveScreen(), 3);
    EXPECT_EQ(h.sm.stackTop(), 0);
    h.log.clear();
    h.sm.GoSBBack();
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.sm.GetSBActiveScreen(), 3);
}

// Seven openings push 1, 2, 3, 4, 1, 2, which just fills the stack, and Back hands them out in
// reverse.
TEST(ScreenMgr, sixChanges_allSixComeBackInOrder)
{
    Harness h;
    h.sm.InitializeSB();
    const EnumScreenType order[] = {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen,
                                    eHomeScreen, eProgramScreen, eOverviewScreen};
    for (EnumScreenType s : order) h.open(s);
    EXPECT_EQ(h.sm.stackTop(), 6);
    QList<int> back;
    for (int i = 0; i < 6; ++i) {
        h.sm.GoSBBack();
        back << h.sm.GetSBActiveScreen();
    }
    EXPECT_EQ(back, (QList<int>{2, 1, 4, 3, 2, 1}));
    EXPECT_EQ(h.sm.stackTop(), 0);
}

// Asking for a saved state outside a Back gives nothing and pops nothing; otherwise an ordinary
// opening would use up an entry.
TEST(ScreenMgr, normalOpening_getsNoStateAndLeavesTheStack)
{
    Harness h;
    h.sm.InitializeSB();
    h.open(eHomeScreen);
    h.open(eProgramScreen);
    EXPECT_EQ(h.sm.stackTop(), 1);
    EXPECT_FALSE(h.sm.GetSBScreenInfo().has_value());
    EXPECT_EQ(h.sm.stackTop(), 1);
}

// Before a first screen is active there is nothing to hide, so neither the view nor the stack may
// be touched.
TEST(ScreenMgr, hideWithScreenZero_doesNothing)
{
    Harness h;
    h.sm.InitializeSB();
    h.sm.HideSBActiveScreen();
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.sm.stackTop(), 0);
}

TEST(ScreenMgr, pushedStateIsACopy)
{
    Harness h;
    h.sm.InitializeSB();
    h.sm.SetSBActiveScreen(eProgramScreen);
    QVariantList s{1, 7};
    h.sm.SaveSBScreenInfo(s);
    s[1] = 99;
    EXPECT_EQ(std::any_cast<QVariantList>(h.sm.stackInfo(1)), (QVariantList{1, 7}));
    EXPECT_EQ(h.sm.stackScreen(1), eProgramScreen);
}

TEST(ScreenMgr, dialogOverScreen_captionKeepsTitleAndBackRestores)
{
    Harness h;
    h.sm.InitializeSB();
    h.open(eHomeScreen);
    h.state[3] = {1, true, false, true, false, 45000.0, 0.25};
    h.open(eOverviewScreen);
    ASSERT_EQ(h.sm.stackTop(), 1);
    // The settings dialog's opener.
    h.sm.HideSBActiveScreen();
    // The hide above raised the stack from 1 to 2 with the Overview's entry. Back takes that entry
    // off again and leaves Home's.
    h.sm.SetSBActiveScreen(eNoScreen);
    EXPECT_EQ(h.sm.caption(), QStringLiteral("Zamo v.2.1.15 - Overview")); // not "... - " with no title
    h.state[3] = {};
    h.sm.GoSBBack();
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eOverviewScreen);
    EXPECT_EQ(h.state[3], (QVariantList{1, true, false, true, false, 45000.0, 0.25}));
    EXPECT_EQ(h.sm.stackTop(), 1); // as before the dialog
    EXPECT_EQ(h.sm.stackScreen(1), eHomeScreen);
}

TEST(ScreenMgr, caption_perScreen)
{
    Harness h;
    // 0 stands first, before there is a title it could keep. 9 names no screen and comes after
    // Analysis, so it shows that an unknown number drops the earlier title.
    const std::pair<int, const char*> cases[] = {
        {0, "Zamo v.2.1.15 - "},         {1, "Zamo v.2.1.15 - Home"},     {2, "Zamo v.2.1.15 - Program"},
        {3, "Zamo v.2.1.15 - Overview"}, {4, "Zamo v.2.1.15 - Analysis"}, {9, "Zamo v.2.1.15 - "},
    };
    for (const auto& [screen, caption] : cases) {
        h.sm.SetSBActiveScreen(static_cast<EnumScreenType>(screen));
        EXPECT_EQ(h.sm.caption(), QString::fromUtf8(caption)) << screen;
        EXPECT_EQ(h.caption, QString::fromUtf8(caption)) << screen;
    }
}

TEST(ScreenMgr, missingTitleText_reportedWithTheOperationsLabel)
{

    // The table holds the program name but no screen titles, so looking up the title fails with
    // error -1000.
    zamtest::TestContext other(QHash<int, QString>{{115, "Zamo"}});
    ScreenMgr sm(other.services, {1, 0, 0});
    other.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ScreenMgr.SetSBActiveScreen -1000 "),
                               MessageBoxes::Ok);
    // The failure ends in a box, not in an exception, and the screen still becomes the active one.
    sm.SetSBActiveScreen(eProgramScreen);
    EXPECT_EQ(sm.GetSBActiveScreen(), eProgramScreen);
}

TEST(ScreenMgr, failingHideRoutine_isReportedAndTheCallerGoesOn)
{
    Harness h;
    h.sm.InitializeSB();
    h.sm.SetSBActiveScreen(eHomeScreen);
    h.hideFails = true;
    // The box names the manager's operation, followed by the raised number 5 and its text; the
    // source given to raise does not appear.
    h.ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ScreenMgr.HideSBActiveScreen 5 Invalid"),
                               MessageBoxes::Ok);
    h.sm.HideSBActiveScreen();
    EXPECT_EQ(h.sm.GetSBActiveScreen(), eHomeScreen);
}
