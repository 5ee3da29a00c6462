/*
 * Ties a model to the database file it was read from or last saved into, and refuses a save that
 * would overwrite someone else's work there. A FileState gathers path, device and inode, save
 * token and change count through the caller's connection; take and saved record such a state in
 * the system's m_savedFile, while check, holds and FileStandsAsRead compare a later one with it.
 * OwnChange wraps the program's writes other than a save, so that the record moves along with the
 * file.
 */
#include "SaveStamp.h"

#include "DbConnection.h"
#include "DbSqliteApi.h"
#include "DbValues.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace zam::db {

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link and its target give the same device and inode.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

qint32 saveCount(Connection& cn)
{
    Statement q(cn, QStringLiteral("PRAGMA user_version"));
    // SQLite keeps user_version as a signed 32-bit number, so the narrowing loses nothing.
    return static_cast<qint32>(readInt64(q.scalar(), "user_version"));
}

void setSaveCount(Connection& cn, qint32 count)
{
    // A pragma takes no bound value: the number is written into the statement.
    cn.exec(QStringLiteral("PRAGMA user_version = %1").arg(count));
}

qint32 newSaveToken(qint32 last)
{
    // Drawn, not counted: two copies of one file saved as many times each would otherwise carry the
    // same number, and one put over the other would pass for it. Never the last one, never 0 (a file
    // no save of this program has written yet).
    for (;;) {
        // All 32 drawn bits are kept, so a token may be negative. At most two values are turned
        // down, and a second draw is hardly ever needed.
        const auto token = static_cast<qint32>(QRandomGenerator::system()->generate());
        if (token != last && token != 0) return token;
    }
}

std::optional<quint32> changeCount(Connection& cn)
{
    sqlite::sqlite3* handle = sqlite::handle(cn.database());
    const sqlite::FileControl control = sqlite::fileControl(cn.database());
    if (!handle || !control) return std::nullopt;
    sqlite3_file* file = nullptr;
    // "main" is the connection's own database, not an attached one. A file object without pMethods
    // is not open, and xRead could not be called through it.
    if (control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != sqlite::OK || !file || !file->pMethods)
        return std::nullopt;
    // The header's count: four bytes at offset 24, the most significant first.
    unsigned char bytes[4] = {};
    // A file shorter than 28 bytes, such as a new empty one, gives a short read, which is not OK:
    // the count is then unknown, not 0.
    if (file->pMethods->xRead(file, bytes, 4, 24) != sqlite::OK) return std::nullopt;
    // Each byte is widened before its shift, so that a high first byte cannot overflow a signed
    // int. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

FileState fileState(Connection& cn, const QString& path)
{
    return FileState{QFileInfo(path).absoluteFilePath(), fileIdentity(path), saveCount(cn), changeCount(cn)};
}

void FileTie::take(cSystem& system, Connection& cn, const QString& path)
{
    const FileState now = fileState(cn, path);
    system.m_savedFile =
        now.file ? cSystem::SavedFile{now.path, now.file->device, now.file->inode, now.saves, now.changes, true}
                 : cSystem::SavedFile{};
}

bool FileTie::holds(const cSystem& system, const FileState& found)
{
    const cSystem::SavedFile& tie = system.m_savedFile;
    // The identity is compared, not the path: a file renamed or reached through a link still
    // holds.
    if (!tie.known || !found.file || *found.file != FileIdentity{tie.device, tie.inode}) return false;
    if (found.saves != tie.saves) return false;
    // Where the change count could not be read, the save count alone tells.
    return !tie.changes || !found.changes || *found.changes == *tie.changes;
}

FileState FileTie::check(const cSystem& system, Connection& cn, const QString& path, const QString& source)
{
    FileState found = fileState(cn, path);
    const cSystem::SavedFile& tie = system.m_savedFile;
    // A model tied to no file has nothing to lose track of, so its save is let through.
    if (!tie.known) return found;
    const bool sameFile = found.file && *found.file == FileIdentity{tie.device, tie.inode};
    if (sameFile && !holds(system, found))
        raise(errSavedElsewhere, source,
              QStringLiteral("The file '%1' was changed by another program after this network was read from it or "
                             "last saved into it; saving now would erase that program's changes. The file was not "
                             "changed.")
                  .arg(path));
    // Reached with another file, or none that can be examined, at the tied path. Another file at a
    // different path passes, as when saving under a new name.
    if (!sameFile && found.path == tie.path)
        raise(errSavedElsewhere, source,
              QStringLiteral("The file '%1' is not the file this network was read from or last saved into: another "
                             "file was put in its place since. Saving now would erase that file's contents. The file "
                             "was not changed.")
                  .arg(path));
    return found;
}

void FileTie::saved(cSystem& system, const FileState& before, qint32 saves)
{
    if (!before.file) {
        system.m_savedFile = cSystem::SavedFile{};
        return;
    }
    std::optional<quint32> changes;
    // The database library moves the count by one at the commit of a transaction that wrote.
    if (before.changes) changes = *before.changes + 1u;
    // With a count of 41 before the save, the tie records 42 together with the token just written.
    // An unknown count stays unknown, and holds then goes by the token.
    system.m_savedFile = cSystem::SavedFile{before.path, before.file->device, before.file->inode, saves, changes, true};
}

void FileTie::changedByOwn(cSystem& system, const FileState& before)
{
    // The tie's token needs no update, because OwnChange::commit writes the same one back.
    if (before.changes && system.m_savedFile.changes) system.m_savedFile.changes = *before.changes + 1u;
}

OwnChange::OwnChange(Connection& cn, const QString& path, cSystem* owner) : m_cn(cn), m_owner(owner)
{
    if (!m_owner) return;
    m_before = fileState(cn, path);
    // Compared before the change writes anything; afterwards its own writes could not be told from
    // another program's.
    m_holds = FileTie::holds(*m_owner, m_before);
}

void OwnChange::commit(Transaction& tx)
{
    if (m_holds) setSaveCount(m_cn, m_before.saves);
    // The token must be written before this, inside the transaction, and the tie moved only after
    // it: a commit that throws leaves the tie as it was.
    tx.commit();
    if (m_holds) FileTie::changedByOwn(*m_owner, m_before);
}

} // namespace zam::db

namespace zam {

bool cSystem::FileStandsAsRead(const QString& fileName) const
{
    // Stricter than holds: without a change count on both sides the answer is no, since the token
    // alone misses writes by other programs.
    if (!m_savedFile.known || !m_savedFile.changes) return false;
    try {
        db::Connection cn(fileName, QStringLiteral("cSystem.FileStandsAsRead"), db::Connection::Mode::Existing);
        // Token and count are read under one transaction, so they describe the same commit.
        const db::ReadTransaction snapshot(cn);
        const db::FileState found = db::fileState(cn, fileName);
        return found.path == m_savedFile.path && found.changes && db::FileTie::holds(*this, found);
    } catch (const ZamError&) {
        return false;
    }
}

} // namespace zam
