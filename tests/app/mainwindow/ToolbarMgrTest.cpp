/*
 * Checks what the toolbar manager puts on the bar for a screen: keys and their order, styles,
 * captions, tooltips, and pressed and enabled states. Components joins the manager to a view that
 * keeps its buttons, to menus, screens, a text table and a recorder of routine calls. A test sets
 * texts and look, shows the bar, chooses a screen's toolbar and reads the result from the view.
 * The manager's own button lists exist apart from the view, so they are filled even while the bar
 * is hidden. The last test uses the program's real texts to compare the bar's wording with the
 * menus and window titles.
 */
#include "Components.h"

#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "mainwindow/MenuMgr.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zamo;
using zamtest::Components;

namespace {

// "|" stands for a separator. Head and tail give 6 + 4 = 10 entries, so Home with its three own
// buttons has 13.
const QStringList kHead = {"Home", "Back", "Print", "Synchronize", "Save", "|"};
const QStringList kTail = {"|", "Login", "Settings", "Help"};

QStringList withHeadAndTail(const QStringList& own)
{
    return kHead + own + kTail;
}

} // namespace

TEST(ToolbarMgr, eachScreen_hasTheCommonHeadItsOwnButtonsAndTheTail)
{
    Components c;
    c.toolbar.InitToolbar();
    c.toolbar.ShowToolbar();
    // ownStyles runs parallel to the screen's own keys: 3 falls on the separators, 2 on the Report
    // and Month pair, 1 on the four display toggles and 0 on the other buttons.
    struct Case {
        EnumScreenType screen;
        QStringList keys;
        QList<int> ownStyles;
    } cases[] = {
        {eHomeScreen, withHeadAndTail({"Program", "Overview", "Analysis"}), {0, 0, 0}},
        {eProgramScreen,
         withHeadAndTail({"Add", "Delete", "|", "Verify", "|", "Overview", "Analysis"}),
         {0, 0, 3, 0, 3, 0, 0}},
        {eOverviewScreen,
         withHeadAndTail({"Report", "Month", "|", "Watering", "Alarms", "Notes", "NonWW", "|", "Program", "Analysis"}),
         {2, 2, 3, 1, 1, 1, 1, 3, 0, 0}},
        {eAnalysisScreen, withHeadAndTail({"Export", "Program", "Overview"}), {0, 0, 0}},
    };
    // One toolbar goes through all four screens, so a button left over from the screen before
    // would show up in the keys.
    for (const auto& k : cases) {
        c.toolbar.setToolbarForScreen(k.screen);
        EXPECT_EQ(c.view.keys(), k.keys) << k.screen;
        // Skips the 6 entries of the head and takes as many styles as the screen has of its own, 7
        // for Program.
        QList<int> own = c.toolbar.ButtonStyles().mid(kHead.size(), k.ownStyles.size());
        EXPECT_EQ(own, k.ownStyles) << k.screen;
        EXPECT_EQ(c.toolbar.ButtonKeys().size(), k.keys.size());
    }
}

TEST(ToolbarMgr, captions_comeFromTheirTextNumbers)
{
    Components c;
    // Only the Home bar's Program button reads text 144. Giving it other words shows that the
    // Overview's button of the same key, which reads 944, does not follow it.
    c.ctx.texts->set(144, QStringLiteral("Program (Home)"));
    c.toolbar.InitToolbar();
    c.toolbar.SetToolbarText(true);
    c.toolbar.ShowToolbar();
    c.toolbar.SetHomeToolbar();
    QStringList captions;
    for (const auto& b : c.view.buttons) captions << b.caption;
    // The accelerator mark in "&Save" is part of the caption, and the two separators give empty
    // strings.
    EXPECT_EQ(captions, (QStringList{"Home", "Back", "Print", "Synchronize", "&Save", "", "Program (Home)", "Overview",
                                     "Analysis", "", "Login", "Settings", "Help"}));
    c.toolbar.SetOverviewToolbar();
    EXPECT_EQ(c.view.find("Program")->caption, QStringLiteral("Program")); // text 944 there
    EXPECT_EQ(c.view.find("NonWW")->caption, QStringLiteral("Non WW"));
    EXPECT_EQ(c.view.find("Watering")->caption, QStringLiteral("Water"));
}

// Where the bar words a button shorter than the menu does, its tooltip keeps the full words, in both
// looks; a button without a wording of its own has its caption as its tooltip.
TEST(ToolbarMgr, shortCaptions_keepTheFullWordsInTheirTooltips)
{
    Components c;
    // caption is the number of the bar's own wording, full that of the longer wording. Print has
    // one number for both, so it covers the case where the tooltip repeats the caption.
    const struct {
        const char* key;
        int caption;
        int full;
    } cases[] = {{"Back", 1536, 593},  {"Synchronize", 1537, 1031}, {"Save", 1538, 589},      {"Watering", 1539, 1027},
                 {"NonWW", 1540, 287}, {"Login", 1541, 1033},       {"Settings", 1542, 1034}, {"Print", 1030, 1030}};
    for (const auto& k : cases) {
        c.ctx.texts->set(k.caption, QStringLiteral("Short %1").arg(k.caption));
        // The accelerator mark is put in so that the tooltip can be seen to lose it. Print is left
        // out because the long words would overwrite its short caption.
        if (k.full != k.caption) c.ctx.texts->set(k.full, QStringLiteral("The &full words %1").arg(k.full));
    }
    c.toolbar.InitToolbar();
    c.toolbar.ShowToolbar();
    c.toolbar.SetOverviewToolbar();
    for (bool withText : {true, false}) {
        c.toolbar.SetToolbarText(withText);
        // The rebuild puts the chosen look on the bar that is already shown. For Back the caption
        // is then "Short 1536" with text and empty without, while the tooltip is "The full words
        // 593" both times.
        c.toolbar.RebuildToolbar();
        for (const auto& k : cases) {
            SCOPED_TRACE(k.key);
            const auto* b = c.view.find(QString::fromLatin1(k.key));
            // Stops here when the key is not on the bar, as the next lines read through the
            // pointer.
            ASSERT_TRUE(b);
            EXPECT_EQ(b->caption, withText ? QStringLiteral("Short %1").arg(k.caption) : QString());
            EXPECT_EQ(b->toolTip, k.full != k.caption ? QStringLiteral("The full words %1").arg(k.full)
                                                      : QStringLiteral("Short %1").arg(k.caption));
        }
    }
}

TEST(ToolbarMgr, twoLooks_iconsOnlyWithTooltipsOrCaptionsUnderIcons)
{
    Components c;
    c.toolbar.InitToolbar();
    c.toolbar.SetToolbarText(false);
    c.toolbar.ShowToolbar();
    c.toolbar.SetHomeToolbar();
    EXPECT_TRUE(c.view.iconOnly);
    EXPECT_EQ(c.toolbar.GetToolbarHeight(), 630);
    int buttons = 0, separators = 0;
    for (const auto& b : c.view.buttons) {
        // A separator is known by its empty key; it has neither caption nor tooltip to check.
        if (b.key.isEmpty()) {
            ++separators;
            continue;
        }
        ++buttons;
        EXPECT_TRUE(b.caption.isEmpty()) << b.key.toStdString();
        EXPECT_FALSE(b.toolTip.isEmpty()) << b.key.toStdString();
    }
    // The 13 entries of the Home bar are 5 head, 3 own and 3 tail buttons, with a separator on
    // either side of the own ones.
    EXPECT_EQ(buttons, 11);
    EXPECT_EQ(separators, 2);
    EXPECT_EQ(c.view.find("Synchronize")->toolTip, QStringLiteral("Synchronize"));

    c.toolbar.SetToolbarText(true);
    EXPECT_TRUE(c.toolbar.GetToolbarText());
    // Switching the text on changes the setting; the test reads the new look and height after the
    // rebuild.
    c.toolbar.RebuildToolbar();
    EXPECT_FALSE(c.view.iconOnly);
    EXPECT_EQ(c.toolbar.GetToolbarHeight(), 720);
    EXPECT_EQ(c.view.find("Synchronize")->caption, QStringLiteral("Synchronize"));
}

// Choosing a screen's toolbar while the bar is hidden fills the lists but gives the view nothing.
// Showing the bar later puts the 13 entries on it without the screen being chosen again.
TEST(ToolbarMgr, hiddenToolbar_addsNoButtonsAndHasNoHeight)
{
    Components c;
    c.toolbar.InitToolbar();
    EXPECT_EQ(c.toolbar.GetToolbarHeight(), 0);
    c.toolbar.SetHomeToolbar();
    EXPECT_TRUE(c.view.buttons.empty());
    EXPECT_EQ(c.toolbar.GetToolbarHeight(), 0);
    EXPECT_EQ(c.toolbar.ButtonKeys().size(), 13); // the lists stay for the next rebuild
    c.toolbar.ShowToolbar();
    EXPECT_EQ(c.view.buttons.size(), 13u);
    EXPECT_EQ(c.toolbar.GetToolbarHeight(), 630);
}

TEST(ToolbarMgr, overviewToAnalysis_dropsTheDisplayButtonsAndAddsExport)
{
    Components c;
    c.toolbar.ShowToolbar();
    c.toolbar.SetOverviewToolbar();
    // Makes sure the display buttons were there first, since their absence below would otherwise
    // prove nothing.
    ASSERT_NE(c.view.find("Report"), nullptr);
    c.toolbar.SetAnalysisToolbar();
    for (const char* gone : {"Report", "Month", "Watering", "Alarms", "Notes", "NonWW"})
        EXPECT_EQ(c.view.find(gone), nullptr) << gone;
    EXPECT_NE(c.view.find("Export"), nullptr);
}

TEST(ToolbarMgr, viewDisplayItem_flipsItsCheckAndTheMatchingButton)
{
    Components c;
    c.toolbar.ShowToolbar();
    c.toolbar.SetOverviewToolbar();
    // Positions in the View menu, paired with the toolbar key of the same option. Each option
    // starts unchecked and is toggled twice, so both directions are seen and the next one starts
    // from the same state.
    const std::pair<int, const char*> cases[] = {{6, "Watering"}, {7, "Alarms"}, {8, "Notes"}, {9, "NonWW"}};
    for (const auto& [index, key] : cases) {
        c.toolbar.ToggleViewOption(index);
        EXPECT_TRUE(c.menus.item(mnuView, index).checked) << key;
        EXPECT_TRUE(c.view.find(key)->pressed) << key;
        c.toolbar.ToggleViewOption(index);
        EXPECT_FALSE(c.menus.item(mnuView, index).checked) << key;
        EXPECT_FALSE(c.view.find(key)->pressed) << key;
    }
    EXPECT_TRUE(c.rec.calls.isEmpty()); // no command reached the dispatcher
}

TEST(ToolbarMgr, settingsCommand_enabledByUserLevel)
{
    Components c;
    c.toolbar.ShowToolbar();
    // The refresh also looks at the active screen; Home has no button routine of its own to run.
    c.screens.SetSBActiveScreen(eHomeScreen);
    c.toolbar.SetHomeToolbar();
    c.ctx.userLevel = zamo::Privilege::Administrator;
    c.toolbar.RefreshSettingsButton();
    EXPECT_TRUE(c.view.find("Settings")->enabled);
    // Position 3 in the Tools menu is the same Settings command, so it has to follow the user
    // level together with the button.
    EXPECT_TRUE(c.menus.item(mnuTools, 3).enabled);
    c.ctx.userLevel = zamo::Privilege::User;
    c.toolbar.RefreshSettingsButton(); // asked without a message: no box
    EXPECT_FALSE(c.view.find("Settings")->enabled);
    EXPECT_FALSE(c.menus.item(mnuTools, 3).enabled);
}

TEST(ToolbarMgr, refreshSettingsButton_refreshesTheActiveScreensOwnButtons)
{
    Components c;
    // Both routines are recorded for all four screens, so a call meant for the other screen would
    // be noticed. The bar is not shown here, which means the refresh also has to work with no
    // Settings button on it.
    c.rec.record(c.ops, op::RefreshOverviewToolbar, op::RefreshProgramButtons);
    const std::pair<EnumScreenType, QStringList> cases[] = {
        {eHomeScreen, {}},
        {eProgramScreen, {"RefreshProgramButtons"}},
        {eOverviewScreen, {"RefreshOverviewToolbar"}},
        {eAnalysisScreen, {}},
    };
    for (const auto& [screen, calls] : cases) {
        c.screens.SetSBActiveScreen(screen);
        c.rec.calls.clear();
        c.toolbar.RefreshSettingsButton();
        EXPECT_EQ(c.rec.calls, calls) << screen;
    }
}

namespace {

// The words of a caption as the user reads them, split at blanks and hyphens, in lower case.
QStringList wordsOf(const QString& caption)
{
    // The accelerator mark goes first, or it would stick to a word. "Non-WW" and "Non WW" both
    // give {non, ww}.
    return withoutAccelerator(caption).toLower().split(QRegularExpression(QStringLiteral("[\\s-]+")),
                                                       Qt::SkipEmptyParts);
}

// Whether a button's caption names the menu item's command as the item does: its words are a run of
// the item's words, whole ("Sperrzeit" is not "Sperrzeiten", "Start" not "Startseite", "Sync." not
// "Synchronisieren": the bar shortens no word).
bool namesAsTheMenu(const QString& button, const QString& item)
{
    const QStringList own = wordsOf(button);
    const QStringList words = wordsOf(item);
    // An empty list is a run of any list: the loop would match at i = 0 and let a button without
    // words pass.
    if (own.isEmpty()) return false;
    // Slides the button's words along the item's. "Report" against "Irrigation Summary Report"
    // fails at 0 and 1 and matches at 2; a button with more words than the item gives no pass
    // through the loop and is refused.
    for (qsizetype i = 0; i + own.size() <= words.size(); ++i)
        if (words.mid(i, own.size()) == own) return true;
    return false;
}

// The windows a button opens whose titles name its command: the key and the title's text.
struct OpenedWindow {
    const char* key;
    int titleNumber;
};
// The numbers are looked up in the real texts of the language under test, like the menu words.
constexpr OpenedWindow kOpenedWindows[] = {
    {"Login", 223},    // frmLogin
    {"Settings", 380}, // frmSettings
};

} // namespace

// In every language each button of every screen's bar names its command as the menu item that sends
// the same key does, in its caption and in its tooltip, and as the title of the window it opens: one
// word for one command ("Connexion" on the bar, in the File menu and on the dialog, not "Accès" and
// "Connexion"), whole on the bar as in the menu.
TEST(ToolbarMgr, eachButton_namesItsCommandAsItsMenuItem_inEveryLanguage)
{
    for (int language = 0; language < 5; ++language) {
        // Built anew for each language, so no text of the previous one can fill a gap.
        Components c;
        const auto real = createTextProvider(language);
        // all() belongs to the concrete provider, hence the cast, which relies on
        // createTextProvider returning that class. The texts are copied in before InitToolbar, and
        // the provider itself is kept for looking up menu words and titles.
        for (auto it = static_cast<const ResourceTextProvider&>(*real).all().begin();
             it != static_cast<const ResourceTextProvider&>(*real).all().end(); ++it)
            c.ctx.texts->set(it.key(), it.value());
        c.toolbar.InitToolbar();
        c.toolbar.SetToolbarText(true);
        c.toolbar.ShowToolbar();
        // Counts the comparisons really made: if no key matched a menu item, the loops below would
        // pass without checking anything.
        int compared = 0;
        for (const EnumScreenType screen : {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen}) {
            c.toolbar.setToolbarForScreen(screen);
            for (const auto& b : c.view.buttons) {
                if (b.key.isEmpty()) continue;
                // A full stop is the sign of a shortened word, such as "Sync.".
                EXPECT_FALSE(b.toolTip.contains(u'.') || b.caption.contains(u'.'))
                    << languageCode(language).toStdString() << " shortened \"" << b.caption.toStdString() << "\"";
                // The caption may be shorter than the tooltip, but its words must stand in it
                // whole and side by side.
                EXPECT_TRUE(namesAsTheMenu(b.caption, b.toolTip))
                    << languageCode(language).toStdString() << " bar \"" << b.caption.toStdString() << "\", tooltip \""
                    << b.toolTip.toStdString() << "\"";
                for (const int menu : MenuMgr::mainMenus())
                    for (const MenuItemDef& item : MenuMgr::menuDefs(menu)) {
                        // Separators carry no command, and a key may belong to more than one item;
                        // every item with the button's key is compared.
                        if (item.separator() || b.key != QLatin1String(item.key)) continue;
                        const QString word = real->text(item.textNumber);
                        SCOPED_TRACE(languageCode(language).toStdString() + " " + b.key.toStdString());
                        EXPECT_TRUE(namesAsTheMenu(b.caption, word))
                            << "bar \"" << b.caption.toStdString() << "\", menu \"" << word.toStdString() << "\"";
                        EXPECT_TRUE(namesAsTheMenu(b.toolTip, word))
                            << "tooltip \"" << b.toolTip.toStdString() << "\", menu \"" << word.toStdString() << "\"";
                        ++compared;
                    }
                for (const OpenedWindow& window : kOpenedWindows) {
                    if (b.key != QLatin1String(window.key)) continue;
                    const QString title = real->text(window.titleNumber);
                    EXPECT_TRUE(namesAsTheMenu(b.caption, title))
                        << languageCode(language).toStdString() << " bar \"" << b.caption.toStdString()
                        << "\", title \"" << title.toStdString() << "\"";
                    ++compared;
                }
            }
        }
        // A lower bound, so that buttons and items can be added without touching the test while a
        // broken key match still fails it.
        EXPECT_GE(compared, 30) << languageCode(language).toStdString();
    }
}
