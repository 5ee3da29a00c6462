#pragma once

#include <QString>

namespace zamo {

// A telephone number may reach the modem only as dial characters: digits, blank and
// * # , W P T ! @ - ( ) (letters in either case), at most kMaxDialLength of them and at least one.
// Anything else (a control character, a semicolon, a second AT command) could change what the
// modem does, so such a number fails its site instead.
inline constexpr int kMaxDialLength = 40;
bool isValidDialString(const QString& number);
// A telephone number (or a modem's reply) as the log and the report may show it: control characters
// as '?', cut a little past the longest dial string.
QString printableText(const QString& text);

} // namespace zamo
