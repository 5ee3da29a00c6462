#include "zamcore/DbFileCheck.h"

#include "DbConnection.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/ZamError.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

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

// What the quick check found: it reads every page and index entry but not the order of the indexes'
// keys (what a file cut short, overwritten in part or emptied of its pages shows). Empty when it
// found nothing wrong.
QStringList quickCheckFindings(Connection& cn)
{
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return {q.lastError().text()};
    QStringList found;
    while (q.next()) found << q.value(0).toString();
    return found == QStringList{QStringLiteral("ok")} ? QStringList() : found;
}

} // namespace

FileProblem wholeDatabaseProblem(const QString& path)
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
        if (const QStringList found = quickCheckFindings(cn); !found.isEmpty()) {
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
