#pragma once

#include <QString>

namespace zamo {

// Asks the user where to save a file the program writes (an export): the dialog's title, the name it
// proposes and the files it lists ("CSV Files (*.csv)"); answers the path chosen, empty when
// cancelled. The dialog asks before a file is replaced. The program's is a file dialog over the main
// window; tests answer from a script.
class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;

    virtual QString saveFile(const QString& title, const QString& proposed, const QString& filter) = 0;
};

} // namespace zamo
