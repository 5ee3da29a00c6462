#include "ui/Modal.h"

#include "core/AppServices.h"

#include <QDialog>

namespace zamo::ui {

int runModal(AppServices& services, QDialog& dialog)
{
    if (services.execDialog) return services.execDialog(dialog);
    return dialog.exec();
}

} // namespace zamo::ui
