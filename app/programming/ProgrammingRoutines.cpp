// The Programming screen's routines, which the main window and the other screens call it by, and the
// commands that reach it through them: going to a device, the wizard, printing, Add and Delete.
#include "ProgrammingScreen.h"
#include "ProgrammingScreenCommon.h"

#include "device/HardwarePanel.h"
#include "scheduling/SchedulePanel.h"
#include "wizard/frmWizard.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/StandardBoxes.h"
#include "mainwindow/Operations.h"
#include "reports/PrintMgr.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"

#include <QFrame>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace zamo {

using namespace programming;

void ProgrammingScreen::registerOperations(Operations& ops)
{
    ops.add(op::GoToProgram, [this](DeviceRef device) { GoToProgram(device); });
    ops.add(op::ShowHardwareTab, [this] {
        if (m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.ShowHardwareTab"), [&] {
            m_mgr->ShowHardwareTab();
            m_tabs->setFocus();
        });
    });
    ops.add(op::RefreshProgramButtons, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.RefreshProgramButtons"),
                    [&] { m_mgr->userLevelChecked(); });
    });
    ops.add(op::ProgramTreeSelectedKey, [this] { return m_tree ? keyOf(m_tree->currentItem()) : QString(); });
    ops.add(op::SensorSettingsChanged, [this] { return m_mgr && m_mgr->SensorSettingsChanged(); });
    ops.add(op::AskSendSensorSettings, [this] {
        if (m_mgr) m_mgr->AskSendSensorSettings();
    });
    ops.add(op::CommitPendingEdits, [this] { CommitPendingEdits(); });
    // The programming wizard: a new site with its controllers and stations, made on Create.
    ops.add(op::ShowWizard,
            [this] { ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.ShowWizard"), [&] { showWizard(); }); });
    // Verify: a run by hand through the set-up window, or the automatic run.
    ops.add(op::StartVerification, [this] {
        page();
        m_commands->StartVerification();
    });
    // The Overview on the system in its report view.
    ops.add(op::ShowIrrigationSummary, [this] {
        zam::cSystem& sys = need(m_ports.run.system, "ProgMgr.ShowIrrigationSummary");
        m_context.ops.run(op::GoToOverview, {Level::System, sys.SystemID()}, false);
        m_context.ops.run(op::ShowReportView);
    });
    // Print while the Programming screen is active: the printer check, then the sheet of the device
    // shown in the status window (no options).
    need(m_ports.printing, "PrintMgr").registerScreen(eProgramScreen, *this);
    // The Add and Delete commands act on the device shown.
    ops.add(op::AddDevice, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.AddDevice"), [&] {
            CommitPendingEdits();
            m_devices->AddDevice(m_mgr->selectedTabKey(), m_mgr->shownDevice());
        });
    });
    ops.add(op::DeleteDevice, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.DeleteDevice"), [&] {
            CommitPendingEdits();
            m_devices->DeleteDevice(m_mgr->selectedTabKey(), m_mgr->shownDevice());
        });
    });
}

class ProgrammingScreen::WizardSite final : public WizardSiteMaker {
public:
    WizardSite(ProgrammingScreen& screen, zam::cSystem& system, FlowSetting flowSetting)
        : m_screen(screen), m_system(system), m_flowSetting(flowSetting)
    {}

    WizardCreated createSite(const WizardAnswers& answers) override
    {
        const ProgrammingScreenPorts& ports = m_screen.m_ports;
        const TextProvider& t = m_screen.texts();
        WizardCreated made;
        ui::guarded(m_screen.boxes(), kShape, QStringLiteral("frmWizard.cmdCreate_Click"), [&] {
            if (!mayAdminister(ports.hasPrivilege, true)) return;
            made = createWizardSite(m_system, t, ports.verifyMgr.get(), answers, m_flowSetting, &ports.run.notifier);
            if (made.refusalText) showLimitBox(m_screen.boxes(), t, made.refusalText);
            if (!made.done()) return;
            // The new site on its Hardware tab, as the Add command shows it.
            if (m_screen.m_context.screens.GetSBActiveScreen() != eProgramScreen)
                m_screen.GoToProgram({Level::Site, made.siteID});
            m_screen.m_mgr->showDevice({Level::Site, made.siteID}, QStringLiteral("H"));
        });
        return made;
    }

private:
    ProgrammingScreen& m_screen;
    zam::cSystem& m_system;
    FlowSetting m_flowSetting;
};

void ProgrammingScreen::printScreen(PrinterSurface& surface)
{
    page();
    m_commands->PrintProgramSelection(surface, m_mgr->shownDevice());
}

void ProgrammingScreen::showWizard()
{
    page();
    CommitPendingEdits();
    zam::cSystem& sys = need(m_ports.run.system, "ProgMgr.ShowWizard");
    const TextProvider& t = texts();
    // An administrator's, as the Add command is; and only while a site may be added.
    if (!mayAdminister(m_ports.hasPrivilege, true)) return;
    if (const DeviceChange room = DeviceEditor(sys, t).canAddSite(); room.refused()) {
        showLimitBox(boxes(), t, room.refusalText);
        return;
    }
    const FlowSetting flowSetting = flowSettingOf(m_ports);
    const bool modemPort = m_context.ops.run(op::HasModemPort);
    WizardSite maker(*this, sys, flowSetting);
    const AddCommandNames names(sys, t);
    frmWizard wizard(wizardContextOf(sys, t, names, flowSetting, modemPort), boxes(), maker, dialogOwner());
    // Its Help button opens the wizard's page of the manual, as F1 does.
    QObject::connect(wizard.navButton(0), &QPushButton::clicked, &wizard,
                     [this] { m_ports.help->openHelp(QStringLiteral("frmWizard")); });
    m_ports.run.modal->run(wizard);
}

void ProgrammingScreen::initializeScreen()
{
    page();
    m_frame->setWindowTitle(texts().text(513));
    m_timeFormatSetting = zam::GetTimeFormatSetting();
    m_summary->setTwelveHour(m_timeFormatSetting != QLatin1String("24 Hour"));
    m_SummaryEditKind = SummaryEdit::None;
}

void ProgrammingScreen::GoToProgram(DeviceRef device)
{
    ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.GoToProgram"), [&] {
        CommitPendingEdits();
        // The network read for the tree before the screen switches, so that no switch waits on it.
        m_mgr->prepareTree();
        // Opens again at the new device even when active; on Back the saved device replaces it.
        openScreen({eProgramScreen, QStringLiteral("Program"), true, true, 0}, [&] {
            m_mgr->setState({device.id, device.level});
        });
    });
}

void ProgrammingScreen::buildScreen()
{
    m_mgr->RefreshProgramScreen();
    m_mgr->selectShownNode();
}

void ProgrammingScreen::leaveScreen()
{
    CommitPendingEdits();
}

void ProgrammingScreen::CommitPendingEdits()
{
    if (m_hardwarePanel && m_hardwarePanel->isVisible()) m_hardwarePanel->commitPending();
    if (m_summary && m_summary->isVisible()) m_summary->commitPending();
}

} // namespace zamo
