/*
 * Packs the choice callback, the clock and references to network and texts into a job that prints
 * nothing until it is called with a surface.
 */
#include "HomePrintJob.h"

#include "reports/PrinterSurface.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"

namespace zamo::home {

PrintJob homePrintJob(const zam::cSystem& network, const TextProvider& texts, std::shared_ptr<zam::Clock> clock,
                      std::function<HomePrintChoice()> choice)
{
    return [&network, &texts, clock = std::move(clock), choice = std::move(choice)](PrinterSurface& surface) {
        // Asked once per run, so both flags come from the same answer.
        const HomePrintChoice chosen = choice();
        const zam::DateTime today = (clock ? clock->now() : zam::DateTime::now()).datePart();
        PrintHomeSelection(surface, {network, texts, today}, chosen.systemTree, chosen.systemInformation);
    };
}

} // namespace zamo::home
