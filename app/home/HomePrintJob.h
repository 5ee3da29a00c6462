#pragma once

#include "HomePrint.h"

#include "reports/PrintTarget.h"

#include <functional>

namespace zamo {

struct AppServices;

namespace home {

// Which printouts the Home print options chose.
struct HomePrintChoice {
    bool systemTree = false;
    bool systemInformation = false;
};

// The Home screen's print job (PrintHomeSelection): the chosen printouts of the open network, dated
// by the run's clock. The choice is read when the job runs, after the options dialog has closed.
PrintJob homePrintJob(const AppServices& app, std::function<HomePrintChoice()> choice);

} // namespace home
} // namespace zamo
