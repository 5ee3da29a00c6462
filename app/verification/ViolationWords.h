#pragma once

#include "core/TextProvider.h"

#include "zamcore/ViolationCodes.h"

namespace zamo::verification {

// The words the program says a violation's kind and level in, by text number: the results window's
// legend and the printed list say a kind alike (197 "Flow Violation", 1062 "Window Violation"), the
// printed list a level as the device levels are named (180 "Site", 181 "Controller"). The system
// level is never a row's: 0.
constexpr int violationKindTextNo(zam::verify::MarkKind kind)
{
    return kind == zam::verify::MarkKind::Window ? textNo(1062) : textNo(197);
}

constexpr int violationLevelTextNo(zam::verify::MarkLevel level)
{
    switch (level) {
    case zam::verify::MarkLevel::Site: return textNo(180);
    case zam::verify::MarkLevel::Controller: return textNo(181);
    case zam::verify::MarkLevel::System: break;
    }
    return 0;
}

} // namespace zamo::verification
