#pragma once

#include <QString>

namespace zam {
class cSystem;
class cController;
} // namespace zam

// Steps of cSystem::SaveDB that are published on their own. They write into the save's open
// connection and take part in its transaction; nothing but the save calls them.
namespace zam::db {

class Connection;

// The system step: the one Systems row, the water values of SystemValues (every value but
// "DBVERSION" is replaced by "WaterCost" and "WaterCostUnitSize"), and table NonWaterWindows emptied
// and given the system's own windows.
void SaveSystemData(const cSystem& system, Connection& cn);

// The rows of table Stations of one controller (the table has been emptied by the save before).
void SaveStationData(const cController& controller, Connection& cn);

// Where the save that removes the rows an opening left out keeps a copy of the file as it was:
// beside it, the first free name of "<name>-before-cleanup.<suffix>", "<name>-before-cleanup-2.<suffix>", ...
QString orphanCopyPath(const QString& fileName);

} // namespace zam::db
