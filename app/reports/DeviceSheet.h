#pragma once

// The device configuration sheet: the settings of the system, a site or a controller as labelled
// lines in an information frame, for a site or a controller its three sensor slots, and the
// device's non-water windows, as one sheet page.

#include "SheetPage.h"

#include <functional>

namespace zam {
class cSystem;
}

namespace zamo {

class PrinterSurface;
class TextProvider;

struct DeviceSheetSource {
    const zam::cSystem& system;
    const TextProvider& texts;
    int flowSetting = 0; // the program's flow-unit setting, which names the stored unit codes
    // The width of a text in the sheet's font, in twips (the window columns are as wide as their
    // start texts).
    std::function<double(const QString&)> textWidth;
};

// The sheet of the system (device 0, id its SystemID), a site (1, its sitEID) or a controller
// (2, its ControllerID). A device the model does not hold raises.
SheetPage DeviceSheet(const DeviceSheetSource& source, int device, qint32 id, int pageWidth, int pageHeight);
// The sheet on the surface's page, as one document; the window texts are measured in its font. A
// failure prints nothing.
void PrintDeviceSheet(PrinterSurface& out, DeviceSheetSource source, int device, qint32 id);

} // namespace zamo
