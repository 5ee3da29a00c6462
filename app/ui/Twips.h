#pragma once

// The one rule from the windows' design units to pixels. Window layouts, column widths and border
// bands are given in twips (1440 to the inch, so 15 to a pixel on a screen of 96 dots per inch); a
// length becomes pixels at the logical resolution of the screen the widget is on, the part pixel
// dropped, so a layout keeps its proportions on a screen of any resolution and is laid out on a
// 96-dpi screen exactly as designed (twips / 15).
//
//     setFixedSize(ui::px(this, 3750), ui::px(this, 1590));
//     m_list->setColumnWidth(i, ui::px(m_list, column.widthTwips));

#include <QRect>

class QWidget;

namespace zamo::ui {

constexpr double kTwipsPerInch = 1440.0;

// Pixels of a length in twips at a resolution (dots per inch).
int pixelsAt(double dpi, int twips);
// Twips of a length in pixels at a resolution.
int twipsAt(double dpi, int pixels);

// The same on the screen of a widget (its logical resolution); without a widget, on the primary
// screen's (96 dots per inch when there is no screen).
int px(const QWidget* widget, int twips);
int twipsOf(const QWidget* widget, int pixels);
// A rectangle given in twips.
QRect pxRect(const QWidget* widget, int left, int top, int width, int height);

} // namespace zamo::ui
