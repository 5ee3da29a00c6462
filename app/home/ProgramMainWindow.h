#pragma once

#include <QMainWindow>
#include <memory>

namespace zamo {

struct AppServices;

// The program's main window as start-up makes it once the network is open: frmMain with the screens
// built so far (Home), loaded over the open network, its back stack emptied. Raises when the load
// fails (it has shown its "Database Not Found" box).
std::unique_ptr<QMainWindow> makeProgramMainWindow(AppServices& services);

} // namespace zamo
