#include "ui/DatePicker.h"

#include "zamplatform/Regional.h"

#include <QDateEdit>

namespace zamo::ui {

void regionalDatePicker(QDateEdit* picker)
{
    picker->setLocale(zam::Regional::namesLocale());
    picker->setDisplayFormat(zam::Regional::shortDatePattern());
    picker->setCalendarPopup(true);
}

} // namespace zamo::ui
