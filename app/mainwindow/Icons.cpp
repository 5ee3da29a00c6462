/*
 * Maps toolbar command keys and status positions to icons read from the compiled-in resources. A
 * toolbar lookup goes through one of two fixed key lists, which decide whether the key is known,
 * and then through toolbarFile, which builds the path. Status pictures are chosen by position,
 * while the logo and the program's icon have fixed paths. An unknown key or position ends in a
 * raised error, not in an empty icon.
 */
#include "Icons.h"

#include "zamplatform/ZamError.h"

namespace zamo::Icons {

namespace {
constexpr int kErrElementNotFound = 35601; // the image lists' "Element not found"
} // namespace

// The order is part of the list, so the fifth picture, which has no key, keeps its place as an
// empty string. The list is built on the first call and then shared by reference.
const QStringList& toolbarBigKeys()
{
    static const QStringList keys = {
        QStringLiteral("About"),
        QStringLiteral("Add"),
        QStringLiteral("nonWW"),
        QStringLiteral("Alarms"),
        QString(),
        QStringLiteral("Analysis"),
        QStringLiteral("Back"),
        QStringLiteral("Controllers"),
        QStringLiteral("Day"),
        QStringLiteral("Delete"),
        QStringLiteral("Exit"),
        QStringLiteral("Export"),
        QStringLiteral("Help"),
        QStringLiteral("Home"),
        QStringLiteral("Hour"),
        QStringLiteral("Icons"),
        QStringLiteral("List"),
        QStringLiteral("Login"),
        QStringLiteral("Month"),
        QStringLiteral("Notes"),
        QStringLiteral("Off"),
        QStringLiteral("Overview"),
        QStringLiteral("Print"),
        QStringLiteral("Program"),
        QStringLiteral("Repairs"),
        QStringLiteral("Report"),
        QStringLiteral("Save"),
        QStringLiteral("Sensors"),
        QStringLiteral("Settings"),
        QStringLiteral("Synchronize"),
        QStringLiteral("Verify"),
        QStringLiteral("Watering"),
        QStringLiteral("Week"),
        QStringLiteral("Wizard"),
    };
    return keys;
}

// The same keys as the big list in another order: "NonWW", here with a capital N, and the empty
// key stand at the end. From the third entry on, a position in one list does not fit the other.
const QStringList& toolbarSmallKeys()
{
    static const QStringList keys = {
        QStringLiteral("About"),    QStringLiteral("Add"),
        QStringLiteral("Alarms"),   QStringLiteral("Analysis"),
        QStringLiteral("Back"),     QStringLiteral("Controllers"),
        QStringLiteral("Day"),      QStringLiteral("Delete"),
        QStringLiteral("Exit"),     QStringLiteral("Export"),
        QStringLiteral("Help"),     QStringLiteral("Home"),
        QStringLiteral("Hour"),     QStringLiteral("Icons"),
        QStringLiteral("List"),     QStringLiteral("Login"),
        QStringLiteral("Month"),    QStringLiteral("Notes"),
        QStringLiteral("Off"),      QStringLiteral("Overview"),
        QStringLiteral("Print"),    QStringLiteral("Program"),
        QStringLiteral("Repairs"),  QStringLiteral("Report"),
        QStringLiteral("Save"),     QStringLiteral("Sensors"),
        QStringLiteral("Settings"), QStringLiteral("Synchronize"),
        QStringLiteral("Verify"),   QStringLiteral("Watering"),
        QStringLiteral("Week"),     QStringLiteral("Wizard"),
        QStringLiteral("NonWW"),    QString(),
    };
    return keys;
}

QString toolbarFile(const QString& key)
{
    // Lower-casing lets both spellings, "nonWW" and "NonWW", give ":/icons/toolbar/nonww.png". The
    // key is not checked against the lists here.
    if (key.isEmpty()) return {};
    return QStringLiteral(":/icons/toolbar/%1.png").arg(key.toLower());
}

QIcon toolbarIcon(const QString& key, bool big)
{
    const QStringList& keys = big ? toolbarBigKeys() : toolbarSmallKeys();
    for (const QString& k : keys) {
        // Entries without a key are skipped, so an empty request reaches the raise below instead
        // of matching one of them and returning an icon without a picture.
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) return QIcon(toolbarFile(k));
    }
    zam::raise(kErrElementNotFound, QStringLiteral("ImageList.ListImages"), QStringLiteral("Element not found"));
}

QIcon appStatusIcon(int position)
{
    switch (position) {
    case 1: return QIcon(QStringLiteral(":/icons/status/verification.png"));
    case 2: return QIcon(QStringLiteral(":/icons/status/verificationviolations.png"));
    default:
        zam::raise(kErrElementNotFound, QStringLiteral("ImageList.ListImages"), QStringLiteral("Element not found"));
    }
}

QIcon logo()
{
    return QIcon(QStringLiteral(":/icons/status/logo.png"));
}

QIcon application()
{
    // One arg call fills both marks of the path, so size 16 loads "16x16.png".
    QIcon icon;
    // Every window hands each size to the window system as it is made: the 128 and 256 pixel pictures
    // were nine tenths of it (a third of a megabyte a window). A desktop's menu and its larger views
    // take the program's icon from the installed icon theme, named by the desktop entry.
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/application/%1x%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace zamo::Icons
