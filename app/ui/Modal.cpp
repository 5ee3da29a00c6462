#include "ui/Modal.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"

#include <QDialog>
#include <QShortcut>

#include <memory>

namespace zamo::ui {

namespace {

// F1 on the window, opening the page of its object name.
template <typename Open>
QShortcut* helpKey(QWidget& window, Open open)
{
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    help->setObjectName(QStringLiteral("helpShortcut"));
    QObject::connect(help, &QShortcut::activated, &window, [open, &window] { open(window.objectName()); });
    return help;
}

} // namespace

QShortcut* addHelpKey(AppServices& services, QWidget& window)
{
    return helpKey(window, [&services](const QString& key) { openHelp(services, key); });
}

QShortcut* addHelpKey(HelpDesk& help, QWidget& window)
{
    return helpKey(window, [&help](const QString& key) { help.openHelp(key); });
}

QWidget* ServicesModal::owner()
{
    return dialogOwnerOf(m_services);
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
