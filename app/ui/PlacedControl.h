#pragma once

// A control of a window laid out by hand as its design has it: made in its parent, named with its
// control name, at a rectangle given in twips on the screen of the window.
//
//     m_ok = ui::placed<QPushButton>(this, this, "cmdOK", 1200, 1020, 1155, 375);

#include "ui/Twips.h"

#include <QString>

class QWidget;

namespace zamo::ui {

template <class Control>
Control* placed(const QWidget* window, QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(pxRect(window, left, top, width, height));
    return control;
}

} // namespace zamo::ui
