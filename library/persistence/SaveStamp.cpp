#include "SaveStamp.h"

#include "DbConnection.h"
#include "DbValues.h"

#include <QFile>

#include <sys/stat.h>

namespace zam::db {

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

qint32 saveCount(Connection& cn)
{
    Statement q(cn, QStringLiteral("PRAGMA user_version"));
    return static_cast<qint32>(readInt64(q.scalar(), "user_version"));
}

void setSaveCount(Connection& cn, qint32 count)
{
    // A pragma takes no bound value: the number is written into the statement.
    cn.exec(QStringLiteral("PRAGMA user_version = %1").arg(count));
}

qint32 nextSaveCount(qint32 count)
{
    // The count only has to differ from the last one: past the largest it starts again from the smallest.
    return static_cast<qint32>(static_cast<quint32>(count) + 1u);
}

} // namespace zam::db
