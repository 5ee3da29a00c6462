#pragma once

class QDateEdit;

namespace zamo::ui {

// A date picker as every window of the program shows one: the region's short date (day, month and
// year in the region's order, the year whole), with a drop-down calendar whose month and weekday
// names are in the program's language (zam::Regional).
void regionalDatePicker(QDateEdit* picker);

} // namespace zamo::ui
