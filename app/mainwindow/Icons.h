#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace zamo {

// The main window's image lists as the code addresses them: the toolbar pictures by command key,
// the status panel's pictures by position. The pictures themselves are the program's own, compiled
// in under ":/icons".
namespace Icons {

// The keys of the two toolbar image lists in their order (an empty key: a picture without key).
const QStringList& toolbarBigKeys();   // ilsToolbarBigIcons, 32 x 32
const QStringList& toolbarSmallKeys(); // ilsToolbarSmallIcons, 32 x 24
// The picture under a command key of the big or the small list; keys are compared regardless of
// case (the big list spells "nonWW"). Raises zam::ZamError 35601 for a key the list lacks.
QIcon toolbarIcon(const QString& key, bool big);
// ilsAppStatus, position 1 "Verification" or 2 "VerificationViolations"; raises for another position.
QIcon appStatusIcon(int position);
// The resource file of a toolbar key ("" when there is none).
QString toolbarFile(const QString& key);
// The logo of status panel 5.
QIcon logo();
// The program's icon as its windows carry it: the sizes drawn up to 64 pixels.
QIcon application();

} // namespace Icons
} // namespace zamo
