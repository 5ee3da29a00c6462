#pragma once

// The controller models a user chooses from, and the order every model list shows them in (the
// new-controller window, the Hardware tab's model list, the wizard): Dax, Vosk, Kelvo.

#include "zamcore/Enums.h"

#include <QtGlobal>
#include <array>

namespace zamo {

inline constexpr std::array<zam::EnumControllerType, 3> kListedModels = {zam::eDaxController, zam::eVoskController,
                                                                         zam::eKelvoController};

// A model's row in a model list; -1 for a model no list offers.
constexpr int modelListIndex(zam::EnumControllerType model)
{
    for (size_t i = 0; i < kListedModels.size(); ++i)
        if (kListedModels[i] == model) return int(i);
    return -1;
}

// The model at a row of a model list; no model for a row outside it.
constexpr zam::EnumControllerType modelAtListIndex(int index)
{
    return index >= 0 && index < int(kListedModels.size()) ? kListedModels[size_t(index)] : zam::eNoController;
}

// The longest run in whole minutes a controller's memory image holds, after the season adjust (the
// Dax is sent its stored minutes): one byte on a Dax, hours in one nibble on a Vosk (15 h 59 min),
// the Kelvo's minutes and ten-minute steps in one byte. 0 for a model without an image.
constexpr qint64 sentRunMinutesMost(zam::EnumControllerType model)
{
    switch (model) {
    case zam::eDaxController: return 255;
    case zam::eVoskController: return 15 * 60 + 59;
    case zam::eKelvoController: return 1479;
    default: return 0;
    }
}

} // namespace zamo
