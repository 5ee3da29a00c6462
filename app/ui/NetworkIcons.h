#pragma once

#include <QIcon>
#include <QString>

namespace zamo::ui {

// The pictures of the network's image lists, drawn by the program itself and shared by the Home
// screen's tree and list and the Programming screen's tree: "System" and "Location", the model
// pictures ("Vosk", "Kelvo", "Dax"; any other model gets a plain controller picture), and the Home
// cells' "NoneSensor", "NoneAlarm", "NoneOff" and "verify".
QIcon networkIcon(const QString& key, int size = 16);

} // namespace zamo::ui
