#pragma once

#include <QString>
#include <QtGlobal>

namespace zamo {

class TextProvider;

// The value-to-text lookups the Home screen and its printouts show. They read as the shared lookups
// of the program's shell do: model and sensor names are the same words in every language, the
// connection type and the sensor response come from the text provider. A value outside a lookup's
// list raises error 9 (subscript out of range).
namespace home {

// "03" for 3, "12" for 12: a number of one character gets a leading zero.
QString FormatID2(qint32 number);
QString GetControllerTypeName(int value);
QString GetCommTypeName(const TextProvider& texts, int value);
QString GetSensorTypeName(int value);
QString GetAlarmActionName(const TextProvider& texts, int value);

} // namespace home
} // namespace zamo
