/*
 * Puts one wait cursor on Qt's override stack and takes it off once, by restore() or the
 * destructor.
 */
#include "ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zamo::ui {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (m_on) QGuiApplication::restoreOverrideCursor();
    m_on = false;
}

} // namespace zamo::ui
