#pragma once

class QDateEdit;
class QDateTimeEdit;

namespace zamo::ui {

// A date picker as every window of the program shows one: the region's short date (day, month and
// year in the region's order, the year whole), with a drop-down calendar whose month and weekday
// names are in the program's language (zam::Regional).
//
// A date is typed as it is written, separators included: "12/24/2025" gives 12/24/2025. Qt's date
// box moves on to the next part by itself once a part can take no more digits ("12", or "6" of a
// month) and moves on again at the separator typed after it, which put the next part's digits into
// the part after it ("12/10/2420"); the picker lets such a separator go. And after a click into a
// part, Qt's box inserts the digits beside the part's old ones and refuses what does not read
// ("01" into "15"); the picker has the first digit replace the part, as a selected part is.
void regionalDatePicker(QDateEdit* picker);

// The typing rules above for any date or time picker (a time "06:30 PM" typed whole into "hh:mm AP"
// gives 06:30 PM, where Qt's box put the "30" into the AM/PM part). regionalDatePicker applies them.
void typedByParts(QDateTimeEdit* picker);

} // namespace zamo::ui
