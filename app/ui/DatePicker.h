#pragma once

#include "core/TypedEntry.h"

class QDateEdit;
class QDateTimeEdit;

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace ui {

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

// Qt's box mends each key on the way into a day or a time that exists: 29/02/2026 became 28/02, 31/04
// became 30/04, month 13 January, 25:00 became 02:00 and 12:60 12:06, without a word. A picker given
// its refusals keeps the parts as they were typed instead, and reads them whole when the typing ends
// (Enter, leaving the picker, a click, an arrow key, or takeTyped before a command) with the program's
// readers of typed dates and times of day: what they take is the picker's value, exactly as typed;
// what they refuse puts back the value the picker held before the typing and is told in a box that
// quotes it. role: which end of a period a date picker's date is (a time picker's box names none).
void refuseImpossible(QDateTimeEdit* picker, MessageBoxes& boxes, const TextProvider& texts,
                      DateRole role = DateRole::Start);

// Ends the typing in a picker as leaving it would, before a command reads its value (a button pressed
// by its shortcut never takes the focus from the picker). False when what was typed was refused.
bool takeTyped(QDateTimeEdit* picker);

} // namespace ui
} // namespace zamo
