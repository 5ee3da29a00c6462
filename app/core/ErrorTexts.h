#pragma once

// The description of an error of the library (or of the platform under it) as a user reads it, in
// the program's language. The library words its descriptions in English and keeps them so: they go
// into the logs as raised, for support. What a user reads comes from the text tables: each of the
// library's error numbers, and for an error whose detail names a value (the key looked for, the
// database file) each kind of detail, has a text; the value is taken from the detail, never read
// out of the description. An error this table does not know is
// told by its number and source, in the user's language, never in English. In English the
// description is shown as raised.

#include <QString>

namespace zam {
class ZamError;
}

namespace zamo {

class TextProvider;

QString userDescription(const zam::ZamError& error, const TextProvider& texts);

// The description where texts may not be loaded yet (a box before the start-up has read them): as
// raised until then.
QString userDescription(const zam::ZamError& error, const TextProvider* texts);

} // namespace zamo
