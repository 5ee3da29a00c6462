/*
 * Turns a controller and its stations into plain fill structs that ControllerPanel copies into its
 * widgets. Filling is not purely reading: a flow-unit code that does not suit the current setting
 * is corrected on the model on the way. Controller codes are list index plus one, while station
 * codes depend on the setting and go through their own pair of mappings.
 */
#include "ControllerContent.h"
#include "core/ControllerModels.h"

#include "HardwareContent.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamplatform/Numeric.h"

#include <cmath>

namespace zamo::programming {

ControllerFill controllerFill(zam::cController& controller, FlowSetting flowSetting, bool admin,
                              const TextProvider& texts)
{
    ControllerFill f;
    f.admin = admin;
    f.name = controller.ControllerName();
    f.description = controller.Desciption();
    for (const zam::EnumControllerType model : kListedModels) f.models << GlobalValues::GetControllerTypeName(model);
    const zam::EnumControllerType model = controller.ControllerType();
    f.modelIndex = modelListIndex(model);
    f.flow = decimalOfSingle(controller.WaterFlowSingle());
    f.flowTag = QString::number(double(controller.WaterFlowSingle()));
    f.units = flowUnitEntries(flowSetting, texts);
    // A unit never chosen, or one the setting's list does not hold, becomes the list's first.
    const int unit = controller.WaterFlowUnits() - 1;
    if (unit < 0 || unit >= f.units.size()) controller.setWaterFlowUnits(1);
    // Read again after the correction above: with two units a stored 3 has become 1 and gives
    // index 0. An empty list selects nothing.
    f.unitIndex = f.units.isEmpty() ? -1 : controller.WaterFlowUnits() - 1;
    f.voskVisible = model == zam::eVoskController;
    f.voskChecked = f.voskVisible && controller.NewVoskFlag();
    return f;
}

StationListFill stationListFill(const zam::cController& controller, bool admin)
{
    StationListFill f;
    // Rows keep the order of Stations(), so a row number is a position there, not a LocalID.
    for (const auto& s : *controller.Stations()) f.rows << deviceLabel(s->LocalID(), s->StationName());
    f.nameEnabled = admin;
    f.masterValveEnabled = admin && zam::modelShapeOf(controller.ControllerType()).hasMasterValve;
    return f;
}

// Under gallons every code but 2 falls back to the first unit, so a stored 0 shows as index 0 with
// code 1. An unknown setting selects nothing and keeps the code.
StationUnit stationUnitOf(qint32 storedCode, FlowSetting flowSetting)
{
    switch (flowSetting) {
    case FlowSetting::Gallons: return storedCode == 2 ? StationUnit{1, 2} : StationUnit{0, 1};
    case FlowSetting::Litres: return {0, 1};
    case FlowSetting::CubicMetres: return {0, 0};
    default: return {-1, storedCode};
    }
}

// The way back from a chosen list index to the code to store; the index matters only under
// gallons.
qint32 stationUnitCode(int index, FlowSetting flowSetting)
{
    switch (flowSetting) {
    case FlowSetting::Gallons: return index == 0 ? 1 : 2;
    case FlowSetting::Litres: return 1;
    default: return 0;
    }
}

StationDetailsFill stationDetailsFill(const zam::cController& controller, zam::cStation* station,
                                      FlowSetting flowSetting, const TextProvider& texts)
{
    StationDetailsFill f;
    f.countText = texts.text(770) + QStringLiteral("  ") + QString::number(controller.Stations()->count());
    // Without a station only the count is filled, and the panel leaves its other fields alone.
    if (!station) return f;
    f.hasStation = true;
    f.name = station->StationName();
    // One no-break space: the number never stands on a line of its own when the caption wraps, and
    // a caption of one long word ("Stationsnummer:") keeps its number beside it in the frame's room.
    f.numberText = texts.text(771) + QChar(0x00A0) + GlobalValues::FormatID2(station->LocalID());
    f.flow = decimalOfSingle(station->WaterFlow());
    f.units = flowUnitEntries(flowSetting, texts);
    const StationUnit unit = stationUnitOf(station->WaterFlowUnits(), flowSetting);
    if (unit.code != station->WaterFlowUnits()) station->setWaterFlowUnits(unit.code);
    // An empty unit list turns index 0 into -1, no selection.
    f.unitIndex = unit.index < f.units.size() ? unit.index : -1;
    // A model without the master-valve choice shows it clear, whatever the station holds.
    f.masterValve = zam::modelShapeOf(controller.ControllerType()).hasMasterValve && station->MasterValve();
    return f;
}

double flowInUnit(double flow, int index)
{
    const double converted = index != 0 ? flow * 60.0 : flow / 60.0;
    // Rounding trims the division's tail: 1 per hour becomes 0.0166666667 per minute.
    return std::round(converted * 1e10) / 1e10;
}

} // namespace zamo::programming
