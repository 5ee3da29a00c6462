// The network's own reads and writes of the database file: its save and its opening under the
// progress window, and the save refused because another program changed the file, with the copy
// beside it that keeps the network's changes.
#include "DatabaseUpkeep.h"

#include "AppServices.h"
#include "LongWork.h"

#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFileInfo>

namespace zamo::DatabaseUpkeep {

namespace {

// Text numbers of the progress windows and of the network kept beside the database.
constexpr int kSaveTitle = 1410;    // "Saving the Network"
constexpr int kSaveStage = 1411;    // "%1 of %2 records written"
constexpr int kOpenTitle = 1412;    // "Opening the Network"
constexpr int kOpenStage = 1413;    // "%1 of %2 records read"
constexpr int kKeepOffer = 1415;    // "... keep your changes in a new file beside the database file ... %1 ..."
constexpr int kKept = 1416;         // "Your changes were saved into the new file: %1 ..."
constexpr int kKeptTitle = 1417;    // "Changes Saved in a New File"
constexpr int kRefused = 1230;      // "Another program saved the database file after Zamo opened it. ..."
constexpr int kRefusedTitle = 1231; // "Database Not Saved"

const QString kSaveSource = QStringLiteral("DatabaseUpkeep.saveNetwork");

// The network's save and opening cannot stop half-way: no Cancel.
LongWorkSpec workSpec(const AppServices& services, int title, int stage)
{
    return {services.T(title), {services.T(stage)}, Cancel::NotAllowed};
}

zam::cSystem& openNetworkOf(const AppServices& services)
{
    if (!services.system) zam::raise(zam::errObjectNotSet, kSaveSource, QStringLiteral("No network is open."));
    return *services.system;
}

// Saves the open network into a new file at path and says where it went.
void keepNetworkAt(const AppServices& services, const QString& path)
{
    zam::cSystem& network = openNetworkOf(services);
    services.longWork->run(workSpec(services, kSaveTitle, kSaveStage),
                           [&](zam::WorkProgress& progress) { network.SaveCopyDB(path, &progress); });
    services.boxes->msgBox(services.T(kKept).arg(QDir::toNativeSeparators(path)), MessageBoxes::OkOnly,
                           MessageBoxes::Information, services.T(kKeptTitle));
}

} // namespace

QString keptNetworkPath()
{
    const QFileInfo database(databasePath());
    const QString suffix = database.suffix().isEmpty() ? QString() : QLatin1Char('.') + database.suffix();
    for (int n = 1;; ++n) {
        const QString name = database.completeBaseName() + QStringLiteral("-kept") +
                             (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QString path = database.dir().filePath(name);
        const QFileInfo there(path);
        if (!there.exists() && !there.isSymLink()) return path;
    }
}

bool ShowSaveRefusal(const AppServices& services, const zam::ZamError& error, const QString& path)
{
    if (error.number() != zam::errSavedElsewhere) return false;
    // The name is the first free one now; the copy itself never takes a name that was taken since.
    const QString kept = keptNetworkPath();
    const int answer =
        services.boxes->msgBox(services.T(kRefused) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) +
                                   QStringLiteral("\n\n") + services.T(kKeepOffer).arg(QDir::toNativeSeparators(kept)),
                               MessageBoxes::YesNo, MessageBoxes::Exclamation, services.T(kRefusedTitle));
    if (answer == MessageBoxes::Yes) keepNetworkAt(services, kept);
    return true;
}

bool saveNetwork(const AppServices& services, const std::function<void()>& beforeBox)
{
    zam::cSystem& network = openNetworkOf(services);
    const QString path = databasePath();
    try {
        services.longWork->run(workSpec(services, kSaveTitle, kSaveStage), [&](zam::WorkProgress& progress) {
            if (!network.SaveDB(path, &progress))
                zam::raise(zam::errDatabase, kSaveSource, QStringLiteral("The database was not saved"));
        });
    } catch (const zam::ZamError& e) {
        if (e.number() != zam::errSavedElsewhere) throw;
        if (beforeBox) beforeBox();
        ShowSaveRefusal(services, e, path);
        return false;
    }
    return true;
}

void openNetwork(const AppServices& services, zam::cSystem& network, const QString& path)
{
    services.longWork->run(workSpec(services, kOpenTitle, kOpenStage),
                           [&](zam::WorkProgress& progress) { network.OpenDB(path, &progress); });
}

} // namespace zamo::DatabaseUpkeep
