#pragma once

// The typed routines: how the main window's commands, the pop-up items and the screens call each
// other. Each published routine is declared once below, by name and signature:
//
//     inline constexpr Op<void(DeviceRef device)> GoToProgram{"GoToProgram"};
//
// The part that provides it registers a function of exactly that signature, and callers run it with
// arguments of that signature, so the compiler checks both sides:
//
//     ops.add(op::GoToProgram, [this](DeviceRef device) { open(device); });
//     ops.run(op::GoToProgram, DeviceRef{Level::Controller, controllerID});
//
// A name nobody registered does nothing and gives an empty result, unless the registry is strict
// (setMissing): the program's wiring makes it raise, tests make it fail the test. Every routine the
// window can reach is registered by the program's wiring (app/program), the routines of screens still
// to come as placeholders there.

#include "core/DeviceRef.h"
#include "core/PopupKind.h"
#include "core/ScreenType.h"
#include "zamcore/Enums.h"
#include "zamplatform/ZamError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace zam {
class DateTime;
}

namespace zamo {

class PrinterSurface;

template <typename Signature>
class Op;

// A published routine: its name and, in its type, its signature.
template <typename R, typename... Args>
class Op<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    constexpr explicit Op(const char* name) : m_name(name) {}
    QString name() const { return QString::fromLatin1(m_name); }

private:
    const char* m_name;
};

// The registry of the routines, one per main window.
class Operations {
public:
    // Registers (or replaces) the routine.
    template <typename R, typename... A>
    void add(const Op<R(A...)>& op, std::type_identity_t<std::function<R(A...)>> fn)
    {
        m_ops.insert(op.name(), {&typeid(R(A...)), std::make_shared<std::function<R(A...)>>(std::move(fn))});
    }
    template <typename Sig>
    bool has(const Op<Sig>& op) const
    {
        return m_ops.contains(op.name());
    }
    template <typename Sig>
    void remove(const Op<Sig>& op)
    {
        m_ops.remove(op.name());
    }
    // The function registered for the routine; empty when none is.
    template <typename R, typename... A>
    std::function<R(A...)> function(const Op<R(A...)>& op) const
    {
        if (const auto* fn = find<R, A...>(op)) return *fn;
        return {};
    }

    // Runs the routine; errors pass to the caller. Not registered: the strict handler, then an empty
    // result.
    template <typename R, typename... A>
    R run(const Op<R(A...)>& op, std::type_identity_t<A>... args) const
    {
        if (const auto* fn = find<R, A...>(op)) return (*fn)(std::forward<A>(args)...);
        if (m_missing) m_missing(op.name());
        if constexpr (!std::is_void_v<R>) return R{};
    }

    // What running a routine nobody registered does (the name is given); empty: nothing.
    void setMissing(std::function<void(const QString& name)> missing) { m_missing = std::move(missing); }
    // The handler of a strict registry in the program: a missing routine is a raised error.
    static void raiseMissing(const QString& name)
    {
        zam::raise(zam::errObjectNotSet, QStringLiteral("Operations.run"),
                   QStringLiteral("The routine ") + name + QStringLiteral(" is not available."));
    }

    // The names registered, for the wiring's checks.
    QStringList names() const { return m_ops.keys(); }

private:
    struct Entry {
        const std::type_info* signature = nullptr;
        std::shared_ptr<void> function;
    };

    template <typename R, typename... A>
    const std::function<R(A...)>* find(const Op<R(A...)>& op) const
    {
        const auto it = m_ops.constFind(op.name());
        if (it == m_ops.constEnd()) return nullptr;
        // One name, one signature: a routine registered under another signature is a programming error.
        if (*it->signature != typeid(R(A...)))
            zam::raise(zam::errTypeMismatch, QStringLiteral("Operations.run"),
                       QStringLiteral("The routine ") + op.name() + QStringLiteral(" has another signature."));
        return static_cast<const std::function<R(A...)>*>(it->function.get());
    }

    QHash<QString, Entry> m_ops;
    std::function<void(const QString&)> m_missing;
};

// The published routines.
namespace op {
// Screens: open routines and their helpers. Programming opens at a device (Level::Programs: a
// controller at its programs). Overview opens at the system, a site or a controller; alarmsOnly opens
// the report of alarms.
inline constexpr Op<void()> GoToHome{"GoToHome"};
inline constexpr Op<void(DeviceRef device)> GoToProgram{"GoToProgram"};
inline constexpr Op<void(DeviceRef device, bool alarmsOnly)> GoToOverview{"GoToOverview"};
inline constexpr Op<void()> GoToAnalysis{"GoToAnalysis"};
inline constexpr Op<void()> ShowHardwareTab{"ShowHardwareTab"}; // tab "H" selected, ClickProgramTab
inline constexpr Op<void()> RefreshProgramButtons{"RefreshProgramButtons"};
inline constexpr Op<void()> RefreshOverviewToolbar{"RefreshOverviewToolbar"};
inline constexpr Op<void()> RefreshSettingsButton{"RefreshSettingsButton"};
inline constexpr Op<void(const QString& screenName)> SetMenusForScreen{"SetMenusForScreen"};
// The screen the main window shows (eNoScreen while a dialog has taken it over).
inline constexpr Op<EnumScreenType()> ActiveScreen{"ActiveScreen"};
// The main window's pop-up menu of that kind for the device clicked (a site's, a controller's or its
// alarms' menu act on targetID; 0 for the others); returns when its chosen command has run.
inline constexpr Op<void(EnumPopupKind kind, qint32 targetID)> ShowPopup{"ShowPopup"};
// Device choice: the selected node keys of the Home and Programming trees ("" when none), and the
// IDs of the Analysis site and controller selectors (0 when none).
inline constexpr Op<QString()> HomeTreeSelectedKey{"HomeTreeSelectedKey"};
inline constexpr Op<QString()> ProgramTreeSelectedKey{"ProgramTreeSelectedKey"};
inline constexpr Op<qint32()> AnalysisSiteID{"AnalysisSiteID"};
inline constexpr Op<qint32()> AnalysisControllerID{"AnalysisControllerID"};
// Home.
inline constexpr Op<void()> ClickAlarmsHomeToolbar{"ClickAlarmsHomeToolbar"};
inline constexpr Op<void()> ClickIconsHomeToolbar{"ClickIconsHomeToolbar"};
inline constexpr Op<void()> ClickListHomeToolbar{"ClickListHomeToolbar"};
inline constexpr Op<void()> ClickControllersHomeToolbar{"ClickControllersHomeToolbar"};
inline constexpr Op<void()> ClickSensorsHomeToolbar{"ClickSensorsHomeToolbar"};
inline constexpr Op<void()> ClickOffHomeToolbar{"ClickOffHomeToolbar"};
inline constexpr Op<void()> ClickRepairsHomeToolbar{"ClickRepairsHomeToolbar"};
// Programming.
inline constexpr Op<void()> AddDevice{"AddDevice"};
inline constexpr Op<void()> DeleteDevice{"DeleteDevice"};
inline constexpr Op<void()> ShowWizard{"ShowWizard"};
inline constexpr Op<void()> ShowConfigReport{"ShowConfigReport"};
inline constexpr Op<void()> ShowIrrigationSummary{"ShowIrrigationSummary"};
inline constexpr Op<void()> StartVerification{"StartVerification"};
// The verification set-up window of a run by hand: false when cancelled, else the start and the days.
inline constexpr Op<bool(zam::DateTime& start, int& days)> ShowVerifyForm{"ShowVerifyForm"};
// A verification run of the system over the days from the start, with its results and status window;
// and the start of an automatic run (everything takes part, the earlier results are cleared).
inline constexpr Op<void(zam::DateTime start, int days)> RunVerification{"RunVerification"};
inline constexpr Op<void()> ClearVerificationData{"ClearVerificationData"};
// The Programming screen's printouts: a controller's programming sheet of its model, and the
// configuration sheet of a device (the system, a site or a controller).
inline constexpr Op<void(PrinterSurface& surface, zam::EnumControllerType model, qint32 controllerID)>
    PrintControllerSheet{"PrintControllerSheet"};
inline constexpr Op<void(PrinterSurface& surface, DeviceRef device)> PrintDeviceSheet{"PrintDeviceSheet"};
// Whether a sensor setting of the shown site changed since it was sent, and the question whether to
// send it now (asked before another command runs).
inline constexpr Op<bool()> SensorSettingsChanged{"SensorSettingsChanged"};
inline constexpr Op<void()> AskSendSensorSettings{"AskSendSensorSettings"};
// Typing not yet committed in a field of the active screen is taken, as leaving the field would
// take it (before every menu and toolbar command).
inline constexpr Op<void()> CommitPendingEdits{"CommitPendingEdits"};
// Overview.
inline constexpr Op<void()> ShowReportView{"ShowReportView"};
inline constexpr Op<void()> ShowMonthView{"ShowMonthView"};
inline constexpr Op<void()> ToggleWatering{"ToggleWatering"};
inline constexpr Op<void()> ToggleAlarms{"ToggleAlarms"};
inline constexpr Op<void()> ToggleNotes{"ToggleNotes"};
inline constexpr Op<void()> ToggleNonWW{"ToggleNonWW"};
inline constexpr Op<void(qint32 siteID, qint32 controllerID)> ShowUnreadAlarms{"ShowUnreadAlarms"};
inline constexpr Op<void()> AddDayNote{"AddDayNote"};
inline constexpr Op<void()> EditDayNotes{"EditDayNotes"};
// Analysis.
inline constexpr Op<void()> ExportAnalysisCSV{"ExportAnalysisCSV"};
// Printing.
inline constexpr Op<void()> DoPrint{"DoPrint"};
inline constexpr Op<void()> ShowPrintSetup{"ShowPrintSetup"};
inline constexpr Op<void()> DoPrintPreview{"DoPrintPreview"};
// Shell dialogs and settings.
inline constexpr Op<void()> ShowLoginDialog{"ShowLoginDialog"};
inline constexpr Op<void()> ShowSettingsDialog{"ShowSettingsDialog"};
inline constexpr Op<void()> ShowHelp{"ShowHelp"};
inline constexpr Op<void()> ShowAboutDialog{"ShowAboutDialog"};
inline constexpr Op<void()> SaveSettings{"SaveSettings"};
inline constexpr Op<void(bool force)> RunVerificationIfDue{"RunVerificationIfDue"};
inline constexpr Op<void()> ShowVerResults{"ShowVerResults"}; // the last results window, modal
inline constexpr Op<bool()> HasVerResults{"HasVerResults"};
// Synchronization.
inline constexpr Op<void(bool showNotice)> AutoSyncCheck{"AutoSyncCheck"};
inline constexpr Op<void()> SyncSystemDateTime{"SyncSystemDateTime"};
inline constexpr Op<void()> SyncSystemSeasonAdjust{"SyncSystemSeasonAdjust"};
inline constexpr Op<void()> SyncSystemRainOff{"SyncSystemRainOff"};
inline constexpr Op<void()> SyncSystemOnOff{"SyncSystemOnOff"};
inline constexpr Op<void()> SyncSystemFull{"SyncSystemFull"};
// The site commands act on the site whose ID they are given; SyncSiteDateTime's quiet run asks
// nothing and sends nothing (the system command sends once for all sites).
inline constexpr Op<void(qint32 siteID, bool quiet)> SyncSiteDateTime{"SyncSiteDateTime"};
inline constexpr Op<void(qint32 siteID)> SyncSiteSeasonAdjust{"SyncSiteSeasonAdjust"};
inline constexpr Op<void(qint32 siteID)> SyncSiteRainOff{"SyncSiteRainOff"};
inline constexpr Op<void(qint32 siteID)> SyncSiteOnOff{"SyncSiteOnOff"};
inline constexpr Op<void(qint32 siteID)> SyncSiteFull{"SyncSiteFull"};
// The port tests behind the Programming screen's Test buttons, each with its own outcome box: the
// Murn unit on a COM port (1 to 4), the modem on the system's modem port. RefreshModemPort takes the
// system's modem port into the synchronization at once; HasModemPort: the synchronization has one.
inline constexpr Op<void(int port)> TestMurnPort{"TestMurnPort"};
inline constexpr Op<void()> TestModemPort{"TestModemPort"};
inline constexpr Op<void()> RefreshModemPort{"RefreshModemPort"};
inline constexpr Op<bool()> HasModemPort{"HasModemPort"};
// The controller commands act on the controller whose ID they are given (and make it current).
inline constexpr Op<void(qint32 controllerID)> SyncControllerDateTime{"SyncControllerDateTime"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerSeasonAdjust{"SyncControllerSeasonAdjust"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerRainOff{"SyncControllerRainOff"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerOnOff{"SyncControllerOnOff"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerFull{"SyncControllerFull"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerRunProgram{"SyncControllerRunProgram"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerRunStations{"SyncControllerRunStations"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerStationsOff{"SyncControllerStationsOff"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerRepair{"SyncControllerRepair"};
inline constexpr Op<void(qint32 controllerID)> SyncControllerResetSensors{"SyncControllerResetSensors"};
} // namespace op

} // namespace zamo
