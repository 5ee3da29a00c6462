#pragma once

#include <QString>

namespace zamo {

// A telephone number may reach the modem only as dial characters: digits, blank and
// * # , W P T ! @ - ( ) (letters in either case), at most kMaxDialLength of them and at least one.
// Anything else (a control character, a semicolon, a second AT command) could change what the
// modem does, so such a number fails its site instead.
inline constexpr int kMaxDialLength = 40;
bool isValidDialString(const QString& number);

} // namespace zamo
