// The network's own reads and writes of the database file: its save and its opening under the
// progress window, and the way out of a save that cannot write the file (another program changed
// it, or it is gone, damaged or read-only): the network kept in a new file, with the stored watering
// where it can still be read.
#include "DatabaseUpkeep.h"

#include "AppServices.h"
#include "DatabaseLock.h"
#include "DbFileLife.h"
#include "LongWork.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zamo::DatabaseUpkeep {

namespace {

// Text numbers of the progress windows and of the network kept in a new file.
constexpr int kSaveTitle = 1410;    // "Saving the Network"
constexpr int kSaveStage = 1411;    // "%1 of %2 records written"
constexpr int kOpenTitle = 1412;    // "Opening the Network"
constexpr int kOpenStage = 1413;    // "%1 of %2 records read"
constexpr int kKeepOffer = 1415;    // "... keep your changes in a new file beside the database file ... %1 ..."
constexpr int kKept = 1416;         // "Your changes were saved into the new file: %1 ..."
constexpr int kKeptTitle = 1417;    // "Changes Saved in a New File"
constexpr int kRefused = 1230;      // "Another program changed or rewrote the database file ..."
constexpr int kRefusedTitle = 1231; // "Database Not Saved"
constexpr int kNoSpace = 1475;      // "There is no space left on the disk."
constexpr int kNotAllowed = 1476;   // "You are not allowed to write to this folder or file."
constexpr int kReadOnly = 1477;     // "The disk or folder can only be read."
constexpr int kNoFolder = 1478;     // "The folder does not exist."
constexpr int kFileGone = 1705;     // "The database file is no longer there ... %1 ..."
constexpr int kFolderGone = 1706;   // "The folder of the database file is no longer there ... %1 ..."
constexpr int kFileDamaged = 1707;  // "The database file looks damaged ... %1 ... %2 ..."
constexpr int kFileReadOnly = 1708; // "The database file cannot be written ... %1 ..."
constexpr int kBesideOffer = 1709;  // "Zamo can keep the network in a new file beside the database file: %1 ..."
constexpr int kFolderOffer = 1710;  // "... in a new file in a folder you choose. Choose a folder now?"
constexpr int kNetworkKept = 1711;  // "The network was saved into the new file: %1"
constexpr int kWithHistory = 1712;  // "The new file also holds the watering history ..."
constexpr int kNoHistory = 1713;    // "The new file holds the network without its stored watering ..."
constexpr int kFolderFailed = 1714; // "The new file could not be written in the folder: %1 %2 Choose another folder?"
constexpr int kChooseFolder = 1715; // "Choose a Folder for the New File"
constexpr int kHeldByOther = 1941;  // "... another program is writing to the database file ... %1 ... Yes ... No ..."
constexpr int kDiskFull = 1942;     // "... no space left on the disk of the database file ... %1 ..."
constexpr int kKeepBeside = 1943;   // "No keeps your network in a new file beside the database file: %1"
constexpr int kKeepInFolder = 1944; // "No keeps your network in a new file in a folder you choose."

const QString kSaveSource = QStringLiteral("DatabaseUpkeep.saveNetwork");

// Room a folder must have free beyond the network's own file for a new database file.
constexpr qint64 kSpareRoom = qint64(1) << 20;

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

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What became of the database file when a save into it failed: the text saying it (with the path),
// or empty when the file is as a save expects it and the failure is of another kind.
QString fileTrouble(const AppServices& services, const QString& path)
{
    const QFileInfo file(path);
    if (!QFileInfo(file.absolutePath()).isDir()) return services.T(kFolderGone).arg(native(file.absolutePath()));
    if (!file.exists() && !file.isSymLink()) return services.T(kFileGone).arg(native(path));
    if (!writeProblem(path).isEmpty()) return services.T(kFileReadOnly).arg(native(path));
    if (const QString damage = damageInWords(services, path); !damage.isEmpty())
        return services.T(kFileDamaged).arg(native(path), damage);
    return {};
}

// Why a new file cannot be made in folder, in words; empty when nothing is seen against it. The
// database library's own words for a full disk count too (the room a copy needs is known to it).
QString folderProblem(const AppServices& services, const QString& folder, const QString& failure = {})
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return services.T(kNoFolder);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno == EROFS) return services.T(kReadOnly);
        if (errno == EACCES || errno == EPERM) return services.T(kNotAllowed);
    }
    struct statvfs room {};
    const qint64 needed = QFileInfo(databasePath()).size() + kSpareRoom;
    if ((::statvfs(name.constData(), &room) == 0 && qint64(room.f_bavail) * qint64(room.f_frsize) < needed) ||
        failure.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
        return services.T(kNoSpace);
    return {};
}

// The first free name of "DareV-kept.mdb", "DareV-kept-2.mdb", ... in folder (a file or a link
// there, even to nothing, takes it).
QString keptPathIn(const QString& folder)
{
    const QFileInfo database(databasePath());
    const QString suffix = database.suffix().isEmpty() ? QString() : QLatin1Char('.') + database.suffix();
    for (int n = 1;; ++n) {
        const QString name = database.completeBaseName() + QStringLiteral("-kept") +
                             (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QString path = QDir(folder).filePath(name);
        const QFileInfo there(path);
        if (!there.exists() && !there.isSymLink()) return path;
    }
}

// The database file whose stored watering the kept copy carries: the file this run read, copied
// through the descriptor that holds it into scratch while it is still a whole database; else the
// file at path when it is whole and holds the same network (its system's number and name). Empty
// when neither can be read.
QString historySource(const AppServices& services, const QString& path, const QTemporaryDir& scratch)
{
    if (services.databaseLock && scratch.isValid()) {
        const QString read = scratch.filePath(QStringLiteral("read.mdb"));
        if (services.databaseLock->copyTo(read) && zam::db::wholeDatabaseProblem(read).isEmpty()) return read;
    }
    if (!services.system || !zam::db::wholeDatabaseProblem(path).isEmpty()) return {};
    const zam::db::StoredSystem mine{services.system->SystemID(), services.system->SystemName()};
    return zam::db::storedSystem(path) == mine ? path : QString();
}

// Saves the open network into a new file at target, with the stored watering where it can be read,
// under the progress window; answers whether the watering went with it.
bool keepNetworkAt(const AppServices& services, const QString& target)
{
    zam::cSystem& network = openNetworkOf(services);
    const QTemporaryDir scratch;
    QString history;
    // The file read is looked at under the progress window too: a large one takes a moment to copy.
    services.longWork->run(workSpec(services, kSaveTitle, kSaveStage), [&](zam::WorkProgress& progress) {
        history = historySource(services, databasePath(), scratch);
        network.SaveCopyDB(target, &progress, history);
    });
    return !history.isEmpty();
}

// A folder the user chooses for the new file; empty when none was chosen.
QString chosenTarget(const AppServices& services)
{
    if (!services.chooseFolder) return {};
    const QString folder = services.chooseFolder(services.T(kChooseFolder), QDir::homePath());
    return folder.isEmpty() ? QString() : keptPathIn(folder);
}

// Keeps the network at target, offering another folder for as long as a folder refuses the file and
// the user wants to go on; the box then says where it went. A failure that is not the folder's is
// raised.
void keepNetwork(const AppServices& services, QString target, int keptText)
{
    while (!target.isEmpty()) {
        try {
            const bool withHistory = keepNetworkAt(services, target);
            services.boxes->msgBox(services.T(keptText).arg(native(target)) + QStringLiteral("\n\n") +
                                       services.T(withHistory ? kWithHistory : kNoHistory),
                                   MessageBoxes::OkOnly, MessageBoxes::Information, services.T(kKeptTitle));
            return;
        } catch (const zam::ZamError& e) {
            const QString folder = QFileInfo(target).absolutePath();
            const QString why = folderProblem(services, folder, e.description());
            if (why.isEmpty()) throw;
            if (services.boxes->msgBox(services.T(kFolderFailed).arg(native(folder), why), MessageBoxes::YesNo,
                                       MessageBoxes::Exclamation, services.T(kRefusedTitle)) != MessageBoxes::Yes)
                return;
        }
        target = chosenTarget(services);
    }
}

// The way out of a save that could not write the database file: `what` says why, then the offer to
// keep the network in a new file beside the database file (`besideOffer`, naming it) when its
// folder can take one, else in a folder the user chooses. Yes keeps it there (keptText says where).
void offerKeptCopy(const AppServices& services, const QString& what, int besideOffer, int keptText)
{
    const QString folder = QFileInfo(databasePath()).absolutePath();
    const bool beside = folderProblem(services, folder).isEmpty();
    const QString kept = beside ? keptNetworkPath() : QString();
    const QString offer = beside ? services.T(besideOffer).arg(native(kept)) : services.T(kFolderOffer);
    if (services.boxes->msgBox(what + QStringLiteral("\n\n") + offer, MessageBoxes::YesNo, MessageBoxes::Exclamation,
                               services.T(kRefusedTitle)) != MessageBoxes::Yes)
        return;
    keepNetwork(services, beside ? kept : chosenTarget(services), keptText);
}

// The save into the database file under the progress window; raises what it raises.
void saveUnderProgress(const AppServices& services, zam::cSystem& network, const QString& path)
{
    services.longWork->run(workSpec(services, kSaveTitle, kSaveStage), [&](zam::WorkProgress& progress) {
        if (!network.SaveDB(path, &progress))
            zam::raise(zam::errDatabase, kSaveSource, QStringLiteral("The database was not saved"));
    });
}

// A save that found the database file held by another program's write (its lock outlasted the
// wait): said in words, with the way on: Yes tries again, No keeps the network in a new file
// (beside the database where its folder can take one, else in a folder the user chooses), Cancel
// goes back with every change. Answers whether to try again.
bool offerRetryOrKeep(const AppServices& services, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool beside = folderProblem(services, folder).isEmpty();
    const QString kept = beside ? keptNetworkPath() : QString();
    const QString text = services.T(kHeldByOther).arg(native(path)) + QStringLiteral("\n\n") +
                         (beside ? services.T(kKeepBeside).arg(native(kept)) : services.T(kKeepInFolder));
    const int answer =
        services.boxes->msgBox(text, MessageBoxes::YesNoCancel, MessageBoxes::Exclamation, services.T(kRefusedTitle));
    if (answer == MessageBoxes::Yes) return true;
    if (answer == MessageBoxes::No) keepNetwork(services, beside ? kept : chosenTarget(services), kNetworkKept);
    return false;
}

// Whether a failed save met a full disk: the database library says so, or the folder has less room
// than the file and its journal need.
bool diskFull(const AppServices& services, const QString& path, const zam::ZamError& error)
{
    return folderProblem(services, QFileInfo(path).absolutePath(), error.description()) == services.T(kNoSpace);
}

} // namespace

QString keptNetworkPath()
{
    return keptPathIn(QFileInfo(databasePath()).absolutePath());
}

bool ShowSaveRefusal(const AppServices& services, const zam::ZamError& error, const QString& path)
{
    if (error.number() != zam::errSavedElsewhere) return false;
    // The name is the first free one now; the copy itself never takes a name that was taken since.
    offerKeptCopy(services, services.T(kRefused) + QStringLiteral("\n\n") + native(path), kKeepOffer, kKept);
    return true;
}

bool ShowSaveFailure(const AppServices& services, const QString& path, const std::function<void()>& beforeBox,
                     bool diskFull)
{
    // A network read only in part is kept nowhere: it would stand for the whole one.
    if (services.system && services.system->LoadedInPart()) return false;
    QString what = fileTrouble(services, path);
    if (what.isEmpty() && diskFull) what = services.T(kDiskFull).arg(native(path));
    if (what.isEmpty()) return false;
    if (beforeBox) beforeBox();
    offerKeptCopy(services, what, kBesideOffer, kNetworkKept);
    return true;
}

bool saveNetwork(const AppServices& services, const std::function<void()>& beforeBox)
{
    zam::cSystem& network = openNetworkOf(services);
    const QString path = databasePath();
    for (bool boxShown = false;; boxShown = true) {
        const auto firstBox = [&] {
            if (beforeBox && !boxShown) beforeBox();
        };
        try {
            saveUnderProgress(services, network, path);
            return true;
        } catch (const zam::ZamError& e) {
            if (e.number() == zam::errSavedElsewhere) {
                firstBox();
                ShowSaveRefusal(services, e, path);
                return false;
            }
            // Another program's write holds the file: nothing was written; the user may try again.
            if (e.number() == zam::errFileInUse) {
                firstBox();
                if (offerRetryOrKeep(services, path)) continue;
                return false;
            }
            // The file is gone, damaged or read-only, or its disk is full: the network in memory is
            // the only whole copy; the file was left as it was.
            if (!ShowSaveFailure(services, path, firstBox, diskFull(services, path, e))) throw;
            return false;
        }
    }
}

void openNetwork(const AppServices& services, zam::cSystem& network, const QString& path)
{
    // Only a file is handed to the database library: it would wait for ever on a named pipe.
    if (const DbFileLife::Condition found = DbFileLife::examine(path, DbFileLife::Depth::Kind);
        DbFileLife::reaction(found, DbFileLife::Moment::Open).action == DbFileLife::Action::Refuse)
        zam::raise(75, QStringLiteral("DatabaseUpkeep.openNetwork"),
                   native(path) + QStringLiteral(": ") + DbFileLife::conditionInWords(services, found, path));
    services.longWork->run(workSpec(services, kOpenTitle, kOpenStage),
                           [&](zam::WorkProgress& progress) { network.OpenDB(path, &progress); });
}

} // namespace zamo::DatabaseUpkeep
