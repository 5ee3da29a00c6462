#pragma once

#include <memory>

namespace zam {
class cSystem;
class CVerifyMgr;
class cVerFunctions;
} // namespace zam

namespace zamo {

class BusyState;
class LongWork;
class NetworkNotifier;

// What a screen that predicts the network's watering takes of the run beside its window (the
// Overview, the Analysis): the open network with the engine and the verification manager the
// prediction runs on, the notifier it follows the network's changes through, the long work the
// prediction runs under and the busy state that long work holds. The run's are made by
// predictionPortsOf (AppServices.h).
struct PredictionPorts {
    std::shared_ptr<zam::cSystem> system;
    zam::cVerFunctions& verFunctions;
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
    NetworkNotifier& notifier;
    LongWork& longWork;
    BusyState& busy;
};

} // namespace zamo
