#pragma once

// What stands where an export or a printout is to be written. Only a file is written: a pipe or a
// device would hold the program in its open or its write until another program reads it (a pipe
// nobody reads, for ever), and a file written beside one and renamed over it would replace the pipe
// or the device itself; a folder is no file either. Every export and every PDF printout asks here
// before it opens its target, and refuses anything but a file (or a name not taken yet) with the
// box's text below.

#include <QString>

namespace zamo {

class TextProvider;

enum class WriteTarget {
    Absent,       // nothing there yet: a new file is made
    File,         // a file, replaced once the new one is complete
    Folder,       // a folder
    PipeOrDevice, // a pipe, a device or a socket
};

// What stands at the path (a link counts as what it leads to); nothing is opened.
WriteTarget writeTargetAt(const QString& path);

// Whether an export or a printout may be written there: a file, or nothing yet.
inline bool writable(WriteTarget target)
{
    return target == WriteTarget::Absent || target == WriteTarget::File;
}

// The box's text refusing the path in the program's language, naming it and what it is; empty when
// it may be written.
QString writeTargetRefusal(const TextProvider& texts, const QString& path);
// The same for what was found there before.
QString writeTargetRefusal(const TextProvider& texts, const QString& path, WriteTarget target);

} // namespace zamo
