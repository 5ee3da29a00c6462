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

QString wholeDatabaseProblem(const QString& path)
{
    try {
        Connection cn(path, kSource);
        QSet<QString> present;
        {
            QSqlQuery q(cn.database());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                return q.lastError().text();
            while (q.next()) present.insert(q.value(0).toString().toLower());
        }
        QStringList missing;
        for (const QString& name : schemaTables())
            if (!present.contains(name.toLower())) missing << name;
        if (!missing.isEmpty())
            return QStringLiteral("The file '%1' lacks the tables %2.").arg(path, missing.join(QStringLiteral(", ")));
        // The quick check reads every page and index entry but not the order of the indexes' keys:
        // what a file cut short, overwritten in part or emptied of its pages shows.
        QSqlQuery q(cn.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return q.lastError().text();
        QStringList found;
        while (q.next()) found << q.value(0).toString();
        if (found != QStringList{QStringLiteral("ok")})
            return QStringLiteral("The file '%1' is damaged: %2").arg(path, found.join(QStringLiteral("; ")));
    } catch (const ZamError& e) {
        return e.description();
    }
    return {};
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
