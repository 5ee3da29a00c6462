#pragma once

#include <QString>

namespace zamo {

// Asks the user for a folder or for a database file to open: the dialog's title and the folder it
// shows first; answers the one chosen, empty when none was. The program asks through file dialogs run
// through the modal seam (MainModule); a run without one chooses none, and a test answers as its user
// would.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // A folder for a file the program makes (the network kept when its database cannot be written).
    virtual QString folder(const QString& title, const QString& startFolder) = 0;
    // A database file to open in place of one whose folder was moved away.
    virtual QString databaseFile(const QString& title, const QString& startFolder) = 0;
};

} // namespace zamo
