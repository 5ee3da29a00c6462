#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace zamo {

// The routines of other parts of the program that the main window's commands and pop-up items call
// (open a screen, show a dialog, start a print, a verification or a synchronization). Each part
// registers its routines under their published names when it is plugged into the window; a name
// nobody registered does nothing, so the window's commands work before every part is there.
class Operations {
public:
    using Operation = std::function<QVariant(const QVariantList& args)>;

    // Registers (or replaces) the routine under that name.
    void add(const QString& name, Operation op) { m_ops.insert(name, std::move(op)); }
    // Same, for a routine without result.
    void addVoid(const QString& name, std::function<void(const QVariantList&)> op)
    {
        m_ops.insert(name, [op = std::move(op)](const QVariantList& args) {
            op(args);
            return QVariant();
        });
    }
    bool has(const QString& name) const { return m_ops.contains(name); }
    void remove(const QString& name) { m_ops.remove(name); }

    // Runs the routine; an invalid QVariant when nobody registered it. Errors pass to the caller.
    QVariant run(const QString& name, const QVariantList& args = {}) const
    {
        auto it = m_ops.constFind(name);
        if (it == m_ops.constEnd())
            return {};
        return (*it)(args);
    }

private:
    QHash<QString, Operation> m_ops;
};

// The published names of the routines (arguments in brackets).
namespace op {
// Screens: open routines and their helpers.
inline const QString GoToHome = QStringLiteral("GoToHome");
inline const QString GoToProgram = QStringLiteral("GoToProgram");         // (level, id)
inline const QString GoToOverview = QStringLiteral("GoToOverview");       // (mode, id, alarmsOnly)
inline const QString GoToAnalysis = QStringLiteral("GoToAnalysis");
inline const QString ShowHardwareTab = QStringLiteral("ShowHardwareTab"); // tab "H" selected, ClickProgramTab
inline const QString RefreshProgramButtons = QStringLiteral("RefreshProgramButtons");
inline const QString RefreshOverviewToolbar = QStringLiteral("RefreshOverviewToolbar");
inline const QString RefreshSettingsButton = QStringLiteral("RefreshSettingsButton");
inline const QString SetMenusForScreen = QStringLiteral("SetMenusForScreen"); // (name)
// Device choice: the selected node keys of the Home and Programming trees ("" when none), and the
// item data of the Analysis site and controller selectors (0 when none).
inline const QString HomeTreeSelectedKey = QStringLiteral("HomeTreeSelectedKey");
inline const QString ProgramTreeSelectedKey = QStringLiteral("ProgramTreeSelectedKey");
inline const QString AnalysisSiteID = QStringLiteral("AnalysisSiteID");
inline const QString AnalysisControllerID = QStringLiteral("AnalysisControllerID");
// Home.
inline const QString ClickAlarmsHomeToolbar = QStringLiteral("ClickAlarmsHomeToolbar");
inline const QString ClickIconsHomeToolbar = QStringLiteral("ClickIconsHomeToolbar");
inline const QString ClickListHomeToolbar = QStringLiteral("ClickListHomeToolbar");
inline const QString ClickControllersHomeToolbar = QStringLiteral("ClickControllersHomeToolbar");
inline const QString ClickSensorsHomeToolbar = QStringLiteral("ClickSensorsHomeToolbar");
inline const QString ClickOffHomeToolbar = QStringLiteral("ClickOffHomeToolbar");
inline const QString ClickRepairsHomeToolbar = QStringLiteral("ClickRepairsHomeToolbar");
inline const QString RefreshListData = QStringLiteral("RefreshListData");
// Programming.
inline const QString AddDevice = QStringLiteral("AddDevice");
inline const QString DeleteDevice = QStringLiteral("DeleteDevice");
inline const QString ShowWizard = QStringLiteral("ShowWizard");
inline const QString ShowConfigReport = QStringLiteral("ShowConfigReport");
inline const QString ShowIrrigationSummary = QStringLiteral("ShowIrrigationSummary");
inline const QString StartVerification = QStringLiteral("StartVerification");
inline const QString SensorSettingsChanged = QStringLiteral("SensorSettingsChanged"); // result bool
inline const QString AskSendSensorSettings = QStringLiteral("AskSendSensorSettings");
// Overview.
inline const QString ShowReportView = QStringLiteral("ShowReportView");
inline const QString ShowMonthView = QStringLiteral("ShowMonthView");
inline const QString ToggleWatering = QStringLiteral("ToggleWatering");
inline const QString ToggleAlarms = QStringLiteral("ToggleAlarms");
inline const QString ToggleNotes = QStringLiteral("ToggleNotes");
inline const QString ToggleNonWW = QStringLiteral("ToggleNonWW");
inline const QString ShowUnreadAlarms = QStringLiteral("ShowUnreadAlarms"); // (siteKey, controllerKey)
inline const QString AddDayNote = QStringLiteral("AddDayNote");
inline const QString EditDayNotes = QStringLiteral("EditDayNotes");
// Analysis.
inline const QString ExportAnalysisCSV = QStringLiteral("ExportAnalysisCSV");
// Printing.
inline const QString DoPrint = QStringLiteral("DoPrint");
inline const QString ShowPrintSetup = QStringLiteral("ShowPrintSetup");
inline const QString DoPrintPreview = QStringLiteral("DoPrintPreview");
// Shell dialogs and settings.
inline const QString ShowLoginDialog = QStringLiteral("ShowLoginDialog");
inline const QString ShowSettingsDialog = QStringLiteral("ShowSettingsDialog");
inline const QString ShowHelp = QStringLiteral("ShowHelp");
inline const QString ShowAboutDialog = QStringLiteral("ShowAboutDialog");
inline const QString SaveSettings = QStringLiteral("SaveSettings");
inline const QString ShowSavingNotice = QStringLiteral("ShowSavingNotice");     // frmExit, FormType 1
inline const QString UnloadSavingNotice = QStringLiteral("UnloadSavingNotice");
inline const QString RunVerificationIfDue = QStringLiteral("RunVerificationIfDue"); // (force)
inline const QString ShowVerResults = QStringLiteral("ShowVerResults"); // the last results window, modal
inline const QString HasVerResults = QStringLiteral("HasVerResults");   // result bool
// Synchronization.
inline const QString AutoSyncCheck = QStringLiteral("AutoSyncCheck"); // (showNotice)
inline const QString SyncSystemDateTime = QStringLiteral("SyncSystemDateTime");
inline const QString SyncSystemSeasonAdjust = QStringLiteral("SyncSystemSeasonAdjust");
inline const QString SyncSystemRainOff = QStringLiteral("SyncSystemRainOff");
inline const QString SyncSystemOnOff = QStringLiteral("SyncSystemOnOff");
inline const QString SyncSystemFull = QStringLiteral("SyncSystemFull");
inline const QString SyncSiteDateTime = QStringLiteral("SyncSiteDateTime"); // (quiet)
inline const QString SyncSiteSeasonAdjust = QStringLiteral("SyncSiteSeasonAdjust");
inline const QString SyncSiteRainOff = QStringLiteral("SyncSiteRainOff");
inline const QString SyncSiteOnOff = QStringLiteral("SyncSiteOnOff");
inline const QString SyncSiteFull = QStringLiteral("SyncSiteFull");
// The controller commands take the controller's ID.
inline const QString SyncControllerDateTime = QStringLiteral("SyncControllerDateTime");
inline const QString SyncControllerSeasonAdjust = QStringLiteral("SyncControllerSeasonAdjust");
inline const QString SyncControllerRainOff = QStringLiteral("SyncControllerRainOff");
inline const QString SyncControllerOnOff = QStringLiteral("SyncControllerOnOff");
inline const QString SyncControllerFull = QStringLiteral("SyncControllerFull");
inline const QString SyncControllerRunProgram = QStringLiteral("SyncControllerRunProgram");
inline const QString SyncControllerRunStations = QStringLiteral("SyncControllerRunStations");
inline const QString SyncControllerStationsOff = QStringLiteral("SyncControllerStationsOff");
inline const QString SyncControllerRepair = QStringLiteral("SyncControllerRepair");
inline const QString SyncControllerResetSensors = QStringLiteral("SyncControllerResetSensors");
} // namespace op

} // namespace zamo
