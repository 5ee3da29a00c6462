#pragma once

#include <QString>

namespace zam {
class ZamError;
}

namespace zamo {

class MessageBoxes;
class TextProvider;

struct AppServices;

// The title of a warning or error box shown before any text provider exists (the settings are read
// before the language is known).
inline const QString kNoLanguageTitle = QStringLiteral("No Language Selected.");

// The three standard boxes: the platform's message box with one OK button, the icon of its kind and
// the title text 649 "Zamo Error", 650 "Zamo Warning" or 651 "Zamo Information" (the fixed title
// above while no text provider exists).
void ShowErrorBox(AppServices& services, const QString& text);
void ShowWarningBox(AppServices& services, const QString& text);
void ShowInfoBox(AppServices& services, const QString& text);

// The same boxes for a part given the boxes and the texts alone (texts none: the fixed title).
struct StandardBoxPorts {
    MessageBoxes& boxes;
    const TextProvider* texts;
};
void ShowErrorBox(const StandardBoxPorts& to, const QString& text);
void ShowWarningBox(const StandardBoxPorts& to, const QString& text);
void ShowInfoBox(const StandardBoxPorts& to, const QString& text);

// A plain box: OK button, no icon, the program's title.
void ShowPlainBox(AppServices& services, const QString& text);
void ShowPlainBox(MessageBoxes& boxes, const QString& text);

// "Error <number> (<description>) in procedure <procedure>", the shape in which the shell's
// procedures report a failure they caught ("CheckDatabase of Module GlobalValues", ...). Slots use
// ui::guarded (app/ui/Guard.h), which shows this shape among the others.
QString procedureErrorText(const zam::ZamError& error, const QString& procedure, const TextProvider* texts = nullptr);

} // namespace zamo
