#include "CommandDispatcher.h"

#include "MenuMgr.h"
#include "Operations.h"
#include "ScreenMgr.h"
#include "ToolbarMgr.h"

#include "core/AppServices.h"
#include "core/DatabaseUpkeep.h"
#include "ui/Guard.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include "core/HelpMgr.h"

#include <QApplication>
#include <QSet>

namespace zamo {

namespace {

const QSet<QString>& keysWithLeaveCheck()
{
    static const QSet<QString> keys{
        QStringLiteral("Home"),     QStringLiteral("Back"),     QStringLiteral("Print"), QStringLiteral("PrintPreview"),
        QStringLiteral("Synchronize"), QStringLiteral("Hardware"), QStringLiteral("Overview"),
        QStringLiteral("Analysis"), QStringLiteral("Save"),     QStringLiteral("Add"),
        QStringLiteral("Delete"),   QStringLiteral("Report"),   QStringLiteral("Wizard"),
    };
    return keys;
}

const QSet<QString>& allKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> k = keysWithLeaveCheck();
        for (const char* key : {"PrintSetup", "Exit", "Login", "Settings", "Help", "About", "Icons", "List",
                                "Controllers", "Sensors", "Alarms", "Off", "Repairs", "Program", "Verify",
                                "Month", "Watering", "Notes", "NonWW", "Export", "IrrReport", "ConfigReport"})
            k.insert(QString::fromLatin1(key));
        return k;
    }();
    return keys;
}

} // namespace

CommandDispatcher::CommandDispatcher(const AppServices& services, Operations& ops, ScreenMgr& screens,
                                     ToolbarMgr& toolbar, MenuMgr& menus)
    : m_services(services), m_ops(ops), m_screens(screens), m_toolbar(toolbar), m_menus(menus)
{
}

bool CommandDispatcher::knownKey(const QString& key) { return allKeys().contains(key); }

bool CommandDispatcher::hasLeaveControllerCheck(const QString& key) { return keysWithLeaveCheck().contains(key); }

QString CommandDispatcher::menuKey(int menu, int index)
{
    const auto& defs = MenuMgr::menuDefs(menu);
    if (index < 0 || index >= int(defs.size()))
        return {};
    return QString::fromLatin1(defs[index].key);
}

QString CommandDispatcher::databasePath() { return zam::ProgramFolder::file(QStringLiteral("Data/DareV.mdb")); }

qint32 CommandDispatcher::systemID() const { return m_services.system ? m_services.system->SystemID() : 0; }

void CommandDispatcher::ClickToolbar(const QString& key)
{
    ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"),
                [&] { run(key); });
}

bool CommandDispatcher::refusedWhileBusy() const
{
    if (!m_services.busy->held())
        return false;
    QApplication::beep();
    return true;
}

void CommandDispatcher::toolbarButtonClick(const QString& key)
{
    if (refusedWhileBusy())
        return;
    sensorSettingsQuestion();
    ClickToolbar(key);
}

void CommandDispatcher::menuClick(int menu, int index)
{
    if (refusedWhileBusy())
        return;
    if (menu == mnuFile || menu == mnuView || menu == mnuReports || menu == mnuTools)
        sensorSettingsQuestion();
    else if (m_ops.has(op::CommitPendingEdits))
        ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"),
                    [&] { m_ops.run(op::CommitPendingEdits); });
    if (menu == mnuView && index >= 6 && index <= 9) {
        m_toolbar.ToggleViewOption(index);
        return;
    }
    if (menu == mnuHelp && index == 1) {
        // The item is hidden while the settings give no real address; the outcome of the browser
        // call is not examined.
        const QString address = webSiteAddress(m_services);
        if (m_window && !address.isEmpty())
            m_window->openWebPage(address);
        return;
    }
    const QString key = menuKey(menu, index);
    if (!key.isEmpty())
        ClickToolbar(key);
}

void CommandDispatcher::sensorSettingsQuestion()
{
    // The command runs afterwards whatever the answer was, and whether or not the question failed
    // (its failure is reported like the command's). Typing the active screen has not taken yet is
    // taken first: a command never leaves it behind.
    ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"), [&] {
        if (m_ops.has(op::CommitPendingEdits))
            m_ops.run(op::CommitPendingEdits);
        if (m_ops.run(op::SensorSettingsChanged))
            m_ops.run(op::AskSendSensorSettings);
    });
}

void CommandDispatcher::leaveControllerCheck()
{
    auto& verify = m_services.verifyMgr;
    if (!verify || verify->LastControllerKey().isEmpty())
        return;
    verify->setControllerLostFocus(true);
    m_ops.run(op::RunVerificationIfDue, false);
}

CommandDispatcher::Device CommandDispatcher::deviceFromHomeKey(const QString& key, qint32 systemID)
{
    if (key.isEmpty())
        return {0, systemID};
    const QString kind = key.left(2);
    Device device{0, key.mid(2).toInt()};
    if (kind == QLatin1String("TL"))
        device.level = 1;
    else if (kind == QLatin1String("TC"))
        device.level = 2;
    else if (kind != QLatin1String("TS"))
        return {0, systemID};
    return device;
}

CommandDispatcher::Device CommandDispatcher::deviceFromProgramKey(const QString& key, qint32 systemID)
{
    if (key.isEmpty())
        return {0, systemID};
    const QString kind = key.left(1);
    Device device{0, key.mid(1).toInt()};
    if (kind == QLatin1String("L"))
        device.level = 1;
    else if (kind == QLatin1String("C"))
        device.level = 2;
    else if (kind != QLatin1String("S"))
        return {0, systemID};
    return device;
}

CommandDispatcher::Device CommandDispatcher::programDevice() const
{
    return deviceFromHomeKey(m_ops.run(op::HomeTreeSelectedKey), systemID());
}

CommandDispatcher::Device CommandDispatcher::hardwareDevice() const
{
    switch (m_screens.GetSBActiveScreen()) {
    case eHomeScreen: return programDevice();
    case eAnalysisScreen: {
        const qint32 controller = m_ops.run(op::AnalysisControllerID);
        if (controller != 0)
            return {2, controller};
        const qint32 site = m_ops.run(op::AnalysisSiteID);
        if (site != 0)
            return {1, site};
        return {0, systemID()};
    }
    case eProgramScreen: return deviceFromProgramKey(m_ops.run(op::ProgramTreeSelectedKey), systemID());
    default: return {0, systemID()};
    }
}

void CommandDispatcher::run(const QString& key)
{
    if (!knownKey(key))
        return;
    if (hasLeaveControllerCheck(key))
        leaveControllerCheck();

    if (key == QLatin1String("Home")) {
        m_ops.run(op::GoToHome);
    } else if (key == QLatin1String("Back")) {
        m_screens.GoSBBack();
    } else if (key == QLatin1String("Print")) {
        m_ops.run(op::DoPrint);
    } else if (key == QLatin1String("PrintPreview")) {
        m_ops.run(op::DoPrintPreview);
    } else if (key == QLatin1String("PrintSetup")) {
        m_ops.run(op::ShowPrintSetup);
    } else if (key == QLatin1String("Synchronize")) {
        m_ops.run(op::GoToHome);
        m_ops.run(op::SyncSystemFull);
    } else if (key == QLatin1String("Exit")) {
        if (m_window)
            m_window->closeWindow();
    } else if (key == QLatin1String("Login")) {
        m_ops.run(op::ShowLoginDialog);
        m_toolbar.RefreshSettingsButton();
        // A user who is now at the normal level may not stay on the Programming screen.
        if (m_screens.GetSBActiveScreen() == eProgramScreen && !hasPrivilegeOf(m_services, 2, false))
            m_ops.run(op::GoToHome);
    } else if (key == QLatin1String("Settings")) {
        m_ops.run(op::ShowSettingsDialog);
        m_toolbar.RefreshSettingsButton();
    } else if (key == QLatin1String("Help")) {
        m_ops.run(op::ShowHelp);
    } else if (key == QLatin1String("About")) {
        m_ops.run(op::ShowAboutDialog);
    } else if (key == QLatin1String("Icons")) {
        m_ops.run(op::ClickIconsHomeToolbar);
    } else if (key == QLatin1String("List")) {
        m_ops.run(op::ClickListHomeToolbar);
    } else if (key == QLatin1String("Controllers")) {
        m_ops.run(op::ClickControllersHomeToolbar);
    } else if (key == QLatin1String("Sensors")) {
        m_ops.run(op::ClickSensorsHomeToolbar);
    } else if (key == QLatin1String("Alarms")) {
        if (m_screens.GetSBActiveScreen() == eHomeScreen)
            m_ops.run(op::ClickAlarmsHomeToolbar);
        else
            m_ops.run(op::ToggleAlarms);
    } else if (key == QLatin1String("Off")) {
        m_ops.run(op::ClickOffHomeToolbar);
    } else if (key == QLatin1String("Repairs")) {
        m_ops.run(op::ClickRepairsHomeToolbar);
    } else if (key == QLatin1String("Program")) {
        const Device d = programDevice();
        m_ops.run(op::GoToProgram, d.level, d.id);
    } else if (key == QLatin1String("Hardware")) {
        const Device d = hardwareDevice();
        m_ops.run(op::GoToProgram, d.level, d.id);
        m_ops.run(op::ShowHardwareTab);
    } else if (key == QLatin1String("Overview")) {
        m_ops.run(op::GoToOverview, 0, systemID(), false);
    } else if (key == QLatin1String("Analysis")) {
        m_ops.run(op::GoToAnalysis);
    } else if (key == QLatin1String("Save")) {
        save();
    } else if (key == QLatin1String("Add")) {
        m_ops.run(op::AddDevice);
    } else if (key == QLatin1String("Delete")) {
        m_ops.run(op::DeleteDevice);
    } else if (key == QLatin1String("Verify")) {
        verify();
    } else if (key == QLatin1String("Wizard")) {
        m_ops.run(op::ShowWizard);
    } else if (key == QLatin1String("Report")) {
        m_ops.run(op::ShowReportView);
    } else if (key == QLatin1String("Month")) {
        m_ops.run(op::ShowMonthView);
    } else if (key == QLatin1String("Watering")) {
        m_ops.run(op::ToggleWatering);
    } else if (key == QLatin1String("Notes")) {
        m_ops.run(op::ToggleNotes);
    } else if (key == QLatin1String("NonWW")) {
        m_ops.run(op::ToggleNonWW);
    } else if (key == QLatin1String("Export")) {
        m_ops.run(op::ExportAnalysisCSV);
    } else if (key == QLatin1String("IrrReport")) {
        m_ops.run(op::ShowConfigReport);
    } else if (key == QLatin1String("ConfigReport")) {
        m_ops.run(op::ShowIrrigationSummary);
    }
}

void CommandDispatcher::save()
{
    // The saving notice lets painting through: nothing the user can start re-enters the save.
    const BusyScope busy(*m_services.busy, QStringLiteral("save"));
    m_ops.run(op::ShowSavingNotice);
    try {
        if (!m_services.system)
            zam::raise(zam::errObjectNotSet, QStringLiteral("ToolbarMgr.ClickToolbar"),
                       QStringLiteral("No network is open."));
        // One transaction; on failure the library rolls back and raises, so the save mark and the
        // settings stay as they were.
        if (!m_services.system->SaveDB(databasePath()))
            zam::raise(zam::errDatabase, QStringLiteral("ToolbarMgr.ClickToolbar"),
                       QStringLiteral("The database was not saved"));
    } catch (const zam::ZamError& e) {
        // The notice must not stay over the window once the failure box is shown.
        m_ops.run(op::UnloadSavingNotice);
        // Another program saved the file meanwhile: said in words of its own; every edit stays.
        if (DatabaseUpkeep::ShowSaveRefusal(m_services, e, databasePath())) return;
        throw;
    } catch (...) {
        m_ops.run(op::UnloadSavingNotice);
        throw;
    }
    m_services.system->setsaveDirty(false);
    m_ops.run(op::UnloadSavingNotice);
    m_ops.run(op::SaveSettings);
}

void CommandDispatcher::verify()
{
    const BusyScope busy(*m_services.busy, QStringLiteral("verification"));
    auto& verifyMgr = m_services.verifyMgr;
    if (verifyMgr) {
        verifyMgr->setRunningAuto(false);
        verifyMgr->setVerStatus(0);
    }
    m_ops.run(op::StartVerification);
    if (verifyMgr)
        verifyMgr->setVerStatus(1);
    if (m_window) {
        m_window->setAppStatus(verifyMgr && verifyMgr->TotalViolations() != 0 ? 2 : 1);
        m_window->showAppStatusText(QString());
    }
}

} // namespace zamo
