#pragma once

#include "zamcore/Enums.h"

#include <QtGlobal>
#include <vector>

namespace zam {

// What a controller model holds, in one table for every part that needs it: the programming a new
// controller of the model gets, its output modules and station limits, the longest run time each
// program column takes and its station-delay range. Models without stations of their own (an empty
// site-interface place, Other, Jeb) have the empty shape: no programs, no stations, no run time.
struct ModelShape {
    EnumControllerType model = eNoController;
    qint16 programs = 0;   // programs created (A to C, or A to D)
    qint16 startTimes = 0; // start times per program
    qint32 moduleSize = 0; // stations per output module
    qint32 fewestStations = 0;
    qint32 mostStations = 0;       // also the station-count box's top (Kelvo 12: its image sends a 12-bit mask)
    qint32 runTimeMaxABC = 0;      // minutes, programs A to C
    qint32 runTimeMaxD = 0;        // minutes, program D
    bool runTimeInMinutes = false; // run times entered as whole minutes (else as h:mm)
    bool hasMasterValve = false;   // stations choose whether they open the master valve

    bool hasStations() const { return moduleSize > 0; }
    // The longest run time of a program (1 A ... 4 D).
    qint32 runTimeMax(int programLocalID) const { return programLocalID == 4 ? runTimeMaxD : runTimeMaxABC; }
};

// The shape of a model; any value outside Dax, Vosk and Kelvo gives the empty shape.
const ModelShape& modelShapeOf(int controllerType);

// The station counts a new controller of the model may have: fewest, fewest + module, ... most.
std::vector<qint32> stationCountsOf(int controllerType);
// A station count stepped by one module in the direction (+1, -1), wrapping at both ends of the
// model's range (a Dax alternates 6 and 9); a model without stations keeps the value.
qint32 steppedStationCount(int controllerType, qint32 shown, int direction);
// The numbers of stations that may be added to (removed from) a controller holding `held`, largest
// first, in whole modules; empty when none may.
std::vector<qint32> stationsToAdd(int controllerType, qint32 held);
std::vector<qint32> stationsToRemove(int controllerType, qint32 held);

// The station delay's range in seconds: Vosk 0 to 36000 (0 to 100 for an early Vosk), Kelvo 0 to
// 14400, every other model 0.
qint32 valveDelayMax(int controllerType, bool newVosk);
qint32 clampedValveDelay(int controllerType, bool newVosk, qint32 delay);

} // namespace zam
