#include "syncui/QtSyncWindows.h"

#include "core/AppServices.h"
#include "dialogs/DialogBoxMgr.h"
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

namespace {
// The dialog's and list window's wrappers: an error of a label, the bar or the list never stops a run.
template <class F>
void quietly(F&& f)
{
    try {
        f();
    } catch (const zam::ZamError&) {}
}
} // namespace

QtSyncWindows::QtSyncWindows(AppServices& services, SyncMgr& mgr, FieldCommands& commands)
    : m_services(services), m_mgr(mgr), m_commands(commands)
{}

QtSyncWindows::~QtSyncWindows()
{
    delete m_dialog.data();
    delete m_autoSyncNotice.data();
}

frmSyncDialogBox& QtSyncWindows::dialog()
{
    if (!m_dialog) {
        m_dialog = new frmSyncDialogBox(need(m_services.texts, "frmSyncDialogBox"), *m_services.busy,
                                        m_services.testMode, m_mgr, dialogOwnerOf(m_services));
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
    if (m_services.window)
        m_services.window->runOverScreen([this, &d] { ui::runModal(m_services, d); });
    else
        ui::runModal(m_services, d);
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

void QtSyncWindows::InitCommReport()
{
    quietly([&] { zamo::InitCommReport(m_services); });
}

void QtSyncWindows::ShowDisplayList()
{
    quietly([&] { zamo::ShowDisplayList(m_services); });
}

void QtSyncWindows::HideDisplayList()
{
    quietly([&] { zamo::HideDisplayList(m_services); });
}

int QtSyncWindows::ShowOnOffDialog(const QString& name)
{
    return zamo::ShowOnOffDialog(m_services, name);
}

int QtSyncWindows::ShowProgramSelect(qint32 controllerID)
{
    return zamo::ShowProgramSelect(m_services, controllerID);
}

int QtSyncWindows::ShowStationSelect(qint32 controllerID, const QString& name, int highestStation)
{
    return zamo::ShowStationSelect(m_services, controllerID, name, highestStation);
}

int QtSyncWindows::InputSeasonAdjust(const QString& name, int value, const SeasonAdjustLimit& limit)
{
    return zamo::InputSeasonAdjust(m_services, name, value, limit);
}

int QtSyncWindows::InputRainOffDays(const QString& name)
{
    return zamo::InputRainOffDays(m_services, name);
}

int QtSyncWindows::InputRunTime(zam::EnumControllerType model)
{
    return zamo::InputRunTime(m_services, model);
}

bool QtSyncWindows::ShowSyncStatus(DeviceRef device)
{
    // The status window shows a failed job's box and closes; the command must then start nothing.
    m_markFailed = false;
    frmStatusWindow& window = dialogsOf(m_services).statusWindow();
    // The marking is this window set's for the one showing, however it ends.
    struct Marking {
        frmStatusWindow& window;
        ~Marking() { window.setSyncJobBody(nullptr); }
    } const marking{window};
    window.setSyncJobBody(this);
    zamo::ShowSyncStatus(m_services, device);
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
        m_autoSyncNotice =
            new frmAutoSyncMessage(need(m_services.texts, "frmAutoSyncMessage"), dialogOwnerOf(m_services));
    ui::ServicesModal modal(m_services);
    return zamo::ShowAutoSyncMessage(modal, *m_autoSyncNotice);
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
