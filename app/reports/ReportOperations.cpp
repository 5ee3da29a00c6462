#include "ReportOperations.h"

#include "DeviceSheet.h"
#include "ProgramSheets.h"
#include "frmConfigReport.h"

#include "core/AppServices.h"
#include "core/SettingsMgr.h"

#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"

#include "zamcore/modThing.h"

#include <QPointer>

namespace zamo {

void registerReportOperations(AppServices& services, frmMain& window)
{
    // The report window has no owner, so the main window stays usable; it goes with the main window.
    auto report = std::make_shared<QPointer<frmConfigReport>>();
    QObject::connect(&window, &QObject::destroyed, [report] { delete report->data(); });
    window.operations().add(op::ShowConfigReport, [&services, report] {
        if (!*report) {
            *report = new frmConfigReport(services);
            (*report)->show();
        }
        (*report)->raise();
        (*report)->activateWindow();
    });
    // The Programming screen's printouts: a controller's sheet of its model, a device's configuration.
    window.operations().add(op::PrintControllerSheet,
                            [&services](PrinterSurface& out, zam::EnumControllerType model, qint32 id) {
                                const int language = services.settingsMgr ? services.settingsMgr->LanguageSetting() : 0;
                                SheetSource source{need(services.system, "PrintControllerSheet"),
                                                   need(services.texts, "PrintControllerSheet"), language};
                                source.shortTimeFormat = zam::gShortTimeFormat();
                                PrintControllerSheet(out, source, model, id);
                            });
    window.operations().add(op::PrintDeviceSheet, [&services](PrinterSurface& out, DeviceRef device) {
        const FlowSetting flowSetting =
            services.settingsMgr ? services.settingsMgr->WaterFlowUnitSetting() : FlowSetting::Gallons;
        PrintDeviceSheet(
            out, {need(services.system, "PrintDeviceSheet"), need(services.texts, "PrintDeviceSheet"), flowSetting, {}},
            device);
    });
}

} // namespace zamo
