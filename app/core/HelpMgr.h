#pragma once

#include "ScreenType.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

namespace zamo {

struct AppServices;

// The user manual: one folder of HTML pages per language ("help/en", "help/fr", ...), found beside
// the program in a build tree and under <prefix>/share/zamo/help once installed. Every screen and
// dialog the user can ask help on has one topic here: the page and the anchor that describe it.
struct HelpTopic {
    const char* key;    // the screen's topic key ("Home", ...) or the dialog's object name ("frmLogin")
    const char* page;   // the manual's page, relative to the language folder
    const char* anchor; // the element id on that page
};

// Every topic of the program, in one place. A key not listed opens the manual's first page.
const std::vector<HelpTopic>& helpTopics();
// The topic of a key, or none.
const HelpTopic* findHelpTopic(const QString& key);
// The topic key of a screen; empty for none.
QString helpTopicOfScreen(EnumScreenType screen);

// The folder name of a language setting (0 "en", 1 "fr", 2 "it", 3 "de", 4 "es"); any other value is
// English.
QString helpLanguageFolder(int language);
// Where manuals are looked for when AppServices::helpFolders is empty: "help" beside the program,
// then "help" in the installation's data folders.
QStringList defaultHelpFolders();

// The address of a topic in the manual of the language, or of the English manual when that language
// has none; none when no manual is there at all. The page's anchor is the address's fragment.
std::optional<QUrl> helpAddress(const QStringList& folders, int language, const QString& key);

// Opens the topic's page with the desktop's handler (AppServices::urls), in the manual of the
// language the settings name. No manual, or a handler that fails, shows a box saying so.
void openHelp(AppServices& services, const QString& key);

// The manual as a window reaches it: opens the page of a topic (a window's object name, a screen's
// key). The program's is HelpOfRun; a test records the topics asked for.
class HelpDesk {
public:
    virtual ~HelpDesk() = default;
    virtual void openHelp(const QString& key) = 0;
};

// The manual of the run: openHelp() on its context.
class HelpOfRun final : public HelpDesk {
public:
    explicit HelpOfRun(AppServices& services) : m_services(services) {}
    void openHelp(const QString& key) override { zamo::openHelp(m_services, key); }

private:
    AppServices& m_services;
};

// The maker's web site as the settings give it ("WebSite" under Settings); empty when it is not set
// or is still the placeholder address, which leads nowhere.
QString webSiteAddress(const AppServices& services);

} // namespace zamo
