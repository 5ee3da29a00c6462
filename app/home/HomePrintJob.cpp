#include "HomePrintJob.h"

#include "core/AppServices.h"
#include "reports/PrinterSurface.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"

namespace zamo::home {

PrintJob homePrintJob(const AppServices& app, std::function<HomePrintChoice()> choice)
{
    return [&app, choice = std::move(choice)](PrinterSurface& surface) {
        const HomePrintChoice chosen = choice();
        const zam::DateTime today = (app.clock ? app.clock->now() : zam::DateTime::now()).datePart();
        PrintHomeSelection(surface, {*app.system, *app.texts, today}, chosen.systemTree, chosen.systemInformation);
    };
}

} // namespace zamo::home
