#pragma once

// What a screen's presenter works on beside its own window, each as a typed reference: the open
// network and its verification manager, the routines of the other parts (Operations.h) and the
// notifier it tells what it changed in the network. The outside world (boxes, the clock, settings,
// dialogs, files, ports) stays in the presenter's own Seams.

namespace zam {
class cSystem;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class NetworkNotifier;
class Operations;

struct ScreenPorts {
    zam::cSystem& system;
    // Made together with the network; none in a run that keeps no verification state.
    zam::CVerifyMgr* verifyMgr = nullptr;
    Operations& ops;
    NetworkNotifier& notifier;
};

} // namespace zamo
