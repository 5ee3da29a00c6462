#include "ui/Modal.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"

#include <QDialog>
#include <QShortcut>

namespace zamo::ui {

int runModal(AppServices& services, QDialog& dialog)
{
    // F1 while the dialog is up opens its own page of the manual (the main window's F1 cannot be
    // reached under a modal dialog). The key goes with the run: a dialog is reused.
    QShortcut help(QKeySequence(Qt::Key_F1), &dialog);
    help.setObjectName(QStringLiteral("helpShortcut"));
    QObject::connect(&help, &QShortcut::activated, &dialog, [&services, &dialog] {
        openHelp(services, dialog.objectName());
    });
    if (services.execDialog) return services.execDialog(dialog);
    return dialog.exec();
}

} // namespace zamo::ui
