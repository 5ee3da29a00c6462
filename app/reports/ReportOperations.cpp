/*
 * Adds the report window and the two sheet printouts to the main window's operations. The handlers
 * keep a reference to the services, which must therefore outlive the main window, and look up what
 * they need at each call, so nothing is demanded at registration. The two sheet handlers draw on a
 * surface given by their caller, while the report window's state is shared between its handler and
 * the clean-up on destruction.
 */
#include "ReportOperations.h"

#include "DeviceSheet.h"
#include "PrintMgr.h"
#include "ProgramSheets.h"
#include "frmConfigReport.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/SettingsMgr.h"

#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"

#include "zamcore/modThing.h"

#include <QPointer>

namespace zamo {

namespace {

// The report window and the ports of the run it is given, which outlive it.
struct ConfigReportWindow {
    explicit ConfigReportWindow(AppServices& services) : printing(services), help(services) {}
    PrintingOfRun printing;
    HelpOfRun help;
    QPointer<frmConfigReport> window;
};

} // namespace

void registerReportOperations(AppServices& services, frmMain& window)
{
    // The report window has no owner, so the main window stays usable; it goes with the main window.
    auto report = std::make_shared<ConfigReportWindow>(services);
    // QObject emits destroyed after frmMain's own members are gone, so the lambda's copy of the
    // shared pointer keeps the ports alive until the report window is deleted. If that window has
    // already gone, the QPointer is null and the delete does nothing.
    QObject::connect(&window, &QObject::destroyed, [report] { delete report->window.data(); });
    window.operations().add(op::ShowConfigReport, [&services, report] {
        // The QPointer turns null when the window is deleted, so the next call makes a new one
        // with the same ports.
        if (!report->window) {
            report->window =
                new frmConfigReport({need(services.system, "frmConfigReport"), need(services.texts, "frmConfigReport"),
                                     need(services.boxes, "frmConfigReport"), services.clock.get(), *services.busy,
                                     report->printing, report->help});
            report->window->show();
        }
        report->window->raise();
        report->window->activateWindow();
    });
    // The Programming screen's printouts: a controller's sheet of its model, a device's configuration.
    window.operations().add(op::PrintControllerSheet,
                            [&services](PrinterSurface& out, zam::EnumControllerType model, qint32 id) {
                                const int language = services.settingsMgr ? services.settingsMgr->LanguageSetting() : 0;
                                SheetSource source{need(services.system, "PrintControllerSheet"),
                                                   need(services.texts, "PrintControllerSheet"), language};
                                // Read at every printout, so a changed time format shows on the
                                // next sheet.
                                source.shortTimeFormat = zam::gShortTimeFormat();
                                PrintControllerSheet(out, source, model, id);
                            });
    window.operations().add(op::PrintDeviceSheet, [&services](PrinterSurface& out, DeviceRef device) {
        // Without a settings manager the sheet still prints, with flows in gallons.
        const FlowSetting flowSetting =
            services.settingsMgr ? services.settingsMgr->WaterFlowUnitSetting() : FlowSetting::Gallons;
        DeviceSheetSource source{
            need(services.system, "PrintDeviceSheet"), need(services.texts, "PrintDeviceSheet"), flowSetting, {}};
        source.shortTimeFormat = zam::gShortTimeFormat();
        PrintDeviceSheet(out, source, device);
    });
}

} // namespace zamo
