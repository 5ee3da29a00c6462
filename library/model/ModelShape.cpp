/*
 * Answers what station counts and valve delays a controller type allows. The station functions
 * look the type up in one constant table through modelShapeOf and test hasStations before they use
 * the shape; the valve delay limits stand apart, in a switch of their own. Nothing here keeps
 * state between calls.
 */
#include "zamcore/ModelShape.h"

#include <algorithm>
#include <array>

namespace zam {

namespace {

constexpr std::array<ModelShape, 3> kShapes{{
    {eDaxController, 3, 4, 3, 6, 9, 99, 99, true, false},
    {eVoskController, 4, 8, 4, 8, 48, 120, 720, false, true},
    {eKelvoController, 3, 4, 3, 3, 12, 360, 360, false, true},
}};

const ModelShape kEmpty{};

} // namespace

const ModelShape& modelShapeOf(int controllerType)
{
    for (const ModelShape& shape : kShapes)
        if (shape.model == controllerType) return shape;
    // An unlisted type gets this shared empty shape, so the reference stays valid for the whole
    // run.
    return kEmpty;
}

std::vector<qint32> stationCountsOf(int controllerType)
{
    const ModelShape& shape = modelShapeOf(controllerType);
    std::vector<qint32> counts;
    if (!shape.hasStations()) return counts;
    for (qint32 n = shape.fewestStations; n <= shape.mostStations; n += shape.moduleSize) counts.push_back(n);
    return counts;
}

qint32 steppedStationCount(int controllerType, qint32 shown, int direction)
{
    const ModelShape& shape = modelShapeOf(controllerType);
    if (!shape.hasStations()) return shown;
    // Summed in 64 bits so that an extreme shown count cannot overflow before the range tests. A
    // direction of 0 steps up.
    const qint64 next = qint64(shown) + qint64(shape.moduleSize) * (direction < 0 ? -1 : 1);
    // Stepping past either end wraps round to the other.
    if (next > shape.mostStations) return shape.fewestStations;
    if (next < shape.fewestStations) return shape.mostStations;
    return qint32(next);
}

namespace {
std::vector<qint32> modules(qint32 room, qint32 moduleSize)
{
    std::vector<qint32> counts;
    // Largest first, whole modules only: room 10 with modules of 3 gives 9, 6, 3; room below one
    // module gives none.
    for (qint32 m = room / moduleSize; m >= 1; --m) counts.push_back(m * moduleSize);
    return counts;
}
} // namespace

std::vector<qint32> stationsToAdd(int controllerType, qint32 held)
{
    const ModelShape& shape = modelShapeOf(controllerType);
    if (!shape.hasStations() || held >= shape.mostStations) return {};
    // Never past the most stations, also from a count off the module grid.
    return modules(shape.mostStations - std::max(held, 0), shape.moduleSize);
}

std::vector<qint32> stationsToRemove(int controllerType, qint32 held)
{
    const ModelShape& shape = modelShapeOf(controllerType);
    if (!shape.hasStations() || held <= shape.fewestStations) return {};
    // Held is rounded down to whole modules first: with 10 held, modules of 3 and a fewest of 3,
    // it offers 6 and 3, leaving 4 or 7.
    return modules((held / shape.moduleSize) * shape.moduleSize - shape.fewestStations, shape.moduleSize);
}

qint32 valveDelayMax(int controllerType, bool newVosk)
{
    switch (controllerType) {
    case eVoskController: return newVosk ? 36000 : 100;
    case eKelvoController: return 14400;
    default: return 0;
    }
}

qint32 clampedValveDelay(int controllerType, bool newVosk, qint32 delay)
{
    // For a type without a valve delay the maximum is 0, so any delay becomes 0.
    return std::clamp(delay, qint32(0), valveDelayMax(controllerType, newVosk));
}

} // namespace zam
