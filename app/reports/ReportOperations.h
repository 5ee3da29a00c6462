#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The reports' routines on the main window: the configuration report window (opened modeless, or
// brought to the front when it is open), and the programming and device sheets the Programming
// screen prints.
void registerReportOperations(AppServices& services, frmMain& window);

} // namespace zamo
