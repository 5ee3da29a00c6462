#pragma once

// The controller models a user chooses from, and the order every model list shows them in (the
// new-controller window, the Hardware tab's model list, the wizard): Dax, Vosk, Kelvo.

#include "zamcore/Enums.h"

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

} // namespace zamo
