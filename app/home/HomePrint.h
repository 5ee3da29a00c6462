#pragma once

#include "zamplatform/DateTime.h"

#include <QString>

namespace zam {
class cSystem;
}

namespace zamo {

class TextProvider;

namespace home {

// The printer as the Home printouts use it: a page measured in twips with the printer's current
// font. Print writes a line at the print position and moves to the start of the next line.
class HomePrintSurface {
public:
    virtual ~HomePrintSurface() = default;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual double ScaleTop() const = 0;
    virtual double TextHeight(const QString& text) const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void Print(const QString& text = QString()) = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
};

struct HomePrintContext {
    const zam::cSystem& system;
    const TextProvider& texts;
    zam::DateTime today;
};

// Lines of the information pages that the original opened with tab characters start at this many
// twips per tab instead (half an inch), so every printer indents them alike.
constexpr double kTabTwips = 720.0;

// Both printouts end each page with the footer "Page n of m", m the number of pages the printout
// takes (found by laying it out once before printing it).

// The system tree listing: the header, every site one third across the page and its controllers
// (model 0 left out) two thirds across. One document. An error is raised
// again with "Print List: " before its description.
void PrintHomeList(HomePrintSurface& surface, const HomePrintContext& context);

// The system information pages: the system's totals, then a block per site with a block per
// controller. One document. An error is raised again with "PrintHomeInformation: " before its
// description.
void PrintHomeInformation(HomePrintSurface& surface, const HomePrintContext& context);

// The printouts the Home print options chose, the listing first, each its own document.
void PrintHomeSelection(HomePrintSurface& surface, const HomePrintContext& context, bool systemTree,
                        bool systemInformation);

} // namespace home
} // namespace zamo
