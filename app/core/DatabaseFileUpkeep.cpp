
#include "CheckedFile.h"
#include "CommLog.h"
#include "DatabaseFile.h"
#include "DatabaseFileTexts.h"
#include "DatabaseLock.h"
#include "Labels.h"
#include "LongWork.h"
#include "MessageBoxes.h"

#include "ProgramVersion.h"
#include "StandardBoxes.h"
#include "TextProvider.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/SystemDbOps.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zamo::DatabaseUpkeep {

using namespace DatabaseFileTexts;

namespace {

const QString kDbVersion = QStringLiteral("DBVERSION");
const QString kAppVersion = QStringLiteral("APPVERSION");
const QString kTargetVersion = QStringLiteral("1.1");

// The schema version text as a whole number, rounded as the classic conversion does; a text that is
// no number raises the type-mismatch error.
int versionNumber(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("UpdateDatabase"));
    const double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0) zam::raiseRuntime(zam::errOverflow, QStringLiteral("UpdateDatabase"));
    return static_cast<int>(r);
}

// The history table with its indexes, as the schema itself defines them (the identity column must
// be numbered by the database).
QStringList historyStatements()
{
    QStringList out;
    for (const QString& sql : zam::db::Schema::statements()) {
        if (sql.startsWith(QLatin1String("CREATE TABLE HistoricalEvents ")) ||
            (sql.startsWith(QLatin1String("CREATE INDEX")) && sql.contains(QLatin1String(" ON HistoricalEvents "))))
            out << sql;
    }
    return out;
}

} // namespace

QString databasePath()
{
    return zam::ProgramFolder::file(QStringLiteral("Data/DareV.mdb"));
}
QString templatePath()
{
    const QString own = zam::ProgramFolder::file(QStringLiteral("Data/DareVSample.mdb"));
    if (QFileInfo(own).isFile() || !QCoreApplication::instance()) return own;
    // An installed program keeps its files in the user's data folder, but the template stays beside
    // the executable, where the installation put it.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data/DareVSample.mdb"));
    return QFileInfo(installed).isFile() ? installed : own;
}
QString backupPath()
{
    return zam::ProgramFolder::file(QStringLiteral("Data/VIdA.cdb"));
}

void ShowDatabaseRefusal(const DatabaseFilePorts& ports, int text, const QString& detail)
{
    ports.boxes->msgBox(ports.T(text) + QStringLiteral("\n\n") + detail, MessageBoxes::OkOnly, MessageBoxes::Critical,
                        ports.T(kNotOpenedTitle));
}

namespace {

// The system's refusal of a write to where by this run's own user: EROFS, EACCES or EPERM; 0 when it
// allows it or refuses for another reason (the opening tells that). Asked of the system: no
// descriptor of the file is opened, since closing one would drop the locks the database library
// holds on it in this process.
int refusalAt(const QString& where)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(where).constData(), W_OK, AT_EACCESS) == 0) return 0;
    return errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
}

} // namespace

int writeRefusal(const QString& path)
{
    if (const int refusal = refusalAt(path); refusal != 0) return refusal;
    return refusalAt(QFileInfo(path).absolutePath());
}

QString writeProblem(const QString& path, const TextProvider* texts)
{
    if (const int refusal = refusalAt(path); refusal != 0) return QString::fromLocal8Bit(std::strerror(refusal));
    const QString folder = QFileInfo(path).absolutePath();
    const int refusal = refusalAt(folder);
    if (refusal == 0) return {};
    const QString why = QString::fromLocal8Bit(std::strerror(refusal));
    // The folder before why, joined as the box's language joins a label to its value.
    return texts ? labelled(*texts, QDir::toNativeSeparators(folder), why)
                 : QDir::toNativeSeparators(folder) + QStringLiteral(": ") + why;
}

bool holdDatabase(const DatabaseFilePorts& ports, const QString& path)
{
    if (ports.databaseLock && ports.databaseLock->holds(path)) return true;
    std::shared_ptr<DatabaseLock> lock = DatabaseLock::acquire(path);
    switch (lock->outcome()) {
    case DatabaseLock::Outcome::InUse: return false;
    case DatabaseLock::Outcome::Unsupported:
        // The run goes on without: the saves still refuse to write over another program's save.
        if (ports.commLog)
            ports.commLog->WriteCommLog(QStringLiteral("The database file could not be locked: ") + lock->problem());
        ports.databaseLock.reset();
        return true;
    case DatabaseLock::Outcome::Held: break;
    }
    ports.databaseLock = std::move(lock);
    return true;
}

bool UpdateDatabase(const DatabaseFilePorts& ports, const std::function<void()>& beforeRefusal)
{
    const QString path = databasePath();
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        const QString stored = ops.GetSystemValue(kDbVersion, QStringLiteral("0"));
        // A file of a newer version is not touched: the opening refuses it, naming both versions.
        if (zam::db::Schema::isNewer(stored)) return true;
        int number = versionNumber(stored);
        if (number < 1) {
            for (const QString& sql : historyStatements()) ops.SQLAction(sql);
            ops.SQLAction(QStringLiteral("DROP TABLE WaterWindows"));
            try {
                ops.SetSystemValue(kDbVersion, QStringLiteral("1.0"));
            } catch (const zam::ZamError&) {
                // Ignored, as the two statements above: the next start tries again.
            }
            number = 1;
        }
        QString version = QString::number(number);
        AutoUpgrade(path, version);
    } catch (const zam::ZamError& e) {
        if (e.number() == zam::errFileInUse) {
            if (beforeRefusal) beforeRefusal();
            ShowDatabaseRefusal(ports, textNo(1103), QDir::toNativeSeparators(path));
            return false;
        }
        ShowPlainBox(*ports.boxes,
                     procedureErrorText(e, QStringLiteral("UpdateDatabase of Module GlobalValues"), ports.texts.get()));
    }
    return true;
}

namespace {

// The version the file should be stamped with, or none when it holds it already or takes none: a file
// whose version this program does not know (a version text that is no number was reported by the
// upgrade, which then writes no program version) or a newer one. Read only: a start of the program
// that stamped the file last writes nothing into it.
std::optional<QString> versionToStamp(const zam::SystemDbOps& ops, const QString& version)
{
    const QString stored = ops.GetSystemValue(kDbVersion, QStringLiteral("0"));
    bool known = false;
    QLocale::c().toDouble(stored.trimmed(), &known);
    if (!known || zam::db::Schema::isNewer(stored)) return std::nullopt;
    if (ops.GetSystemValue(kAppVersion, QString()) == version) return std::nullopt;
    return version;
}

// The stamp's write, on the worker of long work: its commit waits on the disk (the journal and the
// file are synced), which on a busy disk or a large file takes seconds the window must not wait.
void writeVersionStamp(const DatabaseFilePorts& ports, zam::SystemDbOps& ops, const QString& version)
{
    const LongWorkSpec spec{ports.T(kOpenTitle), {ports.T(kStampStage)}, Cancel::NotAllowed};
    ports.longWork->run(spec, [&](zam::WorkProgress&) { ops.SetSystemValue(kAppVersion, version); });
}

void showStampFailure(const DatabaseFilePorts& ports, const zam::ZamError& e)
{
    ShowPlainBox(*ports.boxes,
                 procedureErrorText(e, QStringLiteral("UpdateDatabase of Module GlobalValues"), ports.texts.get()));
}

} // namespace

void StampAppVersion(const DatabaseFilePorts& ports)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(databasePath());
        ops.setOwner(ports.system.get());
        if (const std::optional<QString> version = versionToStamp(ops, programVersion().text()))
            writeVersionStamp(ports, ops, *version);
    } catch (const zam::ZamError& e) {
        showStampFailure(ports, e);
    }
}

std::future<void> beginVersionStamp(const DatabaseFilePorts& ports)
{
    const QString path = databasePath();
    zam::cSystem* owner = ports.system.get();
    // Both the version's read and its write are the worker's: the read opens the file, which on a busy
    // disk waits as the write does. A failure of either comes out of the future, as finish says.
    const QString version = programVersion().text();
    try {
        return std::async(std::launch::async, [path, owner, version] {
            zam::SystemDbOps ops;
            ops.Initialize(path);
            ops.setOwner(owner);
            if (const std::optional<QString> stamped = versionToStamp(ops, version))
                ops.SetSystemValue(kAppVersion, *stamped);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the stamp is written as long work now.
        StampAppVersion(ports);
        return {};
    }
}

void finishVersionStamp(const DatabaseFilePorts& ports, std::future<void>& stamp)
{
    if (!stamp.valid()) return;
    try {
        if (stamp.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            const LongWorkSpec spec{ports.T(kOpenTitle), {ports.T(kStampStage)}, Cancel::NotAllowed};
            ports.longWork->run(spec, [&](zam::WorkProgress&) { stamp.wait(); });
        }
        stamp.get();
    } catch (const zam::ZamError& e) {
        showStampFailure(ports, e);
    }
}

bool AutoUpgrade(const QString& path, QString& version)
{
    while (version != kTargetVersion) {
        if (!UpgradeDatabaseStep(path, version)) return false;
    }
    return true;
}

bool UpgradeDatabaseStep(const QString& path, QString& version)
{
    if (version == QLatin1String("0") || version == QLatin1String("1")) {
        version = UpgradeDatabaseTo11(path);
        return true;
    }
    return false;
}

QString UpgradeDatabaseTo11(const QString& path)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(path);
        // A table without columns does not exist: the upgrade then leaves the file alone.
        if (!ops.HasColumn(QStringLiteral("Alarms"), QStringLiteral("AlarmID"))) return {};
        if (ops.HasColumn(QStringLiteral("Alarms"), QStringLiteral("LocationID"))) return {};
        ops.SQLAction(QStringLiteral("ALTER TABLE Alarms ADD LocationID INTEGER NULL"));
        return SetDatabaseVersion(path, kTargetVersion);
    } catch (const zam::ZamError&) {
        return {};
    }
}

QString SetDatabaseVersion(const QString& path, const QString& version)
{
    zam::SystemDbOps ops;
    ops.Initialize(path);
    ops.SetSystemValue(kDbVersion, version);
    return version;
}

QString damageInWords(const DatabaseFilePorts& ports, const QString& path)
{
    if (!zam::db::wholeDatabaseProblem(path)) return {};
    return ports.T(QFileInfo(path).size() == 0 ? kEmptyWords : kNotWholeWords);
}

int removeLeftoverCopies()
{
    const QFileInfo database(databasePath());
    // The hidden names the checked write gives the database put back, the network's copy and the
    // backup before they get their own (a write cut short by the end of the process leaves one, with
    // the database library's side files), matched whole: a name with anything after it, even a line
    // break, is someone else's.
    const QString suffix = database.suffix().isEmpty() ? QString() : QLatin1Char('.') + database.suffix();
    const QString names =
        QStringLiteral("%1(-kept(-[0-9]+)?)?%2|%3")
            .arg(QRegularExpression::escape(database.completeBaseName()), QRegularExpression::escape(suffix),
                 QRegularExpression::escape(QFileInfo(backupPath()).fileName()));
    const QRegularExpression own(QRegularExpression::anchoredPattern(CheckedFile::temporaryNamePattern(names) +
                                                                     QStringLiteral("(-journal|-wal|-shm)?")));
    int removed = 0;
    const QDir folder = database.dir();
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!own.match(entry.fileName()).hasMatch() || (entry.isDir() && !entry.isSymLink())) continue;
        if (QFile::remove(entry.absoluteFilePath())) ++removed;
    }
    return removed;
}

int removeLeftoverSpools()
{
    const QRegularExpression own(
        QRegularExpression::anchoredPattern(CheckedFile::scratchNamePattern(QStringLiteral("summary"))));
    int removed = 0;
    const QDir folder(zam::ProgramFolder::path());
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!own.match(entry.fileName()).hasMatch() || (entry.isDir() && !entry.isSymLink())) continue;
        if (QFile::remove(entry.absoluteFilePath())) ++removed;
    }
    return removed;
}

void SaveLastSyncTime(zam::cSystem* network, zam::DateTime lastSyncTime, zam::DateTime lastSyncDate)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(databasePath());
        ops.setOwner(network);
        ops.SetLastSyncTime(lastSyncTime);
        ops.SetLastSyncDate(lastSyncDate);
    } catch (const zam::ZamError&) {}
}

void SaveControllerUpdateTime(zam::cSystem* network, qint32 controllerID, qint32 locationID, zam::DateTime when)
{
    try {
        zam::SystemDbOps ops;
        ops.Initialize(databasePath());
        ops.setOwner(network);
        ops.SetControllerUpdateDate(controllerID, locationID, when);
        ops.SetControllerUpdateTime(controllerID, locationID, when);
    } catch (const zam::ZamError&) {}
}

} // namespace zamo::DatabaseUpkeep
