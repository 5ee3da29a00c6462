
#include "DatabaseFile.h"
#include "CommLog.h"
#include "DatabaseFileTexts.h"
#include "FileChooser.h"
#include "Labels.h"
#include "LongWork.h"
#include "MessageBoxes.h"
#include "SettingsMgr.h"
#include "StandardBoxes.h"
#include "TextProvider.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/SystemDbOps.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"
#include "zamplatform/ZamError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo::DbFileLife {

using namespace DatabaseFileTexts;

namespace {

constexpr qint64 kMegabyte = qint64(1) << 20;

using C = Condition;
using M = Moment;
using A = Action;

struct Row {
    Condition condition;
    Moment moment;
    Action action;
    int text;
};

// What the program does with the file at each moment it meets it; a pair not listed is not met (an
// earlier moment stopped it, or the moment cannot find it). A refusal at the start or the opening
// ends the run with nothing written; a save that cannot write the file writes nothing into it and
// offers to keep the network in a new file (a file held by another writer: also to try again); the
// kept copy never takes the place of any file; the exit's backup is replaced only by a database this
// version opens, so the user always has one to go back to; an export or a printout never opens what
// is no file, and a write that fails leaves the old file. Every write is the checked write.
constexpr Row kTable[] = {
    {C::Whole, M::Start, A::Proceed, 0},
    {C::Missing, M::Start, A::OfferCopies, kMissing},
    {C::MovedAway, M::Start, A::OfferSearch, kMovedAway},
    {C::Empty, M::Start, A::Refuse, kCannotUse},
    {C::Cut, M::Start, A::Refuse, kCannotUse},
    {C::Foreign, M::Start, A::Refuse, kCannotUse},
    {C::ForeignObjects, M::Start, A::Refuse, kCannotUse},
    {C::NewerVersion, M::Start, A::Refuse, kCannotUse},
    {C::UnknownVersion, M::Start, A::Refuse, kCannotUse},
    {C::Pipe, M::Start, A::Refuse, kCannotUse},
    {C::Device, M::Start, A::Refuse, kCannotUse},
    {C::Folder, M::Start, A::Refuse, kCannotUse},
    {C::DanglingLink, M::Start, A::Refuse, kCannotUse},
    {C::Unreadable, M::Start, A::Refuse, kCannotUse},
    {C::ReadOnly, M::Start, A::Refuse, kReadOnly},
    {C::Denied, M::Start, A::Refuse, kDenied},
    {C::Locked, M::Start, A::Refuse, kInUse},
    // The start reads the header and the version: damage there is refused at once; damage deeper in
    // the file is found by the opening, which then looks at the file whole.
    {C::Damaged, M::Start, A::Refuse, kCannotUse},
    // The backup or a kept copy put in the missing file's place could not be written.
    {C::DiskFull, M::Start, A::Refuse, kRestoreFailed},
    {C::WriteFailed, M::Start, A::Refuse, kRestoreFailed},

    // What stands at the name is looked at before the opening; a file the database library could not
    // read in full is then looked at whole (it may have changed since the start's look).
    {C::Whole, M::Open, A::Proceed, 0},
    {C::Damaged, M::Open, A::Refuse, kCannotUse},
    {C::Empty, M::Open, A::Refuse, kCannotUse},
    {C::Cut, M::Open, A::Refuse, kCannotUse},
    {C::Foreign, M::Open, A::Refuse, kCannotUse},
    {C::ForeignObjects, M::Open, A::Refuse, kCannotUse},
    {C::NewerVersion, M::Open, A::Refuse, kCannotUse},
    {C::UnknownVersion, M::Open, A::Refuse, kCannotUse},
    {C::Pipe, M::Open, A::Refuse, kCannotUse},
    {C::Device, M::Open, A::Refuse, kCannotUse},
    {C::Folder, M::Open, A::Refuse, kCannotUse},
    {C::DanglingLink, M::Open, A::Refuse, kCannotUse},
    {C::Locked, M::Open, A::Refuse, kInUse},

    // What stands at the name is looked at before the save; the rest is what a failed save found.
    // A newer version or another network put in the file's place is found as a change in place.
    {C::Whole, M::Save, A::Proceed, 0},
    {C::Missing, M::Save, A::OfferKeptCopy, kSaveGone},
    {C::DanglingLink, M::Save, A::OfferKeptCopy, kSaveGone},
    {C::NoFolder, M::Save, A::OfferKeptCopy, kSaveNoFolder},
    {C::Empty, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Cut, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Damaged, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Foreign, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::ForeignObjects, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Pipe, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Device, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Folder, M::Save, A::OfferKeptCopy, kSaveNotWhole},
    {C::Unreadable, M::Save, A::OfferKeptCopy, kSaveReadOnly},
    {C::ReadOnly, M::Save, A::OfferKeptCopy, kSaveReadOnly},
    {C::Denied, M::Save, A::OfferKeptCopy, kSaveDenied},
    {C::DiskFull, M::Save, A::OfferKeptCopy, kSaveDiskFull},
    {C::Locked, M::Save, A::OfferRetry, kSaveHeld},
    {C::ChangedInPlace, M::Save, A::OfferKeptCopy, kChangedInPlace},
    {C::OtherNetwork, M::Save, A::OfferKeptCopy, kChangedInPlace},

    // The kept copy's name and folder: a name taken by anything is passed over; a folder that cannot
    // take the copy (or a copy that fails its check there) is said, and another one offered.
    {C::Missing, M::KeptCopy, A::Proceed, 0},
    {C::Whole, M::KeptCopy, A::NewName, 0},
    {C::Pipe, M::KeptCopy, A::NewName, 0},
    {C::Device, M::KeptCopy, A::NewName, 0},
    {C::Folder, M::KeptCopy, A::NewName, 0},
    {C::DanglingLink, M::KeptCopy, A::NewName, 0},
    {C::NoFolder, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},
    {C::ReadOnly, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},
    {C::Denied, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},
    {C::DiskFull, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},
    {C::Damaged, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},
    {C::WriteFailed, M::KeptCopy, A::OfferFolder, kKeptFolderFailed},

    {C::Whole, M::ExitBackup, A::Proceed, 0},
    {C::Missing, M::ExitBackup, A::KeepBackup, kGone},
    {C::Empty, M::ExitBackup, A::KeepBackup, kNotWhole},
    {C::Cut, M::ExitBackup, A::KeepBackup, kNotWhole},
    {C::Damaged, M::ExitBackup, A::KeepBackup, kNotWhole},
    {C::Foreign, M::ExitBackup, A::KeepBackup, kNotWhole},
    {C::ForeignObjects, M::ExitBackup, A::KeepBackup, kNotWhole},
    {C::NewerVersion, M::ExitBackup, A::KeepBackup, kCannotOpen},
    {C::UnknownVersion, M::ExitBackup, A::KeepBackup, kCannotOpen},
    {C::Pipe, M::ExitBackup, A::KeepBackup, kNoFileToCopy},
    {C::Device, M::ExitBackup, A::KeepBackup, kNoFileToCopy},
    {C::Folder, M::ExitBackup, A::KeepBackup, kNoFileToCopy},
    {C::DanglingLink, M::ExitBackup, A::KeepBackup, kGone},
    {C::Unreadable, M::ExitBackup, A::KeepBackup, kUnreadable},
    {C::DiskFull, M::ExitBackup, A::KeepBackup, kBackupFailed},
    {C::ReadOnly, M::ExitBackup, A::KeepBackup, kBackupFailed},
    {C::Denied, M::ExitBackup, A::KeepBackup, kBackupFailed},
    {C::WriteFailed, M::ExitBackup, A::KeepBackup, kBackupFailed},
    {C::NoFolder, M::ExitBackup, A::KeepBackup, kBackupFailed},
    {C::Locked, M::ExitBackup, A::KeepBackup, kHeldAtExit},
    // Another network put in the file's place under the run: the backup may hold the only earlier copy
    // of the run's own network.
    {C::OtherNetwork, M::ExitBackup, A::KeepBackup, kOtherAtExit},

    {C::Missing, M::Export, A::Proceed, 0},
    {C::Whole, M::Export, A::Proceed, 0},
    {C::DanglingLink, M::Export, A::Proceed, 0},
    {C::Folder, M::Export, A::RefuseTarget, kFolderTarget},
    {C::Pipe, M::Export, A::RefuseTarget, kPipeTarget},
    {C::Device, M::Export, A::RefuseTarget, kPipeTarget},
    {C::NoFolder, M::Export, A::KeepOldFile, kExportFailed},
    {C::ReadOnly, M::Export, A::KeepOldFile, kExportFailed},
    {C::Denied, M::Export, A::KeepOldFile, kExportFailed},
    {C::DiskFull, M::Export, A::KeepOldFile, kExportFailed},
    {C::WriteFailed, M::Export, A::KeepOldFile, kExportFailed},

    {C::Missing, M::Printout, A::Proceed, 0},
    {C::Whole, M::Printout, A::Proceed, 0},
    {C::DanglingLink, M::Printout, A::Proceed, 0},
    {C::Folder, M::Printout, A::RefuseTarget, kFolderTarget},
    {C::Pipe, M::Printout, A::RefuseTarget, kPipeTarget},
    {C::Device, M::Printout, A::RefuseTarget, kPipeTarget},
    {C::NoFolder, M::Printout, A::KeepOldFile, kPrintoutFailed},
    {C::ReadOnly, M::Printout, A::KeepOldFile, kPrintoutFailed},
    {C::Denied, M::Printout, A::KeepOldFile, kPrintoutFailed},
    {C::DiskFull, M::Printout, A::KeepOldFile, kPrintoutFailed},
    {C::WriteFailed, M::Printout, A::KeepOldFile, kPrintoutFailed},
};

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A text with the path as %1 and, where it has one, the words as %2.
QString withPathAndWords(const QString& text, const QString& path, const QString& words)
{
    return text.contains(QLatin1String("%2")) ? text.arg(native(path), words) : text.arg(native(path));
}

// A descriptor closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

Condition kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return C::Folder;
    if (S_ISFIFO(mode) || S_ISSOCK(mode)) return C::Pipe;
    if (!S_ISREG(mode)) return C::Device;
    return C::Whole;
}

// Opens a regular file for reading without ever waiting: a pipe or a device is found by its
// descriptor and closed unread. -1 with errno, or with *found set to what was there.
int openRegular(const QString& path, Condition* found)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (found) *found = errno == ENOENT ? C::Missing : C::Unreadable;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (found) *found = kindOf(st.st_mode);
        ::close(fd);
        return -1;
    }
    // A regular file never waits; the flag is taken off so that reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// What the first 100 bytes of a regular file say: an empty file, another program's file, a database
// file shorter than its header's page count, or one that looks whole so far.
Condition headerCondition(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return C::Unreadable;
    if (st.st_size == 0) return C::Empty;
    static const char kMagic[] = "SQLite format 3"; // with its terminating zero: the file's first 16 bytes
    std::array<unsigned char, 100> h{};
    const ssize_t got = ::pread(fd, h.data(), h.size(), 0);
    if (got < 0) return C::Unreadable;
    if (std::memcmp(h.data(), kMagic, std::min<size_t>(size_t(got), sizeof kMagic)) != 0) return C::Foreign;
    if (got < ssize_t(h.size())) return C::Cut;
    // The page size (bytes 16-17, 1 meaning 65536) and the page count (28-31), which is valid when the
    // change counter (24-27) equals the number at 92-95.
    const quint32 pageSize = (quint32(h[16]) << 8 | h[17]) == 1 ? 65536u : (quint32(h[16]) << 8 | h[17]);
    const quint32 pages = bigEndian32(&h[28]);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return C::Foreign;
    if (bigEndian32(&h[24]) == bigEndian32(&h[92]) && pages > 0 && st.st_size < qint64(pageSize) * pages) return C::Cut;
    if (st.st_size % pageSize != 0) return C::Cut;
    return C::Whole;
}

// The schema version's condition: newer than this version reads, no version number, or readable.
Condition versionCondition(const QString& path)
{
    QString stored;
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        stored = ops.GetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("0"));
    } catch (const zam::ZamError& e) {
        return e.number() == zam::errFileInUse ? C::Locked : C::Damaged;
    }
    if (zam::db::Schema::isNewer(stored)) return C::NewerVersion;
    bool number = false;
    QLocale::c().toDouble(stored.trimmed(), &number);
    return number ? C::Whole : C::UnknownVersion;
}

// What the whole look at a database found, as the table's condition.
Condition wholeCondition(const zam::db::FileProblem& problem)
{
    using Kind = zam::db::FileProblem::Kind;
    switch (problem.kind) {
    case Kind::None: return C::Whole;
    case Kind::LacksTables: return C::Foreign;
    case Kind::ForeignObjects: return C::ForeignObjects;
    case Kind::NotOpened: return problem.errorNumber == zam::errFileInUse ? C::Locked : C::Damaged;
    case Kind::Damaged: break;
    }
    return C::Damaged;
}

// The kinds of what the program never makes that the file at path holds, in words.
QString foreignObjectsInWords(const DatabaseFilePorts& ports, const QString& path)
{
    QStringList words;
    for (const zam::db::SchemaKind kind : zam::db::foreignSchemaKinds(path)) {
        switch (kind) {
        case zam::db::SchemaKind::Trigger: words << ports.T(kTriggersWord); break;
        case zam::db::SchemaKind::View: words << ports.T(kViewsWord); break;
        case zam::db::SchemaKind::VirtualTable: words << ports.T(kVirtualTablesWord); break;
        }
    }
    return ports.T(kForeignObjectsWords).arg(words.join(QStringLiteral(", ")));
}

QString storedVersion(const QString& path)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        return ops.GetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("0")).trimmed();
    } catch (const zam::ZamError&) {
        return {};
    }
}

bool ask(const DatabaseFilePorts& ports, const QString& text)
{
    return ports.boxes->msgBox(text, MessageBoxes::YesNo, MessageBoxes::Question, ports.T(kMissingTitle)) ==
           MessageBoxes::Yes;
}

void refuseAtStart(const DatabaseFilePorts& ports, const Reaction& r, Condition c, const QString& path,
                   const std::function<void()>& hideSplash)
{
    if (hideSplash) hideSplash();
    const QString words = conditionInWords(ports, c, path);
    ports.boxes->msgBox(ports.T(r.text) + QStringLiteral("\n\n") + native(path) +
                            (words.isEmpty() ? QString() : QLatin1Char('\n') + words),
                        MessageBoxes::OkOnly, MessageBoxes::Critical, ports.T(kNotOpenedTitle));
}

// Copies the regular file at source into file, never waiting on it; 0 or the errno of a failed
// read (a failed write is the file's own failure). progress, where given, counts the copy in whole
// megabytes of the file.
int copyInto(const QString& source, CheckedFile& file, zam::WorkProgress* progress)
{
    Condition found = C::Whole;
    const int fd = openRegular(source, &found);
    // The system's own reason where it refused the open (not only "missing" or "no permission": a
    // disk error, too many open files); something else than a file at the name is no source.
    const int refused = fd < 0 && (found == C::Missing || found == C::Unreadable) ? errno : EINVAL;
    const Descriptor in(fd);
    if (fd < 0) return refused != 0 ? refused : EINVAL;
    qint64 copied = 0;
    if (progress) {
        struct stat st {};
        progress->setStage(0, ::fstat(in.get(), &st) == 0 ? st.st_size / kMegabyte : 0);
    }
    return file.copyFrom(in.get(), [&](qint64 bytes) {
        copied += bytes;
        if (progress) progress->setDone(copied / kMegabyte);
    });
}

} // namespace

Reaction reaction(Condition condition, Moment moment)
{
    for (const Row& row : kTable)
        if (row.condition == condition && row.moment == moment) return {row.action, row.text};
    return {};
}

Condition examine(const QString& path, Depth depth, zam::WorkProgress* progress)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? C::Missing : C::Unreadable;
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) return C::DanglingLink;
    if (const Condition kind = kindOf(st.st_mode); kind != C::Whole || depth == Depth::Kind) return kind;
    Condition found = C::Whole;
    {
        const Descriptor fd(openRegular(path, &found));
        if (fd.get() < 0) return found;
        found = headerCondition(fd.get());
    }
    if (found != C::Whole) return found;
    // Before anything of it is read: a file holding what the program never makes is not worked on.
    if (!zam::db::foreignSchemaKinds(path).empty()) return C::ForeignObjects;
    found = versionCondition(path);
    if (found != C::Whole || depth == Depth::Version) return found;
    return wholeCondition(zam::db::wholeDatabaseProblem(path, progress));
}

QString conditionInWords(const DatabaseFilePorts& ports, Condition condition, const QString& path)
{
    switch (condition) {
    case C::Empty: return ports.T(kEmptyWords);
    case C::Cut:
    case C::Damaged: return ports.T(kNotWholeWords);
    case C::Foreign: return ports.T(kForeignWords);
    case C::ForeignObjects: return foreignObjectsInWords(ports, path);
    case C::NewerVersion: return ports.T(kNewerWords).arg(storedVersion(path), zam::db::Schema::version());
    case C::UnknownVersion: return ports.T(kUnknownWords).arg(storedVersion(path));
    case C::Pipe: return ports.T(kPipeWords);
    case C::Device: return ports.T(kDeviceWords);
    case C::Folder: return ports.T(kFolderWords);
    case C::DanglingLink: return ports.T(kLinkWords);
    case C::Unreadable: return ports.T(kUnreadableWords);
    default: return {};
    }
}

namespace {

// Puts the whole database at source in the database file's place; source stays as it is.
bool putInPlace(const DatabaseFilePorts& ports, const QString& source)
{
    const QString db = DatabaseUpkeep::databasePath();
    QDir().mkpath(QFileInfo(db).absolutePath());
    // The copy must be whole before it takes the place: a copy damaged deep inside would be refused by
    // every later opening, and the start would then offer nothing else. A large file takes a while to
    // copy and to look at whole: under the progress window.
    std::optional<WriteFailure> failure;
    ports.longWork->run({ports.T(kOpenTitle), {ports.T(kLookingWhole)}, Cancel::NotAllowed}, [&](zam::WorkProgress&) {
        failure = copyChecked(source, db, std::nullopt, [&](const QString& written) {
            const Condition c = examine(written, Depth::Whole);
            return c == C::Whole ? QString() : conditionInWords(ports, c, source);
        });
    });
    if (!failure) return true;
    // The table's row of the write's failure at the start (a full disk, another refusal); a copy that
    // failed its check is said by the same text, with the words of what is wrong.
    const Condition c = writeFailureCondition(*failure);
    const Reaction r = reaction(c == C::DiskFull ? c : C::WriteFailed, M::Start);
    ports.boxes->msgBox(ports.T(r.text).arg(native(source), writeFailureReason(*ports.texts, *failure)),
                        MessageBoxes::OkOnly, MessageBoxes::Critical, ports.T(kNotOpenedTitle));
    return false;
}

// Draws the new network in the database file at path an identity of its own: every network made
// from the template would otherwise carry the template's. Where it cannot be written, the network
// keeps the template's until its first save, and the log says so.
void giveOwnIdentity(const DatabaseFilePorts& ports, const QString& path)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        ops.SetSystemValue(QString::fromLatin1(zam::db::kNetworkIdentityKey), zam::db::newNetworkIdentity());
    } catch (const zam::ZamError& e) {
        if (ports.commLog)
            ports.commLog->WriteCommLog(QStringLiteral("The new network's identity was not written: ") +
                                        e.description());
    }
}

// A new database from the template, said only where the template is missing or cannot be copied.
bool fromTemplate(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash)
{
    const QString tpl = DatabaseUpkeep::templatePath();
    if (examine(tpl, Depth::Kind) != C::Whole) {
        if (hideSplash) hideSplash();
        // The colon after the text is the language's own (French sets a no-break space before it).
        ShowPlainBox(*ports.boxes, labelled(*ports.texts, ports.T(662),
                                            QStringLiteral("[") + native(tpl) + QStringLiteral("]") + ports.T(663)));
        return false;
    }
    if (!putInPlace(ports, tpl)) return false;
    giveOwnIdentity(ports, DatabaseUpkeep::databasePath());
    ports.databaseFromTemplate = true;
    return true;
}

// When the network in the database file at path was last saved: the time the save stored in it,
// else the file's own time of change (a file of an earlier version, which stores none); none where
// neither can be read.
std::optional<zam::DateTime> lastSaved(const QString& path)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        const QDateTime stored = QDateTime::fromString(
            ops.GetSystemValue(QString::fromLatin1(zam::db::kLastSavedKey)).trimmed(), Qt::ISODate);
        if (stored.isValid()) return zam::DateTime::fromQDateTime(stored);
    } catch (const zam::ZamError&) {
        // Read as a file below.
    }
    const QFileInfo file(path);
    if (!file.isFile()) return std::nullopt;
    return zam::DateTime::fromQDateTime(file.lastModified());
}

// Whether a was saved after b: a time known is later than none.
bool savedAfter(const std::optional<zam::DateTime>& a, const std::optional<zam::DateTime>& b)
{
    return a && (!b || *b < *a);
}

// The kept copies of the network beside the database ("DareV-kept.mdb", "DareV-kept-2.mdb", ...)
// that this version opens, the one saved last first; and whether any file stands at such a name.
QStringList keptCopies(bool* anyStands)
{
    const QFileInfo database(DatabaseUpkeep::databasePath());
    const QRegularExpression kept(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(database.completeBaseName()) + QStringLiteral("-kept(-[0-9]+)?") +
        QRegularExpression::escape(database.suffix().isEmpty() ? QString() : QLatin1Char('.') + database.suffix())));
    std::vector<std::pair<QString, std::optional<zam::DateTime>>> usable;
    for (const QFileInfo& entry : database.dir().entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!kept.match(entry.fileName()).hasMatch()) continue;
        if (anyStands) *anyStands = true;
        const QString path = entry.absoluteFilePath();
        if (examine(path, Depth::Version) == C::Whole) usable.emplace_back(path, lastSaved(path));
    }
    std::stable_sort(usable.begin(), usable.end(),
                     [](const auto& a, const auto& b) { return savedAfter(a.second, b.second); });
    QStringList out;
    for (const auto& entry : usable) out << entry.first;
    return out;
}

// The box of a database folder moved away: what is missing, what was opened there, and the offer.
int askMovedAway(const DatabaseFilePorts& ports, const OpenedRecord& last)
{
    const QString text = ports.T(reaction(C::MovedAway, M::Start).text)
                             .arg(native(DatabaseUpkeep::databasePath()),
                                  ports.T(kLastNetwork).arg(last.systemName, QString::number(last.controllers))) +
                         QStringLiteral("\n\n") + ports.T(kOfferSearch);
    return ports.boxes->msgBox(text, MessageBoxes::YesNoCancel, MessageBoxes::Exclamation, ports.T(kMissingTitle));
}

// The nearest folder on the database's way that is still there: where the search starts.
QString nearestFolder(const QString& path)
{
    QFileInfo folder(QFileInfo(path).absolutePath());
    while (!folder.isDir() && !folder.isRoot()) folder.setFile(folder.absolutePath());
    return folder.absoluteFilePath();
}

// The file the user looked for, put in the database's place when it is a database this version opens
// (the start's look and the opening check it again); a file it is not is said, and the box comes
// back. Empty when the user chose no file.
std::optional<bool> lookForFile(const DatabaseFilePorts& ports)
{
    const QString db = DatabaseUpkeep::databasePath();
    const QString chosen =
        ports.files ? ports.files->databaseFile(ports.T(kSearchTitle), nearestFolder(db)) : QString();
    if (chosen.isEmpty()) return std::nullopt;
    if (const Condition c = examine(chosen, Depth::Version); c != C::Whole) {
        const QString words = conditionInWords(ports, c, chosen);
        ports.boxes->msgBox(ports.T(kNotUsable).arg(native(chosen)) +
                                (words.isEmpty() ? QString() : QLatin1Char('\n') + words),
                            MessageBoxes::OkOnly, MessageBoxes::Critical, ports.T(kNotOpenedTitle));
        return std::nullopt;
    }
    return putInPlace(ports, chosen);
}

// A start without the database file nor anything beside it, where a network was opened before: the
// box says so and offers to look for the file, an empty network, or to end. Nothing is written
// before the user's answer, and nothing at all when the start ends.
bool whenMovedAway(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash, const OpenedRecord& last)
{
    if (hideSplash) hideSplash();
    for (;;) {
        switch (askMovedAway(ports, last)) {
        case MessageBoxes::Yes:
            if (const std::optional<bool> found = lookForFile(ports)) return *found;
            break;
        case MessageBoxes::No: return fromTemplate(ports, hideSplash);
        default: return false;
        }
    }
}

// Whether the record names this database file.
bool sameFile(const QString& recorded, const QString& path)
{
    return !recorded.isEmpty() && QDir::cleanPath(QFileInfo(recorded).absoluteFilePath()) ==
                                      QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// What the start offers in the missing file's place: a whole database of this version, with the words
// of its offer and when its network was last saved.
struct Offer {
    QString path;
    int text = 0;
    std::optional<zam::DateTime> saved;
};

// The backup (when whole) and the newest kept copy, the network saved last first, each with the time
// of its last save; the backup first where that cannot tell them apart.
std::vector<Offer> offersOf(const QString& backup, bool backupWhole, const QStringList& kept)
{
    std::vector<Offer> out;
    if (backupWhole) out.push_back({backup, kOfferBackup, lastSaved(backup)});
    if (!kept.isEmpty()) out.push_back({kept.constFirst(), kOfferKept, lastSaved(kept.constFirst())});
    std::stable_sort(out.begin(), out.end(),
                     [](const Offer& a, const Offer& b) { return savedAfter(a.saved, b.saved); });
    return out;
}

// The question of one offer: the file, when its network was last saved, and whether to open it.
bool askOffer(const DatabaseFilePorts& ports, const QString& lead, const Offer& offer)
{
    QString where = native(offer.path);
    if (offer.saved) where += QLatin1Char('\n') + ports.T(kSavedAt).arg(zam::Regional::toText(*offer.saved));
    return ask(ports, lead + ports.T(offer.text).arg(where));
}

// A start without the database file: silent at a first start (nothing to go back to beside it, and
// no network opened there before); otherwise the box says the file is missing and offers the backup
// and the newest kept copy, the one saved last first, then an empty network; a backup it does not
// offer is named with the reason. No to all ends the start with nothing changed.
bool whenMissing(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash)
{
    const QString db = DatabaseUpkeep::databasePath();
    const QString backup = DatabaseUpkeep::backupPath();
    bool stands = examine(backup, Depth::Kind) != C::Missing;
    const QStringList kept = keptCopies(&stands);
    if (!stands) {
        if (const std::optional<OpenedRecord> last = lastOpened(ports); last && sameFile(last->path, db))
            return whenMovedAway(ports, hideSplash, *last);
        return fromTemplate(ports, hideSplash);
    }
    if (hideSplash) hideSplash();
    QString lead = ports.T(reaction(C::Missing, M::Start).text).arg(native(db)) + QStringLiteral("\n\n");
    const Condition found = examine(backup, Depth::Version);
    if (found != C::Whole && found != C::Missing)
        lead +=
            ports.T(kNotOffered).arg(native(backup), conditionInWords(ports, found, backup)) + QStringLiteral("\n\n");
    for (const Offer& offer : offersOf(backup, found == C::Whole, kept))
        if (askOffer(ports, lead, offer)) return putInPlace(ports, offer.path);
    if (!ask(ports, lead + ports.T(kOfferEmpty))) return false;
    return fromTemplate(ports, hideSplash);
}

} // namespace

bool atStart(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash)
{
    const QString db = DatabaseUpkeep::databasePath();
    Condition c = examine(db, Depth::Kind);
    if (c == C::Missing) {
        if (!whenMissing(ports, hideSplash)) return false;
        c = examine(db, Depth::Kind);
    }
    if (reaction(c, M::Start).action == A::Refuse) {
        refuseAtStart(ports, reaction(c, M::Start), c, db, hideSplash);
        return false;
    }
    // A file this run may not write is not worked on: every change made to it would be lost.
    if (const QString problem = DatabaseUpkeep::writeProblem(db, ports.texts.get()); !problem.isEmpty()) {
        if (hideSplash) hideSplash();
        const Condition refused = DatabaseUpkeep::writeRefusal(db) == EROFS ? C::ReadOnly : C::Denied;
        DatabaseUpkeep::ShowDatabaseRefusal(ports, reaction(refused, M::Start).text,
                                            native(db) + QLatin1Char('\n') + problem);
        return false;
    }
    // The file is the run's before anything writes into it, or even reads it whole.
    if (!DatabaseUpkeep::holdDatabase(ports, db)) c = C::Locked;
    // The header and the version, before the upgrade writes anything into the file.
    if (c != C::Locked) c = examine(db, Depth::Version);
    if (const Reaction r = reaction(c, M::Start); r.action == A::Refuse) {
        refuseAtStart(ports, r, c, db, hideSplash);
        return false;
    }
    // No other run works on this folder now: what a copy or a printout cut short left in it goes.
    if (const int removed = DatabaseUpkeep::removeLeftoverCopies(); removed > 0 && ports.commLog)
        ports.commLog->WriteCommLog(QStringLiteral("Unfinished copies of the network removed: %1").arg(removed));
    if (const int removed = DatabaseUpkeep::removeLeftoverSpools(); removed > 0 && ports.commLog)
        ports.commLog->WriteCommLog(QStringLiteral("Spool files of unfinished printouts removed: %1").arg(removed));
    return DatabaseUpkeep::UpdateDatabase(ports, hideSplash);
}

std::optional<OpenedRecord> lastOpened(const DatabaseFilePorts& ports)
{
    if (!ports.settings) return std::nullopt;
    const auto read = [&](Setting setting) {
        return ports.settings->readWhole(zam::SettingsStore::kSettingsKey, settingName(setting));
    };
    const zam::SettingsStore::WholeValue path = read(Setting::LastDatabase);
    if (!path.readable || path.text.trimmed().isEmpty()) return std::nullopt;
    return OpenedRecord{path.text, read(Setting::LastSystemName).text,
                        read(Setting::LastControllerCount).text.trimmed().toInt()};
}

void recordOpened(const DatabaseFilePorts& ports, const OpenedRecord& record)
{
    if (!ports.settings) return;
    zam::SettingsStore& store = *ports.settings;
    const auto write = [&](Setting setting, const QString& value) {
        const QString name = settingName(setting);
        if (store.readWhole(zam::SettingsStore::kSettingsKey, name).text != value)
            store.writeString(zam::SettingsStore::kSettingsKey, name, value);
    };
    write(Setting::LastDatabase, QDir::cleanPath(QFileInfo(record.path).absoluteFilePath()));
    write(Setting::LastSystemName, record.systemName);
    write(Setting::LastControllerCount, QString::number(record.controllers));
}

bool mayOpen(const DatabaseFilePorts& ports, const QString& path, const std::function<void()>& hideSplash)
{
    const Condition c = examine(path, Depth::Kind);
    const Reaction r = reaction(c, M::Open);
    const bool refused = r.action == A::Refuse;
    if (refused) refuseAtStart(ports, r, c, path, hideSplash);
    return !refused;
}

void refuseOpening(const DatabaseFilePorts& ports, const QString& path, const zam::ZamError& problem)
{
    if (problem.number() == zam::errFileInUse) {
        DatabaseUpkeep::ShowDatabaseRefusal(ports, kInUse, native(path));
        return;
    }
    // The database library's words name a value it refused, or what its read of a damaged page met;
    // which one is told by the whole look, read under the progress window (on a large file it takes
    // a while), and only for a file that failed to open.
    Condition found = C::Whole;
    ports.longWork->run({ports.T(kOpenTitle), {ports.T(kLookingWhole)}, Cancel::NotAllowed},
                        [&](zam::WorkProgress&) { found = examine(path, Depth::Whole); });
    if (found != C::Whole && found != C::Locked && found != C::Missing) {
        const Reaction r = reaction(found, M::Open);
        refuseAtStart(ports, r.action == A::Refuse ? r : reaction(C::Damaged, M::Open), found, path, {});
        return;
    }
    DatabaseUpkeep::ShowDatabaseRefusal(ports, kCannotUse, native(path) + QLatin1Char('\n') + problem.description());
}

namespace {

// The new file a save kept the network in during this run, while it is still there: it holds the
// latest work, which neither the database file nor the backup does. Empty when there is none.
QString keptThisRun(const DatabaseFilePorts& ports)
{
    return !ports.networkKeptIn.isEmpty() && QFileInfo(ports.networkKeptIn).isFile() ? ports.networkKeptIn : QString();
}

// Where the latest work is and how to go on with it: the new file this run kept the network in.
QString keptThisRunInWords(const DatabaseFilePorts& ports, const QString& kept)
{
    return ports.T(kKeptThisRun).arg(native(kept), QFileInfo(DatabaseUpkeep::databasePath()).fileName());
}

// Paragraphs of a box, those with words only.
QString paragraphs(const QStringList& parts)
{
    QStringList some = parts;
    some.removeAll(QString());
    return some.join(QStringLiteral("\n\n"));
}

// What the regular file at the backup's name is as a way back: Whole for a database of this version
// with this program's tables, else what it is, found by its header, version and schema (a file of
// gigabytes is not read page by page here).
Condition backupCondition(const QString& backup)
{
    const Condition c = examine(backup, Depth::Version);
    return c == C::Whole && zam::db::schemaProblem(backup) ? C::Foreign : c;
}

// Where the user can go back to once the exit kept the earlier backup: the backup and how to go back
// to it; a file at its name this version cannot open as a network, said as what it is (copied over
// the database file, it would only be refused at the next start); or that there is none.
QString wayBackInWords(const DatabaseFilePorts& ports, const QString& backup)
{
    if (!QFileInfo(backup).isFile()) return ports.T(kNoBackupYet).arg(native(backup));
    if (const Condition c = backupCondition(backup); c != C::Whole)
        return ports.T(kNoWayBack).arg(native(backup), conditionInWords(ports, c, backup));
    return ports.T(kKeptAsItWas).arg(native(backup), QFileInfo(DatabaseUpkeep::databasePath()).fileName());
}

// The box of an exit that kept the earlier backup: why, then where the latest work is: the new file
// this run kept the network in, else the way back the backup's name offers.
void showBackupKept(const DatabaseFilePorts& ports, const QString& why)
{
    const QString backup = DatabaseUpkeep::backupPath();
    const QString kept = keptThisRun(ports);
    const QString where = !kept.isEmpty() ? keptThisRunInWords(ports, kept) : wayBackInWords(ports, backup);
    ports.boxes->msgBox(why + QStringLiteral("\n\n") + where, MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                        ports.T(kBackupTitle));
}

void keepBackup(const DatabaseFilePorts& ports, Condition c, const QString& path, const QString& words,
                const QString& also = {})
{
    const Reaction r = reaction(c, M::ExitBackup);
    const int text = r.action == A::KeepBackup ? r.text : kNotWhole;
    showBackupKept(ports, paragraphs({withPathAndWords(ports.T(text), path, words), also}));
}

// The n-th name beside the backup for a file set aside from its name: "VIdA-aside.cdb",
// "VIdA-aside-2.cdb", ...
QString asidePath(const QString& backup, int n)
{
    const QFileInfo file(backup);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString name = file.completeBaseName() + QStringLiteral("-aside") +
                         (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
    return QDir(file.absolutePath()).filePath(name);
}

// A regular file at the backup's name that is no whole database of this version (a newer version, a
// version that is no number, cut, damaged, another program's file) may be the only copy of a network
// a newer version or a repair can still read: it is never replaced, but set aside under the first
// free name beside it, in one rename that never takes the place of anything. What stands there is
// left alone otherwise (nothing, an empty file, a whole backup, a link or anything that is no file).
// The path it now has, empty when nothing was set aside; nullopt when it could not be set aside (the
// box said why, and no backup is to be made).
std::optional<QString> setAsideUnusableBackup(const DatabaseFilePorts& ports, const QString& backup)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(backup).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
    // Looked at by its header, version and schema, not page by page: a file of gigabytes is checked
    // whole only once at the exit, as the copy that becomes the backup. A file damaged deep inside
    // is replaced by that whole copy, as an earlier backup always was.
    if (const Condition c = backupCondition(backup); c == C::Whole || c == C::Empty || c == C::Missing)
        return QString();
    for (int n = 1;; ++n) {
        const QString aside = asidePath(backup, n);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        if (::renameat2(AT_FDCWD, QFile::encodeName(backup).constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                        RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST) continue; // taken since it was looked at
        showBackupKept(ports, ports.T(kNotSetAside).arg(native(backup), systemWords(errno)));
        return std::nullopt;
    }
}

// The words naming where the file set aside now is; empty when nothing was.
QString setAsideInWords(const DatabaseFilePorts& ports, const QString& aside)
{
    return aside.isEmpty() ? QString() : ports.T(kSetAside).arg(native(aside));
}

// The identity the database file at path stores; empty when it has none or cannot be read.
QString storedIdentity(const QString& path)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        return ops.GetSystemValue(QString::fromLatin1(zam::db::kNetworkIdentityKey)).trimmed();
    } catch (const zam::ZamError&) {
        return {};
    }
}

// The name of the network the database file at path holds, when it is not the open network: another
// identity than the network's (another network of the same name too). A file that stores none and
// a network read from such a file are told by name: neither the open network nor the one last
// opened or saved there (the settings' record, which an unsaved rename has not reached) carries the
// file's. Empty when it is the run's network, or when the file's network cannot be read (the copy's
// own check then tells).
QString otherNetworkIn(const DatabaseFilePorts& ports, const QString& path)
{
    const std::optional<zam::db::StoredSystem> stored = zam::db::storedSystem(path);
    if (!stored) return {};
    const QString theirs = storedIdentity(path);
    const QString& mine = ports.system->NetworkIdentity();
    if (!theirs.isEmpty() || !mine.isEmpty()) return theirs == mine ? QString() : stored->name;
    if (stored->name == ports.system->SystemName()) return {};
    if (const std::optional<OpenedRecord> last = lastOpened(ports);
        last && sameFile(last->path, path) && last->systemName == stored->name)
        return {};
    return stored->name;
}

// Whether the database file may not replace the backup at this exit, the box saying why; false when
// it may: only the network the user opened whole in this run, or saved whole, and never a network
// begun empty in this run over any file at the backup's name. (A run with no network read whole,
// which the program ends before its window shows, has nothing of the user's to copy: no box.)
bool keepsBackupForTheNetwork(const DatabaseFilePorts& ports, const QString& db, const QString& backup)
{
    // No network read whole in this run: nothing the user worked on is in the file.
    if (!ports.system || ports.system->LoadedInPart()) return true;
    // Nor is another network put in the file's place under the run (a copy from elsewhere, a tool that
    // writes the file in place): the backup may hold the only earlier copy of the run's own network.
    if (const QString other = otherNetworkIn(ports, db); !other.isEmpty()) {
        keepBackup(ports, C::OtherNetwork, db, isolated(other));
        return true;
    }
    // Whatever stands there: a backup this version could not offer at the start may be the only copy
    // of a network a newer version, or a repair, can still read.
    if (ports.databaseFromTemplate && examine(backup, Depth::Kind) != C::Missing) {
        showBackupKept(ports, ports.T(kFromTemplate));
        return true;
    }
    return false;
}

} // namespace

void backUpAtExit(const DatabaseFilePorts& ports)
{
    const QString db = DatabaseUpkeep::databasePath();
    const QString backup = DatabaseUpkeep::backupPath();
    // Looked at before anything is copied: a pipe is never opened, another program's file of any
    // size is never read past its first bytes.
    if (const Condition c = examine(db, Depth::Version); reaction(c, M::ExitBackup).action == A::KeepBackup) {
        keepBackup(ports, c, db, conditionInWords(ports, c, db));
        return;
    }
    if (keepsBackupForTheNetwork(ports, db, backup)) return;
    // A file or a link is replaced; anything else in the backup's place is left as it is.
    if (const Condition place = examine(backup, Depth::Kind);
        place != C::Missing && place != C::Whole && place != C::DanglingLink) {
        showBackupKept(ports, ports.T(kBackupPlace).arg(native(backup), conditionInWords(ports, place, backup)));
        return;
    }
    const std::optional<QString> aside = setAsideUnusableBackup(ports, backup);
    if (!aside) return;
    const QString asideWords = setAsideInWords(ports, *aside);
    Condition damage = C::Whole;
    // A year of watering is a file of gigabytes: copied and checked on the worker of long work, under
    // the progress window with its count, while the window repaints.
    std::optional<WriteFailure> failure;
    const LongWorkSpec spec{ports.T(kBackupTitle),
                            {ports.T(kCopyingToBackup), ports.T(kCheckingPages), ports.T(kCheckingRows)},
                            Cancel::NotAllowed};
    ports.longWork->run(spec, [&](zam::WorkProgress& progress) {
        failure = copyChecked(
            db, backup, std::nullopt,
            [&](const QString& written) {
                // The copy is what becomes the backup: it must be whole and of a version this one opens.
                progress.setStage(1, 0);
                damage = examine(written, Depth::Whole, &progress);
                return damage == C::Whole ? QString() : conditionInWords(ports, damage, written);
            },
            &progress);
    });
    if (!failure) {
        // The backup now holds the database file, but the latest work is in the new file; a file set
        // aside from the backup's name is named where it now is.
        const QString kept = keptThisRun(ports);
        const QString words = paragraphs({kept.isEmpty() ? QString() : keptThisRunInWords(ports, kept), asideWords});
        if (!words.isEmpty())
            ports.boxes->msgBox(words, MessageBoxes::OkOnly, MessageBoxes::Information, ports.T(kBackupTitle));
        return;
    }
    if (damage != C::Whole) {
        keepBackup(ports, damage, db, failure->refusal, asideWords);
        return;
    }
    keepBackup(ports, writeFailureCondition(*failure), backup, writeFailureReason(*ports.texts, *failure), asideWords);
}

Condition saveFailureCondition(const QString& path, int errorNumber, bool diskFull)
{
    if (errorNumber == zam::errSavedElsewhere) return C::ChangedInPlace;
    if (errorNumber == zam::errFileInUse) return C::Locked;
    const QFileInfo file(path);
    if (!QFileInfo(file.absolutePath()).isDir()) return C::NoFolder;
    if (const Condition kind = examine(path, Depth::Kind); kind != C::Whole) return kind;
    if (const int refusal = DatabaseUpkeep::writeRefusal(path); refusal != 0)
        return refusal == EROFS ? C::ReadOnly : C::Denied;
    switch (const Condition found = examine(path, Depth::Whole); found) {
    case C::Whole:
    case C::Locked:
        break; // the database library's lock on it: what the save met is another failure
    // Another version's file in the file's place is another file put there.
    case C::NewerVersion:
    case C::UnknownVersion: return C::ChangedInPlace;
    default: return found;
    }
    return diskFull ? C::DiskFull : C::Whole;
}

Condition writeFailureCondition(const WriteFailure& failure)
{
    switch (failure.target) {
    case WriteTarget::Folder: return C::Folder;
    case WriteTarget::PipeOrDevice: return C::Pipe;
    default: break;
    }
    switch (failure.code) {
    case 0: return failure.refusal.isEmpty() ? C::WriteFailed : C::Damaged;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return C::DiskFull;
    case EACCES:
    case EPERM: return C::Denied;
    case EROFS: return C::ReadOnly;
    case ENOENT:
    case ENOTDIR: return C::NoFolder;
    case EEXIST: return C::Whole;
    default: return C::WriteFailed;
    }
}

int failedWriteText(const WriteFailure& failure, Moment moment)
{
    if (const Reaction r = reaction(writeFailureCondition(failure), moment); r.text != 0) return r.text;
    return reaction(C::WriteFailed, moment).text;
}

std::optional<WriteFailure> copyChecked(const QString& source, const QString& target, std::optional<unsigned> mode,
                                        const CheckedFile::Check& check, zam::WorkProgress* progress)
{
    CheckedFile file(target, CheckedFile::Options{mode, CheckedFile::Place::Replace, check});
    if (!file.open()) return file.failure();
    if (const int readError = copyInto(source, file, progress); readError != 0) {
        file.discard();
        return WriteFailure{readError, systemWords(readError), WriteTarget::File, QString()};
    }
    if (!file.commit()) return file.failure();
    return std::nullopt;
}

} // namespace zamo::DbFileLife

namespace zamo::DatabaseUpkeep {

bool CheckDatabase(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash)
{
    return DbFileLife::atStart(ports, hideSplash);
}

void DatabaseBackup(const DatabaseFilePorts& ports)
{
    DbFileLife::backUpAtExit(ports);
}

} // namespace zamo::DatabaseUpkeep
