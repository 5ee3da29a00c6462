#pragma once

#include <QString>
#include <QtGlobal>

namespace zamo::home {

// The keys of the Home tree's nodes and the Home list's rows. The second character is the kind
// (S system, L site, C controller), the characters after the first two the database ID in decimal:
// "TS1" the system node, "TL<sitEID>" a site node, "LL<sitEID>" a site row, "LC<ControllerID>" a
// controller row. "None" stands for nothing under the pointer. The first character tells the
// control: "L" the list, any other the tree.
inline const QString kSystemNodeKey = QStringLiteral("TS1");
inline const QString kNoKey = QStringLiteral("None");

QString siteNodeKey(qint32 sitEID);
QString siteRowKey(qint32 sitEID);
QString controllerRowKey(qint32 controllerID);

// The key's second character ("" for a key shorter than two characters).
QString GetKeyKind(const QString& key);
// The key without its first two characters.
QString GetKeyID(const QString& key);
// The key's database ID as a 32-bit number. Raises error 13 (type mismatch) when the ID part is no
// decimal number and error 6 (overflow) when it does not fit in 32 bits.
qint32 keyID(const QString& key);

bool isNone(const QString& key);
bool isListKey(const QString& key);

// The model's collection keys of the entry a Home key names.
QString siteCollectionKey(const QString& homeKey);       // "SIT" & ID
QString controllerCollectionKey(const QString& homeKey); // "CON" & ID

} // namespace zamo::home
