#pragma once

// The device configuration sheet: the settings of the system, a site or a controller as labelled
// lines in an information frame, for a site or a controller its three sensor slots, and the
// device's non-water windows. Every text stays inside its frame and cell: a cell's text wraps onto
// a taller row, a line is cut with an ellipsis at its frame's edge, and the windows stand in bands
// of as many columns as the grid's width holds, one band under the other, continued on further
// pages when the page is full.

#include "PrintoutFwd.h"
#include "SheetPage.h"
#include "core/DeviceRef.h"
#include "core/FlowSetting.h"

#include <functional>
#include <vector>

namespace zamo {

struct DeviceSheetSource {
    const zam::cSystem& system;
    const TextProvider& texts;
    FlowSetting flowSetting = FlowSetting::Gallons; // the program's setting, which names the stored unit codes
    // The width of a text in the sheet's font, in twips (the window columns are as wide as their
    // texts, and cells wrap at their width).
    std::function<double(const QString&)> textWidth;
    // The height of a line of the sheet's font, in twips (a row of wrapped lines is that many tall).
    double lineHeight = 240.0;
    // The program's short time format, in which a window's start and end are printed as the
    // Scheduling tab lists them (GlobalValues::WindowTimeText).
    QString shortTimeFormat{};
};

// The sheet of the system, a site or a controller: its pages, the first with the information frame.
// A device the model does not hold raises.
std::vector<SheetPage> DeviceSheetPages(const DeviceSheetSource& source, DeviceRef device, int pageWidth,
                                        int pageHeight);
// Its first page.
SheetPage DeviceSheet(const DeviceSheetSource& source, DeviceRef device, int pageWidth, int pageHeight);
// The sheet on the surface's pages, as one document; its texts are measured in the surface's font.
// A failure prints nothing.
void PrintDeviceSheet(PrinterSurface& out, DeviceSheetSource source, DeviceRef device);

} // namespace zamo
