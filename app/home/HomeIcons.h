#pragma once

#include <QIcon>
#include <QString>

namespace zamo::home {

// The pictures of the Home image lists, drawn by the program itself: the tree's "System" and
// "Location", the rows' "Location" and model pictures ("Vosk", "Kelvo", "Dax"; any other model gets
// a plain controller picture), and the cells' "NoneSensor", "NoneAlarm", "NoneOff" and "verify".
QIcon homeIcon(const QString& key, int size = 16);

} // namespace zamo::home
