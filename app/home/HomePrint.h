#pragma once

#include "reports/PrintoutFwd.h"
#include "zamplatform/DateTime.h"

#include <QString>

namespace zamo {

namespace home {

struct HomePrintContext {
    const zam::cSystem& system;
    const TextProvider& texts;
    zam::DateTime today;
};

// Lines of the information pages that the original opened with tab characters start at this many
// twips per tab instead (half an inch), so every printer indents them alike.
constexpr double kTabTwips = 720.0;

// Both printouts are drawn on the printer surface of the print services and end each page with the
// footer "Page n of m", m the number of pages the printout takes (reports/PagedPrintout.h).

// The system tree listing: the header, every site one third across the page and its controllers
// (model 0 left out) two thirds across. One document. An error is raised
// again with "Print List: " before its description.
void PrintHomeList(PrinterSurface& surface, const HomePrintContext& context);

// The system information pages: the system's totals, then a block per site with a block per
// controller. Controllers are counted as the Home screen counts them (isShownController). One document. An error is
// raised again with "PrintHomeInformation: " before its description.
void PrintHomeInformation(PrinterSurface& surface, const HomePrintContext& context);

// The printouts the Home print options chose, the listing first, each its own document; the pages of
// both are numbered through as the one printout the user gets ("Page 3 of 4" on the information's
// second page after a listing of two).
void PrintHomeSelection(PrinterSurface& surface, const HomePrintContext& context, bool systemTree,
                        bool systemInformation);

} // namespace home
} // namespace zamo
