#include "zamcore/DbFileCheck.h"

#include "CountedReads.h"
#include "DbConnection.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamplatform/ZamError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace zam::db {

namespace {

const QString kSource = QStringLiteral("DbFileCheck");

// The tables the schema makes, by name.
QStringList schemaTables()
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+) "));
    QStringList names;
    for (const QString& sql : Schema::statements()) {
        const QRegularExpressionMatch m = table.match(sql);
        if (m.hasMatch()) names << m.captured(1);
    }
    return names;
}

// The database library's steps between two looks at the check's progress.
constexpr int kStepsBetweenLooks = 10000;
constexpr qint64 kMegabyte = qint64(1) << 20;

// How far the quick check of a file has read, in megabytes. It reads every page of the file once in
// one step of the database library, then the pages of each table again to look at its rows: the
// first pass is counted against the file's size; the library's first look in between its steps
// marks the second, counted on a stage of its own (the next one) without a total.
class ReadCount {
public:
    ReadCount(WorkProgress& progress, const QString& path) : m_progress(progress)
    {
        progress.setTotal(QFileInfo(path).size() / kMegabyte);
        m_reads.tell([this](qint64 bytes) { told(bytes); });
    }
    ReadCount(const ReadCount&) = delete;
    ReadCount& operator=(const ReadCount&) = delete;

    // Watches the check's statement on cn (the connection opened through CountedReads::vfsName()).
    void watch(Connection& cn)
    {
        m_watch = sqlite::watch(cn.database());
        m_handle = sqlite::handle(cn.database());
        if (m_watch && m_handle) m_watch->progress_handler(m_handle, kStepsBetweenLooks, &ReadCount::look, this);
    }
    void unwatch()
    {
        if (m_watch && m_handle) m_watch->progress_handler(m_handle, 0, nullptr, nullptr);
        m_handle = nullptr;
    }

private:
    void told(qint64 bytes)
    {
        if (m_rowsFrom < 0)
            m_progress.setDone(std::min(bytes / kMegabyte, m_progress.total()));
        else
            m_progress.setDone((bytes - m_rowsFrom) / kMegabyte);
    }
    static int look(void* self)
    {
        auto* count = static_cast<ReadCount*>(self);
        if (count->m_rowsFrom < 0) {
            count->m_rowsFrom = count->m_reads.bytes();
            count->m_progress.setStage(count->m_progress.stage() + 1, 0);
        }
        return 0; // the check goes on
    }

    WorkProgress& m_progress;
    CountedReads m_reads;
    const sqlite::Watch* m_watch = nullptr;
    sqlite::sqlite3* m_handle = nullptr;
    qint64 m_rowsFrom = -1; // the bytes read when the rows' pass began
};

// What the quick check found on cn: it reads every page and index entry but not the order of the
// indexes' keys (what a file cut short, overwritten in part or emptied of its pages shows). Empty
// when it found nothing wrong.
QStringList quickCheckFindings(Connection& cn)
{
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return {q.lastError().text()};
    QStringList found;
    while (q.next()) found << q.value(0).toString();
    return found == QStringList{QStringLiteral("ok")} ? QStringList() : found;
}

// The quick check, counted on progress where the counting file system can be had.
QStringList countedCheckFindings(Connection& cn, const QString& path, WorkProgress* progress)
{
    const QString vfs = progress ? CountedReads::vfsName(cn.database()) : QString();
    if (vfs.isEmpty()) return quickCheckFindings(cn);
    ReadCount count(*progress, path);
    Connection counted(path, kSource, Connection::Mode::Existing, vfs);
    count.watch(counted);
    const QStringList found = quickCheckFindings(counted);
    count.unwatch();
    return found;
}

} // namespace

namespace {

FileProblem problemOf(FileProblem::Kind kind, const QString& path, const QString& description)
{
    FileProblem p;
    p.kind = kind;
    p.path = path;
    p.description = description;
    return p;
}

// The schema's tables the file lacks, by name.
QStringList missingTables(Connection& cn)
{
    QSet<QString> present;
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        while (q.next()) present.insert(q.value(0).toString().toLower());
    QStringList missing;
    for (const QString& name : schemaTables())
        if (!present.contains(name.toLower())) missing << name;
    return missing;
}

// Why the file at path is not a database of this program; with quickCheck, also what the quick
// check of its pages found.
FileProblem databaseProblem(const QString& path, bool quickCheck, WorkProgress* progress);

} // namespace

FileProblem wholeDatabaseProblem(const QString& path, WorkProgress* progress)
{
    return databaseProblem(path, true, progress);
}

FileProblem schemaProblem(const QString& path)
{
    return databaseProblem(path, false, nullptr);
}

namespace {

FileProblem databaseProblem(const QString& path, bool quickCheck, WorkProgress* progress)
{
    using Kind = FileProblem::Kind;
    try {
        Connection cn(path, kSource, Connection::Mode::Inspect);
        if (std::vector<SchemaKind> kinds = foreignSchemaKinds(cn.database()); !kinds.empty()) {
            FileProblem p = problemOf(
                Kind::ForeignObjects, path,
                QStringLiteral("The file '%1' holds triggers, views or virtual tables, which this program never makes.")
                    .arg(path));
            p.kinds = std::move(kinds);
            return p;
        }
        if (const QStringList missing = missingTables(cn); !missing.isEmpty()) {
            FileProblem p = problemOf(
                Kind::LacksTables, path,
                QStringLiteral("The file '%1' lacks the tables %2.").arg(path, missing.join(QStringLiteral(", "))));
            p.values = missing;
            return p;
        }
        if (!quickCheck) return {};
        if (const QStringList found = countedCheckFindings(cn, path, progress); !found.isEmpty()) {
            FileProblem p =
                problemOf(Kind::Damaged, path,
                          QStringLiteral("The file '%1' is damaged: %2").arg(path, found.join(QStringLiteral("; "))));
            p.values = found;
            return p;
        }
    } catch (const ZamError& e) {
        FileProblem p = problemOf(Kind::NotOpened, path, e.description());
        p.errorNumber = e.number();
        return p;
    }
    return {};
}

} // namespace

std::vector<SchemaKind> foreignSchemaKinds(const QString& path)
{
    try {
        Connection cn(path, kSource, Connection::Mode::Inspect);
        return foreignSchemaKinds(cn.database());
    } catch (const ZamError&) {
        return {};
    }
}

std::optional<StoredSystem> storedSystem(const QString& path)
{
    try {
        Connection cn(path, kSource);
        QSqlQuery q(cn.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT SystemID, SystemName FROM Systems ORDER BY SystemID LIMIT 1")) || !q.next())
            return std::nullopt;
        return StoredSystem{q.value(0).toInt(), q.value(1).toString()};
    } catch (const ZamError&) {
        return std::nullopt;
    }
}

} // namespace zam::db
