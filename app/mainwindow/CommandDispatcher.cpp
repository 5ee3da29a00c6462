#include "CommandDispatcher.h"

#include "MenuMgr.h"
#include "Operations.h"
#include "ScreenMgr.h"
#include "ToolbarMgr.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "ui/Guard.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include "core/HelpMgr.h"

#include <QHash>

namespace zamo {

CommandDispatcher::CommandDispatcher(const AppServices& services, const DatabaseFilePorts& databaseFile,
                                     Operations& ops, ScreenMgr& screens, ToolbarMgr& toolbar, MenuMgr& menus)
    : m_services(services), m_databaseFile(databaseFile), m_ops(ops), m_screens(screens), m_toolbar(toolbar),
      m_menus(menus)
{}

// What a command key does: whether the leave-controller check comes first, and its steps.
struct CommandDispatcher::Command {
    bool leaveCheck;
    void (*steps)(CommandDispatcher&);
};

const QHash<QString, CommandDispatcher::Command>& CommandDispatcher::commands()
{
    using D = CommandDispatcher;
    constexpr bool check = true;
    constexpr bool noCheck = false;
    struct Row {
        const char* key;
        Command command;
    };
    static const Row rows[] = {
        {"Home", {check, [](D& d) { d.m_ops.run(op::GoToHome); }}},
        {"Back", {check, [](D& d) { d.m_screens.GoSBBack(); }}},
        {"Print", {check, [](D& d) { d.m_ops.run(op::DoPrint); }}},
        {"PrintPreview", {check, [](D& d) { d.m_ops.run(op::DoPrintPreview); }}},
        {"PrintSetup", {noCheck, [](D& d) { d.m_ops.run(op::ShowPrintSetup); }}},
        {"Synchronize", {check, [](D& d) { d.synchronize(); }}},
        {"Exit", {noCheck, [](D& d) { d.closeWindow(); }}},
        {"Login", {noCheck, [](D& d) { d.login(); }}},
        {"Settings", {noCheck, [](D& d) { d.showSettings(); }}},
        {"Help", {noCheck, [](D& d) { d.m_ops.run(op::ShowHelp); }}},
        {"About", {noCheck, [](D& d) { d.m_ops.run(op::ShowAboutDialog); }}},
        {"Icons", {noCheck, [](D& d) { d.m_ops.run(op::ClickIconsHomeToolbar); }}},
        {"List", {noCheck, [](D& d) { d.m_ops.run(op::ClickListHomeToolbar); }}},
        {"Controllers", {noCheck, [](D& d) { d.m_ops.run(op::ClickControllersHomeToolbar); }}},
        {"Sensors", {noCheck, [](D& d) { d.m_ops.run(op::ClickSensorsHomeToolbar); }}},
        {"Alarms", {noCheck, [](D& d) { d.alarms(); }}},
        {"Off", {noCheck, [](D& d) { d.m_ops.run(op::ClickOffHomeToolbar); }}},
        {"Repairs", {noCheck, [](D& d) { d.m_ops.run(op::ClickRepairsHomeToolbar); }}},
        {"Program", {noCheck, [](D& d) { d.m_ops.run(op::GoToProgram, d.programDevice()); }}},
        {"Hardware", {check, [](D& d) { d.openHardware(); }}},
        {"Overview", {check, [](D& d) { d.openOverview(); }}},
        {"Analysis", {check, [](D& d) { d.m_ops.run(op::GoToAnalysis); }}},
        {"Save", {check, [](D& d) { d.save(); }}},
        {"Add", {check, [](D& d) { d.m_ops.run(op::AddDevice); }}},
        {"Delete", {check, [](D& d) { d.m_ops.run(op::DeleteDevice); }}},
        {"Verify", {noCheck, [](D& d) { d.verify(); }}},
        {"Wizard", {check, [](D& d) { d.m_ops.run(op::ShowWizard); }}},
        {"Report", {check, [](D& d) { d.m_ops.run(op::ShowReportView); }}},
        {"Month", {noCheck, [](D& d) { d.m_ops.run(op::ShowMonthView); }}},
        {"Watering", {noCheck, [](D& d) { d.m_ops.run(op::ToggleWatering); }}},
        {"Notes", {noCheck, [](D& d) { d.m_ops.run(op::ToggleNotes); }}},
        {"NonWW", {noCheck, [](D& d) { d.m_ops.run(op::ToggleNonWW); }}},
        {"Export", {noCheck, [](D& d) { d.m_ops.run(op::ExportAnalysisCSV); }}},
        // The Configuration Report item sends "IrrReport", the Irrigation Summary item "ConfigReport".
        {"IrrReport", {noCheck, [](D& d) { d.m_ops.run(op::ShowConfigReport); }}},
        {"ConfigReport", {noCheck, [](D& d) { d.m_ops.run(op::ShowIrrigationSummary); }}},
    };
    static const QHash<QString, Command> table = [] {
        QHash<QString, Command> t;
        for (const Row& row : rows) t.insert(QString::fromLatin1(row.key), row.command);
        return t;
    }();
    return table;
}

bool CommandDispatcher::knownKey(const QString& key)
{
    return commands().contains(key);
}

bool CommandDispatcher::hasLeaveControllerCheck(const QString& key)
{
    const auto it = commands().constFind(key);
    return it != commands().constEnd() && it->leaveCheck;
}

QString CommandDispatcher::menuKey(int menu, int index)
{
    const auto& defs = MenuMgr::menuDefs(menu);
    if (index < 0 || index >= int(defs.size())) return {};
    return QString::fromLatin1(defs[index].key);
}

QString CommandDispatcher::databasePath()
{
    return zam::ProgramFolder::file(QStringLiteral("Data/DareV.mdb"));
}

qint32 CommandDispatcher::systemID() const
{
    return m_services.system ? m_services.system->SystemID() : 0;
}

void CommandDispatcher::ClickToolbar(const QString& key)
{
    ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"),
                [&] { run(key); });
}

bool CommandDispatcher::refusedWhileBusy() const
{
    if (!m_services.busy->held()) return false;
    if (m_window) m_window->beep();
    return true;
}

void CommandDispatcher::toolbarButtonClick(const QString& key)
{
    if (refusedWhileBusy()) return;
    sensorSettingsQuestion();
    ClickToolbar(key);
}

void CommandDispatcher::menuClick(int menu, int index)
{
    if (refusedWhileBusy()) return;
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
        if (m_window && !address.isEmpty()) m_window->openWebPage(address);
        return;
    }
    const QString key = menuKey(menu, index);
    if (!key.isEmpty()) ClickToolbar(key);
}

void CommandDispatcher::sensorSettingsQuestion()
{
    // The command runs afterwards whatever the answer was, and whether or not the question failed
    // (its failure is reported like the command's). Typing the active screen has not taken yet is
    // taken first: a command never leaves it behind.
    ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"), [&] {
        if (m_ops.has(op::CommitPendingEdits)) m_ops.run(op::CommitPendingEdits);
        if (m_ops.run(op::SensorSettingsChanged)) m_ops.run(op::AskSendSensorSettings);
    });
}

void CommandDispatcher::leaveControllerCheck()
{
    auto& verify = m_services.verifyMgr;
    if (!verify || verify->LastControllerKey().isEmpty()) return;
    verify->setControllerLostFocus(true);
    m_ops.run(op::RunVerificationIfDue, false);
}

namespace {

// A tree node's key: the prefix of its kind (system, site or controller, all of one length) and the
// device's ID after it. An empty key, or one of another kind, stands for the system.
DeviceRef deviceFromKey(const QString& key, qint32 systemID, QLatin1String system, QLatin1String site,
                        QLatin1String controller)
{
    if (key.isEmpty()) return {Level::System, systemID};
    const QString kind = key.left(system.size());
    DeviceRef device{Level::System, key.mid(system.size()).toInt()};
    if (kind == site)
        device.level = Level::Site;
    else if (kind == controller)
        device.level = Level::Controller;
    else if (kind != system)
        return {Level::System, systemID};
    return device;
}

} // namespace

CommandDispatcher::Device CommandDispatcher::deviceFromHomeKey(const QString& key, qint32 systemID)
{
    return deviceFromKey(key, systemID, QLatin1String("TS"), QLatin1String("TL"), QLatin1String("TC"));
}

CommandDispatcher::Device CommandDispatcher::deviceFromProgramKey(const QString& key, qint32 systemID)
{
    return deviceFromKey(key, systemID, QLatin1String("S"), QLatin1String("L"), QLatin1String("C"));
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
        if (controller != 0) return {Level::Controller, controller};
        const qint32 site = m_ops.run(op::AnalysisSiteID);
        if (site != 0) return {Level::Site, site};
        return {Level::System, systemID()};
    }
    case eProgramScreen: return deviceFromProgramKey(m_ops.run(op::ProgramTreeSelectedKey), systemID());
    default: return {Level::System, systemID()};
    }
}

void CommandDispatcher::run(const QString& key)
{
    const auto it = commands().constFind(key);
    if (it == commands().constEnd()) return;
    if (it->leaveCheck) leaveControllerCheck();
    it->steps(*this);
}

void CommandDispatcher::synchronize()
{
    m_ops.run(op::GoToHome);
    m_ops.run(op::SyncSystemFull);
}

void CommandDispatcher::closeWindow()
{
    if (m_window) m_window->closeWindow();
}

void CommandDispatcher::showSettings()
{
    m_ops.run(op::ShowSettingsDialog);
    m_toolbar.RefreshSettingsButton();
}

void CommandDispatcher::alarms()
{
    // The Home screen's Alarms button; elsewhere the Overview's alarms shown or hidden.
    if (m_screens.GetSBActiveScreen() == eHomeScreen)
        m_ops.run(op::ClickAlarmsHomeToolbar);
    else
        m_ops.run(op::ToggleAlarms);
}

void CommandDispatcher::openHardware()
{
    const Device device = hardwareDevice();
    m_ops.run(op::GoToProgram, device);
    m_ops.run(op::ShowHardwareTab);
}

void CommandDispatcher::openOverview()
{
    m_ops.run(op::GoToOverview, {Level::System, systemID()}, false);
}

void CommandDispatcher::login()
{
    m_ops.run(op::ShowLoginDialog);
    m_toolbar.RefreshSettingsButton();
    // A user who is now at the normal level may not stay on the Programming screen.
    if (m_screens.GetSBActiveScreen() == eProgramScreen && !mayAdminister(m_services, false)) m_ops.run(op::GoToHome);
}

void CommandDispatcher::save()
{
    // The save runs on a worker under the progress window while this thread paints: nothing the
    // user or a timer can start re-enters it or reaches the network meanwhile.
    const BusyScope busy(*m_services.busy, QStringLiteral("save"));
    if (!m_services.system)
        zam::raise(zam::errObjectNotSet, QStringLiteral("ToolbarMgr.ClickToolbar"),
                   QStringLiteral("No network is open."));
    // One transaction; on failure the library rolls back and raises, so the save mark and the
    // settings stay as they were. Another program changed the file meanwhile: said in words of its
    // own, with the offer to keep the network in a new file; every edit stays.
    if (!DatabaseUpkeep::saveNetwork(m_databaseFile)) return;
    markSaved(*m_services.system, m_services.notifier.get());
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
    if (verifyMgr) verifyMgr->setVerStatus(1);
    if (m_window) {
        m_window->setAppStatus(appStatusAfterVerification(verifyMgr && verifyMgr->TotalViolations() != 0));
        m_window->showAppStatusText(QString());
    }
}

} // namespace zamo
