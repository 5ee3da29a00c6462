#pragma once

#include "PrintTarget.h"

#include <QString>

namespace zamo {

// Printing as a window's Print button reaches it. The program's goes through the print services of
// the run (PrintingOfRun, PrintMgr.h); a test gives its own.
class WindowPrinting {
public:
    virtual ~WindowPrinting() = default;
    // True when printouts have somewhere to go; otherwise the user was told there is none.
    virtual bool printerInstalled() = 0;
    // Runs the printout on the target chosen now, as long work titled title (documentName when
    // empty); documentName names it in a proposed file name (PrintMgr::runOnCurrentTarget).
    virtual void printOnCurrentTarget(const PrintJob& job, const QString& documentName, const QString& title) = 0;
};

} // namespace zamo
