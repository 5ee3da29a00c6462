#pragma once

// The paged printout: a printout whose pages end with "Page n of m" must know m before it prints
// page 1. printWithPageTotal lays the printout out twice: first on a counting surface with the
// surface's page and text metrics, where nothing is drawn and every page break is counted, then on
// the surface itself with the total.
//
//     printWithPageTotal(surface, [&](PrinterSurface& out, int total) {
//         ... out.Print(line) ...; out.NewPage(); ...
//         out.Print(QStringLiteral("Page %1 of %2").arg(out.Page()).arg(total));
//         out.EndDoc();
//     });
//
// The layout must draw the same on both passes (it may read total only to write it); on the counting
// pass total is 0.

#include "PrinterSurface.h"

#include <functional>

namespace zamo {

using PagedLayout = std::function<void(PrinterSurface& out, int total)>;

// The number of pages the layout takes on the surface's page (nothing is drawn). Where the surface
// has a progress, the count shows in it (stage kCountingStage) and a stop asked for ends the count
// at its next page (errCancelled).
// The one form of a printout's page number, on every printout: "Page 3 of 12", its words the
// language's (pageWord "Page", ofWord "of").
QString pageNumberText(const QString& pageWord, const QString& ofWord, int page, int total);

int countPages(const PrinterSurface& surface, const PagedLayout& layout);
// The layout on the surface, given the number of pages it takes; the progress, where the surface has
// one, then counts the pages laid out against that number.
void printWithPageTotal(PrinterSurface& surface, const PagedLayout& layout);

} // namespace zamo
