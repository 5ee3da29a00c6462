#include "syncui/QtSyncWindows.h"

#include "core/AppServices.h"
#include "dialogs/frmStatusWindow.h"
#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "syncui/frmAutoSyncMessage.h"
#include "syncui/frmSyncDialogBox.h"
#include "ui/Modal.h"

#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QTimer>

namespace zamo {

QtSyncWindows::QtSyncWindows(const SyncWindowPorts& ports, SyncMgr& mgr, FieldCommands& commands)
    : m_ports(ports), m_mgr(mgr), m_commands(commands)
{}

QtSyncWindows::~QtSyncWindows()
{
    delete m_dialog.data();
    delete m_autoSyncNotice.data();
}

frmSyncDialogBox& QtSyncWindows::dialog()
{
    if (!m_dialog) {
        m_dialog = new frmSyncDialogBox(need(m_ports.texts, "frmSyncDialogBox"), *m_ports.busy, m_ports.testMode, m_mgr,
                                        m_ports.owner.owner());
        QObject::connect(m_dialog, &frmSyncDialogBox::reportAsked, m_dialog, [this] { ShowDisplayList(); });
    }
    return *m_dialog;
}

void QtSyncWindows::ShowSyncDialog(bool modeless)
{
    frmSyncDialogBox& d = dialog();
    if (modeless) {
        // Shown without blocking; the run happens here and the caller unloads the dialog.
        d.setModal(false);
        d.show();
        d.activateRun();
        return;
    }
    d.setModal(true);
    // A modal run takes the main window over: its screen is hidden for the run and brought back after.
    if (m_ports.window)
        m_ports.window->runOverScreen([this, &d] { m_ports.modal.run(d); });
    else
        m_ports.modal.run(d);
}

// The dialog's wrappers: a failing label or bar never stops a run.
void QtSyncWindows::UnloadSyncDialog()
{
    quietly([&] {
        if (m_dialog) m_dialog->unloadDialog();
    });
}

void QtSyncWindows::StartSyncAnimation()
{
    quietly([&] {
        if (m_dialog) m_dialog->StartAnimation();
    });
}

void QtSyncWindows::StopSyncAnimation()
{
    quietly([&] {
        if (m_dialog) m_dialog->StopAnimation();
    });
}

void QtSyncWindows::ChangeHubMessage(const QString& text)
{
    quietly([&] {
        if (m_dialog) m_dialog->ChangeHubMessageTo(text);
    });
}

void QtSyncWindows::ChangeControllerMessage(const QString& text)
{
    quietly([&] {
        if (m_dialog) m_dialog->ChangeControllerMessageTo(text);
    });
}

void QtSyncWindows::ShowReportButton()
{
    quietly([&] {
        if (m_dialog) m_dialog->DisplayReportButton();
    });
}

bool QtSyncWindows::ShowSyncStatus(DeviceRef device)
{
    // The status window shows a failed job's box and closes; the command must then start nothing.
    m_markFailed = false;
    frmStatusWindow& window = statusWindow();
    // The marking is this window set's for the one showing, however it ends.
    struct Marking {
        frmStatusWindow& window;
        ~Marking() { window.setSyncJobBody(nullptr); }
    } const marking{window};
    window.setSyncJobBody(this);
    showSyncStatus(device);
    return !m_markFailed;
}

void QtSyncWindows::MarkForFullSync(DeviceRef device)
{
    try {
        m_commands.MarkForFullSync(device);
    } catch (...) {
        m_markFailed = true;
        throw;
    }
}

int QtSyncWindows::ShowAutoSyncMessage()
{
    if (m_notice) return m_notice();
    if (!m_autoSyncNotice)
        m_autoSyncNotice = new frmAutoSyncMessage(need(m_ports.texts, "frmAutoSyncMessage"), m_ports.owner.owner());
    return zamo::ShowAutoSyncMessage(m_ports.modal, *m_autoSyncNotice);
}

void QtSyncWindows::setSyncTimerEnabled(bool on)
{
    if (m_timerSwitch) m_timerSwitch->switchSyncTimer(on);
}

QTimerSwitch::QTimerSwitch(QTimer* timer) : m_timer(timer)
{}

void QTimerSwitch::switchSyncTimer(bool on)
{
    if (!m_timer) return;
    if (on)
        m_timer->start();
    else
        m_timer->stop();
}

void QtSyncWindows::pumpEvents()
{
    QCoreApplication::processEvents();
}

} // namespace zamo
