/*
 * Builds the Home keys from database IDs and takes them apart again by character position. Both
 * collection-key functions go through keyID, so a malformed ID raises there before a model key is
 * made.
 */
#include "HomeKeys.h"

#include "zamcore/Controllers.h"
#include "zamcore/cSite.h"
#include "zamplatform/ZamError.h"

namespace zamo::home {

QString siteNodeKey(qint32 sitEID)
{
    return QStringLiteral("TL") + QString::number(sitEID);
}
QString siteRowKey(qint32 sitEID)
{
    return QStringLiteral("LL") + QString::number(sitEID);
}
QString controllerRowKey(qint32 controllerID)
{
    return QStringLiteral("LC") + QString::number(controllerID);
}

QString GetKeyKind(const QString& key)
{
    return key.mid(1, 1);
}

QString GetKeyID(const QString& key)
{
    return key.mid(2);
}

qint32 keyID(const QString& key)
{
    // "None" leaves "ne" here, which raises the type mismatch, so test isNone before asking for an
    // ID.
    const QString id = GetKeyID(key).trimmed();
    bool ok = false;
    // Parsed as 64 bits so that 3000000000 still converts and reaches the range check, raising
    // overflow instead of a type mismatch.
    const qlonglong value = id.toLongLong(&ok, 10);
    if (!ok) zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("HomeMgr.GetKeyID"));
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        zam::raiseRuntime(zam::errOverflow, QStringLiteral("HomeMgr.GetKeyID"));
    return static_cast<qint32>(value);
}

bool isNone(const QString& key)
{
    return key.compare(kNoKey, Qt::CaseInsensitive) == 0;
}

bool isListKey(const QString& key)
{
    return key.startsWith(QLatin1Char('L'));
}

QString siteCollectionKey(const QString& homeKey)
{
    return zam::Sites::keyOf(keyID(homeKey));
}

QString controllerCollectionKey(const QString& homeKey)
{
    return zam::Controllers::keyOf(keyID(homeKey));
}

} // namespace zamo::home
