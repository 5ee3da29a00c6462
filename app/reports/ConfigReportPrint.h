#pragma once

#include "PrintoutFwd.h"

#include <QString>
#include <QtGlobal>

namespace zamo {

// What the printed configuration report is made from.
struct ConfigPrintSource {
    const zam::cSystem& system;
    const TextProvider& texts;
    QString today;          // the title's date, in the short date form
    double valueOffsetUnit; // W: the width of "W" in the report window's font, in twips
};

// Prints the configuration report of a kind (its selector text: System, Site or Controller in the
// current language) for the system, the site (sitEID) or the controller (ControllerID) with that ID,
// and ends the document. Any other kind text prints the title block, the filler and the footer only.
// A site or controller the model does not hold raises.
void PrintConfigReport(PrinterSurface& out, const ConfigPrintSource& source, const QString& kindText, qint32 id);

} // namespace zamo
