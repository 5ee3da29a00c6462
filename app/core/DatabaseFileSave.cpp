// The network's own reads and writes of the database file: its save and its opening under the
// progress window, and the way out of a save that cannot write the file (another program changed
// it, or it is gone, damaged or read-only): the network kept in a new file, with the stored watering
// where it can still be read.
#include "DatabaseFile.h"
#include "DatabaseFileTexts.h"
#include "FileChooser.h"
#include "Labels.h"
#include "TextLimits.h"

#include "CheckedFile.h"
#include "DatabaseLock.h"
#include "EarlyRead.h"
#include "LongWork.h"
#include "MessageBoxes.h"
#include "TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbFileCheck.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zamo::DatabaseUpkeep {

using namespace DatabaseFileTexts;

namespace {

using Condition = DbFileLife::Condition;
using Moment = DbFileLife::Moment;
using Action = DbFileLife::Action;

const QString kSaveSource = QStringLiteral("DatabaseUpkeep.saveNetwork");

// Room a folder must have free beyond the network's own file for a new database file.
constexpr qint64 kSpareRoom = qint64(1) << 20;

// The network's save and opening cannot stop half-way: no Cancel.
LongWorkSpec workSpec(const DatabaseFilePorts& ports, int title, int stage)
{
    return {ports.T(title), {ports.T(stage)}, Cancel::NotAllowed};
}

// The opening's window: its count of records may run before their total is known.
LongWorkSpec openingSpec(const DatabaseFilePorts& ports)
{
    return {ports.T(kOpenTitle), {ports.T(kOpenStage)}, Cancel::NotAllowed, {ports.T(kOpenUntotalled)}};
}

zam::cSystem& openNetworkOf(const DatabaseFilePorts& ports)
{
    if (!ports.system) zam::raise(zam::errObjectNotSet, kSaveSource, QStringLiteral("No network is open."));
    return *ports.system;
}

// Whether the database library met a full disk.
bool onFullDisk(const zam::ZamError& error)
{
    return error.detail().failure == zam::ZamErrorDetail::Failure::DiskFull;
}

// Why a new file cannot be made in folder, as the system's error number (0 when nothing is seen
// against it): no folder, no right to write, a read-only disk, or less room than the network's file
// and a margin. A failure the database library met on a full disk counts too (the room a copy
// needs is known to it).
int folderRefusal(const QString& folder, bool diskFull = false)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return ENOENT;
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno == EROFS) return EROFS;
        if (errno == EACCES || errno == EPERM) return EACCES;
    }
    struct statvfs room {};
    const qint64 needed = QFileInfo(databasePath()).size() + kSpareRoom;
    if ((::statvfs(name.constData(), &room) == 0 && qint64(room.f_bavail) * qint64(room.f_frsize) < needed) || diskFull)
        return ENOSPC;
    return 0;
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

// A scratch copy of the database file, in the database's own folder under a hidden name of the kind
// the start's clean-up removes there (removeLeftoverCopies) should the run end before this does; in
// the kept copy's folder only where the database's is gone. Never in the system's temporary folder,
// which may be small or full, and which nothing of the program cleans.
class ScratchCopy {
public:
    explicit ScratchCopy(const QString& keptCopy)
    {
        const QFileInfo database(databasePath());
        const QDir folder = database.dir().exists() ? database.dir() : QFileInfo(keptCopy).dir();
        m_path = folder.filePath(
            QStringLiteral(".%1.%2.partial")
                .arg(database.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36)));
    }
    ~ScratchCopy()
    {
        // With what the database library may have made beside it while reading it.
        QFile::remove(m_path + QStringLiteral("-journal"));
        QFile::remove(m_path);
    }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The database file whose stored watering the kept copy carries, or none; and where none, why the
// file this run read could not be copied for it (none: it could not be read).
struct HistorySource {
    QString path;
    std::optional<WriteFailure> copyFailure;
};

// The file this run read, copied through the descriptor that holds it into scratch while it is still
// a whole database; else the file at path when it is whole and holds the same network (its system's
// number and name).
HistorySource historySource(const DatabaseFilePorts& ports, const QString& path, const ScratchCopy& scratch)
{
    HistorySource source;
    if (ports.databaseLock) {
        int error = 0;
        if (ports.databaseLock->copyTo(scratch.path(), nullptr, &error)) {
            if (!zam::db::wholeDatabaseProblem(scratch.path())) return {scratch.path(), std::nullopt};
        } else if (error != 0) {
            source.copyFailure =
                WriteFailure{error, QString::fromLocal8Bit(std::strerror(error)), WriteTarget::File, QString()};
        }
    }
    if (!ports.system || zam::db::wholeDatabaseProblem(path)) return source;
    const zam::db::StoredSystem mine{ports.system->SystemID(), ports.system->SystemName()};
    if (zam::db::storedSystem(path) == mine) return {path, std::nullopt};
    return source;
}

// A kept copy that could not be written where it was to go, with the checked write's failure.
class KeptCopyFailure final : public zam::ZamError, public CarriesWriteFailure {
public:
    KeptCopyFailure(const QString& target, const WriteFailure& failure)
        : zam::ZamError(zam::errDatabase, kSaveSource,
                        QStringLiteral("The new file '%1' could not be written: %2")
                            .arg(target, failure.refusal.isEmpty() ? failure.systemText : failure.refusal)),
          CarriesWriteFailure(failure)
    {}
};

// Why the copy written at `written` must not be kept: it opens as a whole database of this version
// and holds the open network, or the words of what is wrong.
QString keptCopyProblem(const DatabaseFilePorts& ports, const QString& written)
{
    const Condition c = DbFileLife::examine(written, DbFileLife::Depth::Whole);
    if (c != Condition::Whole) return DbFileLife::conditionInWords(ports, c, written);
    const zam::db::StoredSystem mine{ports.system->SystemID(), ports.system->SystemName()};
    return zam::db::storedSystem(written) == mine ? QString() : ports.T(kNotTheNetwork);
}

// Saves the open network into a new file at target, with the stored watering where it can be read,
// under the progress window; answers where the watering came from (none: it did not go with it). The
// database library writes the checked write's hidden file, which is checked and then given the name,
// never replacing a file.
HistorySource keepNetworkAt(const DatabaseFilePorts& ports, const QString& target)
{
    zam::cSystem& network = openNetworkOf(ports);
    const ScratchCopy scratch(target);
    HistorySource history;
    CheckedFile copy(target,
                     CheckedFile::Options{std::nullopt, CheckedFile::Place::NewNameOnly,
                                          [&](const QString& written) { return keptCopyProblem(ports, written); }});
    // The file read is looked at under the progress window too: a large one takes a moment to copy.
    ports.longWork->run(workSpec(ports, kSaveTitle, kSaveStage), [&](zam::WorkProgress& progress) {
        history = historySource(ports, databasePath(), scratch);
        if (!copy.open()) throw KeptCopyFailure(target, copy.failure());
        network.SaveCopyInto(copy.temporaryPath(), &progress, history.path);
        if (ports.keptCopyWritten) ports.keptCopyWritten(copy.temporaryPath());
        if (!copy.commit()) throw KeptCopyFailure(target, copy.failure());
    });
    return history;
}

// What the box of a kept copy says of the stored watering: carried, or why not.
QString historyInWords(const DatabaseFilePorts& ports, const HistorySource& history)
{
    if (!history.path.isEmpty()) return ports.T(kWithHistory);
    if (history.copyFailure) return ports.T(kNoHistoryCopy).arg(writeFailureReason(*ports.texts, *history.copyFailure));
    return ports.T(kNoHistory);
}

// A folder the user chooses for the new file; empty when none was chosen.
QString chosenTarget(const DatabaseFilePorts& ports)
{
    if (!ports.files) return {};
    const QString folder = ports.files->folder(ports.T(kChooseFolder), QDir::homePath());
    return folder.isEmpty() ? QString() : keptPathIn(folder);
}

// What the kept copy met where it was to go: the checked write's failure, or what is seen against
// the folder after the database library's failure (none: the failure is of another kind).
std::optional<WriteFailure> keptCopyFailure(const zam::ZamError& error, const QString& folder)
{
    if (const auto* carried = dynamic_cast<const CarriesWriteFailure*>(&error)) return carried->writeFailure();
    const int code = folderRefusal(folder, onFullDisk(error));
    if (code == 0) return std::nullopt;
    return WriteFailure{code, QString::fromLocal8Bit(std::strerror(code)), WriteTarget::File, QString()};
}

// Keeps the network at target, offering another folder for as long as a folder refuses the file and
// the user wants to go on (the table's way at the kept copy); the box then says where it went. A name
// taken meanwhile is passed over for the next free one. A failure that is not the folder's is raised.
void keepNetwork(const DatabaseFilePorts& ports, QString target, int keptText)
{
    while (!target.isEmpty()) {
        try {
            const HistorySource history = keepNetworkAt(ports, target);
            // The exit's box names it: it holds the latest work, not the backup.
            ports.networkKeptIn = target;
            ports.boxes->msgBox(ports.T(keptText).arg(native(target)) + QStringLiteral("\n\n") +
                                    historyInWords(ports, history),
                                MessageBoxes::OkOnly, MessageBoxes::Information, ports.T(kKeptTitle));
            return;
        } catch (const zam::ZamError& e) {
            const QString folder = QFileInfo(target).absolutePath();
            const std::optional<WriteFailure> failure = keptCopyFailure(e, folder);
            if (!failure) throw;
            const DbFileLife::Reaction r =
                DbFileLife::reaction(DbFileLife::writeFailureCondition(*failure), Moment::KeptCopy);
            if (r.action == Action::NewName) {
                target = keptPathIn(folder);
                continue;
            }
            if (r.action != Action::OfferFolder) throw;
            if (ports.boxes->msgBox(ports.T(r.text).arg(native(folder), writeFailureReason(*ports.texts, *failure)),
                                    MessageBoxes::YesNo, MessageBoxes::Exclamation,
                                    ports.T(kRefusedTitle)) != MessageBoxes::Yes)
                return;
        }
        target = chosenTarget(ports);
    }
}

// The way out of a save that could not write the database file: `what` says why, then the offer to
// keep the network in a new file beside the database file (`besideOffer`, naming it) when its
// folder can take one, else in a folder the user chooses. Yes keeps it there (keptText says where).
void offerKeptCopy(const DatabaseFilePorts& ports, const QString& what, int besideOffer, int keptText)
{
    const QString folder = QFileInfo(databasePath()).absolutePath();
    const bool beside = folderRefusal(folder) == 0;
    const QString kept = beside ? keptNetworkPath() : QString();
    const QString offer = beside ? ports.T(besideOffer).arg(native(kept)) : ports.T(kFolderOffer);
    if (ports.boxes->msgBox(what + QStringLiteral("\n\n") + offer, MessageBoxes::YesNo, MessageBoxes::Exclamation,
                            ports.T(kRefusedTitle)) != MessageBoxes::Yes)
        return;
    keepNetwork(ports, beside ? kept : chosenTarget(ports), keptText);
}

// The settings' record of the network in the database file at path, so that a later start tells the
// file's folder moved away from a first start.
void recordNetwork(const DatabaseFilePorts& ports, const zam::cSystem& network, const QString& path)
{
    const auto controllers = network.Controllers();
    DbFileLife::recordOpened(ports, {path, network.SystemName(), controllers ? int(controllers->count()) : 0});
}

// The save into the database file under the progress window; raises what it raises.
void saveUnderProgress(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path)
{
    ports.longWork->run(workSpec(ports, kSaveTitle, kSaveStage), [&](zam::WorkProgress& progress) {
        if (!network.SaveDB(path, &progress))
            zam::raise(zam::errDatabase, kSaveSource, QStringLiteral("The database was not saved"));
        // The settings' record of the file saved, on the same worker: its write syncs the settings
        // file to the disk, which the window must not wait on.
        recordNetwork(ports, network, path);
    });
}

// A save that found the database file held by another program's write (its lock outlasted the
// wait): said in words (text), with the way on: Yes tries again, No keeps the network in a new file
// (beside the database where its folder can take one, else in a folder the user chooses), Cancel
// goes back with every change. Answers whether to try again.
bool offerRetryOrKeep(const DatabaseFilePorts& ports, int text, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const bool beside = folderRefusal(folder) == 0;
    const QString kept = beside ? keptNetworkPath() : QString();
    const QString what = ports.T(text).arg(native(path)) + QStringLiteral("\n\n") +
                         (beside ? ports.T(kKeepBeside).arg(native(kept)) : ports.T(kKeepInFolder));
    const int answer =
        ports.boxes->msgBox(what, MessageBoxes::YesNoCancel, MessageBoxes::Exclamation, ports.T(kRefusedTitle));
    if (answer == MessageBoxes::Yes) return true;
    if (answer == MessageBoxes::No) keepNetwork(ports, beside ? kept : chosenTarget(ports), kNetworkKept);
    return false;
}

// The words of a save the table stopped: its text with the path (the folder, when the folder is
// gone) and, where the text has a place for them, the words of what stands at the name.
QString saveStoppedText(const DatabaseFilePorts& ports, int text, Condition c, const QString& path)
{
    const QString t = ports.T(text);
    if (c == Condition::NoFolder) return t.arg(native(QFileInfo(path).absolutePath()));
    if (!t.contains(QLatin1String("%2"))) return t.arg(native(path));
    const QString words = DbFileLife::conditionInWords(ports, c, path);
    return t.arg(native(path), words.isEmpty() ? ports.T(kNotWholeWords) : words);
}

// What the user sees of a save stopped at condition c (the table's row at the save), and the way
// on. Answers whether to try the save again.
bool answerStoppedSave(const DatabaseFilePorts& ports, Condition c, const QString& path)
{
    const DbFileLife::Reaction r = DbFileLife::reaction(c, Moment::Save);
    if (r.action == Action::OfferRetry) return offerRetryOrKeep(ports, r.text, path);
    // The name of the copy is the first free one now; the copy itself never takes a name that was
    // taken since.
    if (c == Condition::ChangedInPlace || c == Condition::OtherNetwork)
        offerKeptCopy(ports, ports.T(r.text) + QStringLiteral("\n\n") + native(path), kKeepOffer, kKept);
    else
        offerKeptCopy(ports, saveStoppedText(ports, r.text, c, path), kBesideOffer, kNetworkKept);
    return false;
}

// What a save into the file at path found: what stands at its name before the save (nothing but a
// regular file is handed to the database library: it would wait for ever on a named pipe), or what
// the save's failure met. Whole: the save went through.
Condition trySave(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path)
{
    Condition before = DbFileLife::examine(path, DbFileLife::Depth::Kind);
    if (before == Condition::Missing && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        before = Condition::NoFolder;
    if (before != Condition::Whole) {
        // A network read only in part is kept nowhere: it would stand for the whole one.
        if (network.LoadedInPart())
            zam::raise(zam::errDatabase, kSaveSource,
                       native(path) + QStringLiteral(": ") + DbFileLife::conditionInWords(ports, before, path));
        return before;
    }
    try {
        saveUnderProgress(ports, network, path);
        return Condition::Whole;
    } catch (const zam::ZamError& e) {
        const bool full = folderRefusal(QFileInfo(path).absolutePath(), onFullDisk(e)) == ENOSPC;
        const Condition c = DbFileLife::saveFailureCondition(path, e.number(), full);
        const Action action = DbFileLife::reaction(c, Moment::Save).action;
        // A failure of another kind is raised; so is any but a change in place or a held file for a
        // network read only in part.
        if (action == Action::Proceed || action == Action::NotMet) throw;
        if (network.LoadedInPart() && action != Action::OfferRetry && c != Condition::ChangedInPlace) throw;
        return c;
    }
}

} // namespace

QString keptNetworkPath()
{
    return keptPathIn(QFileInfo(databasePath()).absolutePath());
}

bool saveNetwork(const DatabaseFilePorts& ports, const std::function<void()>& beforeBox)
{
    zam::cSystem& network = openNetworkOf(ports);
    const QString path = databasePath();
    for (bool boxShown = false;; boxShown = true) {
        const Condition c = trySave(ports, network, path);
        if (c == Condition::Whole) {
            // The database file holds the latest work again, not a new file kept earlier in the run.
            ports.networkKeptIn.clear();
            return true;
        }
        // The file was left as it was: the network in memory is the only whole copy of the changes.
        if (beforeBox && !boxShown) beforeBox();
        if (!answerStoppedSave(ports, c, path)) return false;
    }
}

namespace {

// What follows an opening that read the file whole, on the opening's worker: a text far longer than
// any field takes is refused as the values out of range are, before anything shows it (or the
// settings record it); then the settings record the file opened (the start writes nothing on the
// window's thread).
void afterReadWhole(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path)
{
    if (const auto overlong = firstOverlongText(network))
        zam::raise(zam::errValueRefused, QStringLiteral("DatabaseUpkeep.openNetwork"),
                   overlongTextWords(*overlong, *ports.texts));
    recordNetwork(ports, network, path);
}

} // namespace

void openNetwork(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path)
{
    // Only a file is handed to the database library: it would wait for ever on a named pipe.
    if (const DbFileLife::Condition found = DbFileLife::examine(path, DbFileLife::Depth::Kind);
        DbFileLife::reaction(found, DbFileLife::Moment::Open).action == DbFileLife::Action::Refuse)
        zam::raise(75, QStringLiteral("DatabaseUpkeep.openNetwork"),
                   native(path) + QStringLiteral(": ") + DbFileLife::conditionInWords(ports, found, path));
    // The settings' record of the file opened is written by the opening's worker too: the start writes
    // nothing on the window's thread.
    ports.longWork->run(openingSpec(ports), [&](zam::WorkProgress& progress) {
        network.OpenDB(path, &progress);
        if (network.LoadedInPart() || network.LoadProblem().number() != 0) return;
        afterReadWhole(ports, network, path);
    });
}

void awaitEarlyRead(const DatabaseFilePorts& ports, EarlyRead& read)
{
    ports.longWork->run(openingSpec(ports), [&](zam::WorkProgress& progress) { read.wait(progress); });
}

std::shared_ptr<zam::cSystem> takeEarlyRead(const DatabaseFilePorts& ports, EarlyRead& read, const QString& path)
{
    std::shared_ptr<zam::cSystem> network;
    ports.longWork->run(openingSpec(ports), [&](zam::WorkProgress& progress) {
        read.wait(progress);
        network = read.take(path);
        if (network) afterReadWhole(ports, *network, path);
    });
    return network;
}

} // namespace zamo::DatabaseUpkeep
