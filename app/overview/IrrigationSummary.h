#pragma once

// The printed irrigation summary of the whole system: for each day of a range a grey date band and
// the tables of that day's predicted watering and alarms, non-water windows and notes.

#include "PredictedMonth.h"

#include "zamplatform/DateTime.h"

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class PrinterSurface;
class TextProvider;

namespace overview {

struct SummaryOptions {
    zam::DateTime startDate;
    zam::DateTime endDate;
    bool wateringEvents = true;
    bool nonWaterWins = true;
    bool alarms = true;
    bool notes = true;
};

// The default range of the options: the displayed month for the Month and Report views (0 and 4), the
// eight days from the Sunday on or before the displayed date for a week view (1), else that day.
SummaryOptions defaultSummaryOptions(int viewMode, zam::DateTime overviewDate);

// Prints the summary and ends the document. It predicts the range's days from today on, every
// controller taking part, whatever the Overview's tree shows (with the day before them, so that the
// first day has the runs of the evening before that go on past midnight), and prints each day as
// soon as its watering is known; it reads every controller's alarms, every window and every note.
// Days before today list no watering (nor do any without a prediction). The surface's progress,
// when it has one, shows the prediction's count (four steps a controller-day, stage
// kPredictingStage) while a day is predicted, the day's waterings as they are put in the printed
// order and kept, or read back (stage kReadingStage), and the pages laid out (stage kPagesStage)
// while a day is printed; a stop asked of it ends the printout (errCancelled) between two days, two
// blocks of waterings or two pages. Pages hold as many lines as fit (Pager): a day's band stands on
// the page of its first table's heading and first row, a table's heading on the page of its first
// row; every page a day goes on to begins with its band again, and with the column headings of the
// table it continues; each page ends with "Page n of m". A device's name is printed whole, its row
// as tall as the name needs; other fields take at most three lines. The pages are counted by a
// first pass, which predicts the days and keeps their watering in a temporary file; the second
// prints from it without predicting again. A failure abandons the document (nothing of it is
// printed) and is raised again.
void PrintSystemIrrigationSummary(PrinterSurface& surface, const zam::cSystem& system, const TextProvider& texts,
                                  const SummaryOptions& options, Prediction* prediction, zam::DateTime today);

} // namespace overview
} // namespace zamo
