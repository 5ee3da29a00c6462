/*
 * Turns a help key into a page of the HTML manual on disk and opens it. A key is looked up in one
 * fixed table that gives a page and an anchor; the page is then searched for by language and
 * folder, and the first file found becomes a local address with the anchor as its fragment.
 * Opening hands that address to the desktop handler in the services and shows a box when no page
 * is found or the handler fails. The web site address is independent of this path and is only read
 * from the settings and checked.
 */
#include "core/HelpMgr.h"

#include "core/AppServices.h"
#include "core/MessageBoxes.h"
#include "core/SettingsMgr.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zamo {

namespace {

// The address the program shipped with before a real one was set: it leads nowhere.
const QString kPlaceholderWebSite = QStringLiteral("https://zamo.example.org/");
// Used for a key without a topic; the address then carries no fragment, so the page opens at its
// top.
const QString kFirstPage = QStringLiteral("index.html");

} // namespace

// Built at the first call and constant from then on, so pointers to its entries stay valid until
// the program ends. Several keys may share a page, or even page and anchor, as NonWaterWindows and
// frmAddNonWW do.
const std::vector<HelpTopic>& helpTopics()
{
    // Screens by topic key, dialogs by their window's object name.
    static const std::vector<HelpTopic> topics{
        {"Home", "home.html", "home-screen"},
        {"Programming", "programming.html", "programming-screen"},
        {"Overview", "overview.html", "overview-screen"},
        {"Analysis", "analysis.html", "analysis-screen"},
        {"Scheduling", "scheduling.html", "scheduling-tab"},
        {"Hardware", "programming.html", "hardware"},
        {"NonWaterWindows", "programming.html", "non-water-windows"},
        {"frmLogin", "start.html", "login"},
        {"frmPasswordSetting", "start.html", "passwords"},
        {"frmSettings", "settings.html", "settings"},
        {"frmAbout", "settings.html", "about"},
        {"frmExit", "files.html", "saving"},
        {"frmDialog", "messages.html", "messages"},
        {"frmWizard", "devices.html", "wizard"},
        {"frmProgEdit", "devices.html", "add-program"},
        {"frmStationEdit", "devices.html", "add-station"},
        {"frmControllerEdit", "devices.html", "add-controller"},
        {"frmAddNonWW", "programming.html", "non-water-windows"},
        {"frmSensorDialogBox", "programming.html", "sensors"},
        {"frmWaterdaySchedule", "scheduling.html", "water-days"},
        {"frmVerifyList", "verification.html", "verify-setup"},
        {"frmVerResults", "verification.html", "results"},
        {"frmConfigReport", "printing.html", "config-report"},
        {"printPreview", "printing.html", "print-preview"},
        {"frmNoteInput", "overview.html", "notes"},
        {"frmEditList", "overview.html", "notes"},
        {"frmOnOffDialog", "home.html", "commands"},
        {"frmInputSetting", "home.html", "commands"},
        {"frmProgramSel", "home.html", "commands"},
        {"frmStationSel", "home.html", "commands"},
        {"frmDisplayList", "home.html", "lists"},
        {"frmStatusWindow", "sync.html", "status-window"},
        {"frmSyncDialogBox", "sync.html", "synchronize"},
        {"frmSyncConfig", "sync.html", "synchronize"},
        {"frmCommProgress", "sync.html", "progress"},
        {"frmAutoSyncMessage", "sync.html", "automatic"},
        {"frmVerifyReminder", "settings.html", "automatic-verification"},
        {"frmPrintHomeOptions", "printing.html", "print-home"},
        {"frmPrintProgramOptions", "printing.html", "print-programming"},
        {"frmPrintOverviewOptions", "printing.html", "print-overview"},
    };
    return topics;
}

// Compares the key exactly, case included, and returns the first match. The pointer refers to the
// static table, so the caller must not delete it.
const HelpTopic* findHelpTopic(const QString& key)
{
    for (const HelpTopic& t : helpTopics())
        if (key == QLatin1String(t.key)) return &t;
    return nullptr;
}

// The words returned must equal keys of the table above, letter for letter; one that differs would
// open the first page instead of the screen's own.
QString helpTopicOfScreen(EnumScreenType screen)
{
    switch (screen) {
    case eHomeScreen: return QStringLiteral("Home");
    case eProgramScreen: return QStringLiteral("Programming");
    case eOverviewScreen: return QStringLiteral("Overview");
    case eAnalysisScreen: return QStringLiteral("Analysis");
    default: return {};
    }
}

// The range check comes before the array is read, so -1 or 5 gives "en" and never reads past the
// five entries.
QString helpLanguageFolder(int language)
{
    static const char* const kFolders[5] = {"en", "fr", "it", "de", "es"};
    return QString::fromLatin1(language >= 0 && language < 5 ? kFolders[language] : kFolders[0]);
}

// The order is the search order of helpAddress. The program's own path is only known while an
// application object exists, hence the test.
QStringList defaultHelpFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    for (const QString& data : zam::ProgramFolder::installedDataFolders()) folders << data + QStringLiteral("/help");
    return folders;
}

// Language is the outer loop, so a page in the wanted language in a later folder wins over an
// English one in an earlier folder. For language 3, key "frmLogin" and folders A and B, it tries
// A/de/start.html, B/de/start.html, A/en/start.html, then B/en/start.html. The fallback goes page
// by page.
std::optional<QUrl> helpAddress(const QStringList& folders, int language, const QString& key)
{
    const HelpTopic* topic = findHelpTopic(key);
    const QString page = topic ? QString::fromLatin1(topic->page) : kFirstPage;
    QStringList languages{helpLanguageFolder(language)};
    // English is added only when it is not already first, so its folders are not searched twice.
    if (languages.first() != helpLanguageFolder(0)) languages << helpLanguageFolder(0);
    for (const QString& lang : languages) {
        for (const QString& folder : folders) {
            const QFileInfo file(QDir(folder).filePath(lang + QLatin1Char('/') + page));
            if (!file.isFile()) continue;
            QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
            // The anchor is set after the conversion from a path, because a "#" inside a local
            // path would be taken as part of the file name.
            if (topic) url.setFragment(QString::fromLatin1(topic->anchor));
            return url;
        }
    }
    return std::nullopt;
}

void openHelp(AppServices& services, const QString& key)
{
    // The settings decide first, then the language of the loaded texts, and English (0) when
    // neither is there.
    const int language = services.settingsMgr ? services.settingsMgr->LanguageSetting()
                         : services.texts     ? services.texts->languageIndex()
                                              : 0;
    const QStringList folders = services.helpFolders.isEmpty() ? defaultHelpFolders() : services.helpFolders;
    MessageBoxes& boxes = need(services.boxes, "openHelp");
    const std::optional<QUrl> address = helpAddress(folders, language, key);
    if (!address) {
        // Only the first folder searched is named in the box, even when several were tried.
        const QString where = folders.isEmpty() ? QString() : QDir::toNativeSeparators(folders.first());
        boxes.msgBox(services.T(1190).arg(where), MessageBoxes::OkOnly, MessageBoxes::Exclamation, services.T(1192));
        return;
    }
    // A missing handler counts as a failed one. The box shows the plain file path, since
    // toLocalFile leaves out the fragment.
    if (!services.urls || !services.urls->openUrl(*address))
        boxes.msgBox(services.T(1191).arg(QDir::toNativeSeparators(address->toLocalFile())), MessageBoxes::OkOnly,
                     MessageBoxes::Exclamation, services.T(1192));
}

QString webSiteAddress(const AppServices& services)
{
    if (!services.settings) return {};
    const QString address = RegistryMgr::ReadSetting(*services.settings, Setting::WebSite).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || address == kPlaceholderWebSite || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    return address;
}

} // namespace zamo
