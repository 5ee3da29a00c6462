#include "ui/Modal.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"

#include <QDialog>
#include <QShortcut>

#include <memory>

namespace zamo::ui {

QShortcut* addHelpKey(AppServices& services, QWidget& window)
{
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    help->setObjectName(QStringLiteral("helpShortcut"));
    QObject::connect(help, &QShortcut::activated, &window,
                     [&services, &window] { openHelp(services, window.objectName()); });
    return help;
}

int runModal(AppServices& services, QDialog& dialog)
{
    // F1 while the dialog is up opens its own page of the manual (the main window's F1 cannot be
    // reached under a modal dialog). The key goes with the run: a dialog is reused.
    const std::unique_ptr<QShortcut> help(addHelpKey(services, dialog));
    if (services.execDialog) return services.execDialog(dialog);
    return dialog.exec();
}

} // namespace zamo::ui
