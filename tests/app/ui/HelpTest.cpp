/*
 * Tests the help manual's pages as they lie in the sources, and the code that picks a page and
 * hands it to a url opener. The manual tests read the HTML from disk and hold the topic table, the
 * links between pages and the program's captions against it, one language folder at a time. The
 * lookup tests instead write tiny manuals into a temporary folder, so they don't depend on the
 * real text. They run against scripted boxes and a recording opener, so no browser or message box
 * appears, and what would have been opened is read back as a list of urls.
 */
#include "RecordingUrlOpener.h"
#include "ScriptedBoxes.h"
#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "ui/Modal.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

using namespace zamo;
using namespace zamtest;

namespace {

// The manual as it is in the sources (resources/help/<language>/).
const QString kManual = QStringLiteral(ZAMO_HELP_SOURCE_DIR);
// The order matters: a language's position here is the number passed to createTextProvider below,
// so "fr" stands for 1 and "it" for 2. Reordering the list would compare pages with captions of
// another language.
const QStringList kLanguages{"en", "fr", "it", "de", "es"};

QString readAll(const QString& path)
{
    // A file that can't be opened gives the same empty string as an empty file. Callers therefore
    // assert that the text isn't empty before they look into it.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ids a page declares.
QSet<QString> idsOf(const QString& html)
{
    QSet<QString> ids;
    // Only double-quoted values are found, with or without spaces around the equals sign. For
    // id="login" the capture is login, without the quotes. An empty id doesn't match, as the class
    // needs at least one character.
    static const QRegularExpression id(QStringLiteral(R"(\bid\s*=\s*"([^"]+)\")"));
    for (auto m = id.globalMatch(html); m.hasNext();) ids.insert(m.next().captured(1));
    return ids;
}

// The language folders the sources hold a manual for.
QStringList manualLanguages()
{
    // A language counts as present once its index.html exists. One without it is skipped by the
    // tests that loop over this list, not reported as a failure.
    QStringList found;
    for (const QString& lang : kLanguages)
        if (QFileInfo(kManual + QLatin1Char('/') + lang + QStringLiteral("/index.html")).isFile()) found << lang;
    return found;
}

// Services wired for a lookup without a user. The members initialise in the order declared, so
// urls must stay above opened, which is a reference into the object urls points to.
struct HelpContext {
    AppServices services;
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>(createTextProvider(0));
    std::shared_ptr<zamtest::RecordingUrlOpener> urls = std::make_shared<zamtest::RecordingUrlOpener>();
    QList<QUrl>& opened = urls->opened;
    HelpContext()
    {
        services.texts = createTextProvider(0);
        services.boxes = boxes;
        services.settingsMgr = std::make_shared<SettingsMgr>();
        services.urls = urls;
    }
};

// A manual of the given languages holding an index and the Home page.
void writeManual(const QString& root, const QStringList& languages)
{
    // The assertion inside leaves only this function when a file can't be written; the calling
    // test goes on. Each QFile closes at the end of its round, so the content is on disk before a
    // lookup reads the folder.
    for (const QString& lang : languages) {
        QDir().mkpath(root + QLatin1Char('/') + lang);
        for (const char* page : {"index.html", "home.html"}) {
            QFile f(root + QLatin1Char('/') + lang + QLatin1Char('/') + QLatin1String(page));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
    }
}

} // namespace

TEST(HelpManual, englishManualIsThere_andEveryOtherLanguageHasTheSamePages)
{
    // Guards the loops of the manual tests: with a wrong source folder the language list would be
    // empty and they would pass without comparing anything.
    ASSERT_TRUE(manualLanguages().contains(QStringLiteral("en"))) << kManual.toStdString();
    // Both listings are sorted by name, so comparing them finds a missing page as well as an extra
    // one, whatever order the file system gives.
    const QStringList english = QDir(kManual + QStringLiteral("/en")).entryList({"*.html"}, QDir::Files, QDir::Name);
    for (const QString& lang : manualLanguages())
        EXPECT_EQ(QDir(kManual + QLatin1Char('/') + lang).entryList({"*.html"}, QDir::Files, QDir::Name), english)
            << lang.toStdString();
}

TEST(HelpManual, everyTopic_findsItsPageAndAnchor_inEveryLanguagesManual)
{
    for (const QString& lang : manualLanguages()) {
        for (const HelpTopic& t : helpTopics()) {
            const QString path = kManual + QLatin1Char('/') + lang + QLatin1Char('/') + QLatin1String(t.page);
            const QString html = readAll(path);
            // A missing page ends the test, since an anchor can't be looked for in it. A missing
            // anchor only records a failure, so one run lists them all.
            ASSERT_FALSE(html.isEmpty()) << lang.toStdString() << ": " << t.key << " -> " << t.page;
            EXPECT_TRUE(idsOf(html).contains(QLatin1String(t.anchor)))
                << lang.toStdString() << ": " << t.key << " -> " << t.page << "#" << t.anchor;
        }
    }
}

TEST(HelpManual, everyInternalLink_resolvesToAPageAndAnchor)
{
    static const QRegularExpression href(QStringLiteral(R"(\bhref\s*=\s*"([^"]+)\")"));
    // Counts the links followed, so that a pattern that no longer matches the pages fails at the
    // end instead of passing with nothing checked.
    int links = 0;
    for (const QString& lang : manualLanguages()) {
        const QDir folder(kManual + QLatin1Char('/') + lang);
        for (const QString& page : folder.entryList({"*.html"}, QDir::Files)) {
            const QString html = readAll(folder.filePath(page));
            for (auto m = href.globalMatch(html); m.hasNext();) {
                const QString link = m.next().captured(1);
                // Links that leave the manual aren't followed, so the test needs no network.
                if (link.contains(QLatin1String("://")) || link.startsWith(QLatin1String("mailto:"))) continue;
                // Splits at the first "#": "home.html#login" gives the page "home.html" and the
                // anchor "login". "#login" gives an empty page, which means the page holding the
                // link, and "home.html" gives an empty anchor, so only the page is checked.
                const QString target = link.section(QLatin1Char('#'), 0, 0);
                const QString anchor = link.section(QLatin1Char('#'), 1);
                const QString targetPage = target.isEmpty() ? page : target;
                const QString targetHtml = readAll(folder.filePath(targetPage));
                ++links;
                ASSERT_FALSE(targetHtml.isEmpty())
                    << lang.toStdString() << "/" << page.toStdString() << ": " << link.toStdString();
                if (!anchor.isEmpty()) {
                    EXPECT_TRUE(idsOf(targetHtml).contains(anchor))
                        << lang.toStdString() << "/" << page.toStdString() << ": " << link.toStdString();
                }
            }
        }
    }
    EXPECT_GT(links, 20); // the pages do link to each other
}

// The manual names the buttons, tabs and windows it explains as the program captions them, in each
// language (a caption's accelerator mark left out).
TEST(HelpManual, namesTheControlsItExplains_asTheProgramCaptionsThem)
{
    // Each page is paired with the numbers of the texts it must name. The numbers are the same for
    // every language; the text provider turns them into that language's captions.
    const struct {
        const char* page;
        std::vector<int> texts;
    } pages[] = {
        {"verification.html", {192}},                                       // the results window
        {"overview.html", {567, 569, 570, 1026, 160, 1027, 322, 151, 287}}, // buttons, views, kinds
        {"devices.html", {564, 163, 1012, 142}},                            // Add, Delete, Hardware, Station
        // The print preview's commands and page box.
        {"printing.html", {1810, 1811, 1812, 1813, 1814, 1815, 1816, 1817, 1819, 1820, 1821, 193, 194}},
    };
    for (const QString& lang : manualLanguages()) {
        const auto texts = createTextProvider(int(kLanguages.indexOf(lang))); // the settings' order
        for (const auto& p : pages) {
            const QString html = readAll(kManual + QLatin1Char('/') + lang + QLatin1Char('/') + QLatin1String(p.page));
            ASSERT_FALSE(html.isEmpty()) << lang.toStdString() << "/" << p.page;
            for (const int n : p.texts) {
                // A caption such as "&Add" becomes "Add" before the search. The page must hold it
                // in bold and exactly so, which means that changing a caption also requires
                // changing the manual.
                const QString caption = QString(texts->text(n)).remove(u'&').trimmed();
                EXPECT_TRUE(html.contains(QStringLiteral("<b>") + caption + QStringLiteral("</b>")))
                    << lang.toStdString() << "/" << p.page << " lacks <b>" << caption.toStdString() << "</b> (text "
                    << n << ")";
            }
        }
    }
}

TEST(HelpMgr, topicTable_keysAreUnique_andScreensHaveTheirTopics)
{
    QSet<QString> keys;
    for (const HelpTopic& t : helpTopics()) {
        EXPECT_FALSE(keys.contains(QLatin1String(t.key))) << t.key;
        keys.insert(QLatin1String(t.key));
    }
    for (EnumScreenType screen : {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen})
        EXPECT_NE(findHelpTopic(helpTopicOfScreen(screen)), nullptr) << screen;
    // The Programming screen's tabs have pages of their own.
    for (const char* tab : {"Scheduling", "Hardware", "NonWaterWindows"})
        EXPECT_NE(findHelpTopic(QLatin1String(tab)), nullptr) << tab;
    // The value for no screen has no topic, and the answer is an empty string, not some default
    // key.
    EXPECT_EQ(helpTopicOfScreen(eNoScreen), QString());
}

TEST(HelpMgr, languageOfTheSettings_opensItsManual_andAMissingLanguageFallsBackToEnglish)
{
    QTemporaryDir dir;
    writeManual(dir.path(), {"en", "fr"});
    // Only "en" and "fr" are written. Settings 2 and 4 name languages whose folder is absent,
    // while 9 and -1 lie outside the language list; all four must end at English.
    struct Case {
        int language;
        const char* folder;
    } cases[] = {{0, "en"}, {1, "fr"}, {2, "en"}, {4, "en"}, {9, "en"}, {-1, "en"}};
    for (const Case& c : cases) {
        // A new context for each case starts with an empty list of opened urls, so a size of 1
        // means that this call opened exactly one page.
        HelpContext h;
        // The first folder doesn't exist, so the lookup must go on to the second instead of giving
        // up.
        h.services.helpFolders = {dir.path() + QStringLiteral("/missing"), dir.path()};
        h.services.settingsMgr->setLanguageSetting(c.language);
        openHelp(h.services, QStringLiteral("Home"));
        ASSERT_EQ(h.opened.size(), 1) << c.language;
        EXPECT_EQ(h.opened[0].toLocalFile(), dir.path() + QLatin1Char('/') + c.folder + QStringLiteral("/home.html"))
            << c.language;
        EXPECT_EQ(h.opened[0].fragment(), QStringLiteral("home-screen"));
    }
    // A key without a topic opens the first page, without an anchor.
    HelpContext h;
    h.services.helpFolders = {dir.path()};
    openHelp(h.services, QStringLiteral("NoSuchWindow"));
    ASSERT_EQ(h.opened.size(), 1);
    EXPECT_TRUE(h.opened[0].toLocalFile().endsWith(QStringLiteral("/en/index.html")));
    EXPECT_FALSE(h.opened[0].hasFragment());
}

TEST(HelpMgr, noManual_showsTheNotFoundBox_andAFailingHandlerShowsItsOwn)
{
    QTemporaryDir dir;
    HelpContext h;
    h.services.helpFolders = {dir.path()};
    h.services.settingsMgr->setLanguageSetting(1);
    // The text is cut at its "%1" placeholder, because the box shows it filled in. The expectation
    // is the part before it; the folder that was searched is checked separately below.
    h.boxes->expectBoxText(BoxKind::Standard, h.services.T(1190).section(QStringLiteral("%1"), 0, 0), MessageBoxes::Ok);
    openHelp(h.services, QStringLiteral("Home"));
    EXPECT_TRUE(h.opened.isEmpty());
    h.boxes->verify();
    ASSERT_EQ(h.boxes->shown().size(), 1u);
    EXPECT_TRUE(h.boxes->shown()[0].text.contains(QDir::toNativeSeparators(dir.path())));

    // The same context goes on, now with an English manual. The lookup succeeds by falling back
    // from language 1, so the only thing left to fail is the opener, and the other text must
    // appear.
    writeManual(dir.path(), {"en"});
    h.urls->opens = false;
    h.boxes->expectBoxText(BoxKind::Standard, h.services.T(1191).section(QStringLiteral("%1"), 0, 0), MessageBoxes::Ok);
    openHelp(h.services, QStringLiteral("Home"));
    h.boxes->verify();
}

TEST(HelpMgr, webSite_isNoneUntilARealAddressIsSet)
{
    AppServices services;
    // With no settings store set at all the address is empty too.
    EXPECT_EQ(webSiteAddress(services), QString());
    auto store = std::make_shared<MemorySettingsStore>();
    services.settings = store;
    // An empty address means that there is none to show. Text that is no address, schemes other
    // than the web's and the example.org placeholder all give that; a usable address comes back
    // without the spaces around it.
    struct Case {
        const char* stored;
        const char* address;
    } cases[] = {{"", ""},
                 {"https://zamo.example.org/", ""},
                 {"not an address", ""},
                 {"ftp://files.example.net/", ""},
                 {"file:///etc/passwd", ""},
                 {" https://irrigation.example.net/zamo ", "https://irrigation.example.net/zamo"}};
    for (const Case& c : cases) {
        // The one store is overwritten for each case, so the address has to be read from it again
        // at each call.
        store->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("WebSite"), QString::fromUtf8(c.stored));
        EXPECT_EQ(webSiteAddress(services), QString::fromUtf8(c.address)) << c.stored;
    }
}

TEST(HelpMgr, f1InAModalDialog_opensThatDialogsTopic)
{
    QTemporaryDir dir;
    writeManual(dir.path(), {"en"});
    // The dialog's topic lies on start.html, which writeManual doesn't write, so a copy of the
    // Home page stands in for it.
    QFile(dir.path() + QStringLiteral("/en/home.html")).copy(dir.path() + QStringLiteral("/en/start.html"));
    HelpContext h;
    h.services.helpFolders = {dir.path()};
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmLogin"));
    // Takes the place of the dialog's own event loop. The shortcut exists only while the dialog
    // runs, so it has to be looked up and triggered in here. Without it the -1 returned makes the
    // comparison with Accepted fail.
    h.services.execDialog = [](QDialog& d) {
        auto* help = d.findChild<QShortcut*>(QStringLiteral("helpShortcut"));
        if (!help) return -1;
        EXPECT_EQ(help->key(), QKeySequence(Qt::Key_F1));
        // Raises the signal directly, so the test doesn't depend on the dialog being shown or
        // having the focus.
        emit help->activated();
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(ui::runModal(h.services, dialog), int(QDialog::Accepted));
    ASSERT_EQ(h.opened.size(), 1);
    EXPECT_TRUE(h.opened[0].toLocalFile().endsWith(QStringLiteral("/en/start.html")));
    EXPECT_EQ(h.opened[0].fragment(), QStringLiteral("login"));
    // The key does not outlive the run.
    EXPECT_EQ(dialog.findChild<QShortcut*>(), nullptr);
}
