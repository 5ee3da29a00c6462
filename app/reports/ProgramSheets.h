#pragma once

// The programming sheets of the three controller models: one controller's programming drawn in the
// layout of its model's chart (name, programs with their schedules and start times, each station's
// run times, the totals, season adjust and valve delay), as sheet pages.

#include "PrintoutFwd.h"
#include "SheetPage.h"
#include "zamcore/Enums.h"

#include <functional>
#include <vector>

namespace zamo {

struct SheetSource {
    const zam::cSystem& system;
    const TextProvider& texts;
    int languageSetting = 0; // the day letters' language
    // The width of a text in the sheet's font, in twips: the column of the start-time and station
    // captions grows to hold its widest caption. None: the chart's own widths.
    std::function<double(const QString&)> textWidth = {};
    // The program's short time format, the start times' form on the Scheduling tab ("HH:mm" when empty).
    QString shortTimeFormat = {};
};

// The sheet origin: the design box centred on the page (negative on a page smaller than the box).
QPoint sheetOrigin(int pageWidth, int pageHeight, int boxWidth, int boxHeight);

// The Vosk sheet: four programs of eight start times, 24 stations a page; a second page when the
// controller has more than 24 stations. Failures carry "Print Controller: " before their description.
std::vector<SheetPage> VoskSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight);
// The Kelvo sheet: three programs of four start times and 12 stations on one page; a controller
// kept with 13 to 15 stations gets one more row for each, the lines below and the border moving down.
SheetPage KelvoSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight);
// The Dax sheet: three programs of four start times and 9 stations, run times in stored minutes.
SheetPage DaxSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight);

// A controller's sheet of its model (Dax, Vosk or Kelvo) on the surface, each page a document of its
// own. All pages are laid out before the first prints, so a failure prints nothing. Any other model
// prints nothing.
void PrintControllerSheet(PrinterSurface& out, const SheetSource& source, zam::EnumControllerType model,
                          qint32 controllerID);

// The texts the sheets write, for tests: a run time at a season adjust ("1:40"), a total of seconds
// ("25:00"), a valve delay below or from the threshold.
QString sheetRunTime(qint32 minutes, int seasonAdjust);
QString sheetTotal(qint32 seconds);
QString sheetValveDelay(const TextProvider& texts, qint32 seconds, int threshold);

} // namespace zamo
