#pragma once

#include "HomePrint.h"

#include "reports/PrintTarget.h"

#include <functional>
#include <memory>

namespace zam {
class Clock;
class cSystem;
} // namespace zam

namespace zamo {

class TextProvider;

namespace home {

// Which printouts the Home print options chose.
struct HomePrintChoice {
    bool systemTree = false;
    bool systemInformation = false;
};

// The Home screen's print job (PrintHomeSelection): the chosen printouts of the network in the words
// of texts, dated by the clock (none: the system's). The network, the texts and the clock outlive the
// job; the choice is read when the job runs, after the options dialog has closed.
PrintJob homePrintJob(const zam::cSystem& network, const TextProvider& texts, std::shared_ptr<zam::Clock> clock,
                      std::function<HomePrintChoice()> choice);

} // namespace home
} // namespace zamo
