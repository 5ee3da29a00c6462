#pragma once

#include "ui/Twips.h"

#include <QRect>

namespace zamo::calendar {

// A rectangle of the calendar's geometry (twips) in the widget's pixels.
inline QRect toPixels(const QWidget* widget, const QRect& twips)
{
    return ui::pxRect(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace zamo::calendar
