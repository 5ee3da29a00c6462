/*
 * Gives NonWater_wwt for every query time, without reading the time.
 */
#include "zamcore/cWaterWindow.h"

namespace zam {

EnumWaterWindowType cWaterWindow::WindowAtTime(const QString& QueryTime) const
{
    Q_UNUSED(QueryTime);
    return NonWater_wwt;
}

} // namespace zam
