#pragma once

// The Overview presenter's ports in tests: the prediction given as a function (a test's stand-in, or
// the held events of HeldPrediction.h), and the objects a presenter takes by reference, long work
// running on the calling thread unless a test gives its own runner.

#include "overview/OverMgr.h"

#include "core/BusyState.h"
#include "core/LongWork.h"
#include "core/NetworkNotifier.h"
#include "mainwindow/Operations.h"

#include <functional>
#include <memory>

namespace zamtest {

class FunctionPrediction : public zamo::overview::Prediction {
public:
    using Fn = std::function<void(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&)>;
    FunctionPrediction() = default;
    explicit FunctionPrediction(Fn fn) : fn(std::move(fn)) {}
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override
    {
        if (fn) fn(request, visitor);
    }
    Fn fn;
};

struct OverviewPorts {
    FunctionPrediction prediction;
    zamo::DirectLongWork direct;
    zamo::LongWork* longWork = &direct;
    zamo::NetworkNotifier notifier;
    zamo::Operations ops;
    std::shared_ptr<zamo::BusyState> busy = std::make_shared<zamo::BusyState>();

    zamo::overview::OverMgr::Ports of(zam::cSystem& network)
    {
        return {network, prediction, *longWork, notifier, ops, *busy};
    }
};

} // namespace zamtest
