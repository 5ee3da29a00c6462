#include "PlaceholderScreens.h"

#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"


namespace zamo {

void installPlaceholderScreens(frmMain&)
{
    // Every screen of the window has its own part now; none is a placeholder page.
}

void registerPlaceholderRoutines(Operations& ops)
{
    // The reports' configuration report window.
    ops.add(op::ShowConfigReport, [] {});
    // The verification screens' set-up window (until it comes, a run by hand is not started) and the
    // programming and configuration sheets of the reports (until they come, nothing is drawn).
    ops.add(op::ShowVerifyForm, [](zam::DateTime&, int&) { return false; });
    ops.add(op::PrintControllerSheet, [](PrinterSurface&, int, qint32) {});
    ops.add(op::PrintDeviceSheet, [](PrinterSurface&, int, qint32) {});
    // The verification results window's (no results yet).
    ops.add(op::HasVerResults, [] { return false; });
    ops.add(op::ShowVerResults, [] {});
}

} // namespace zamo
