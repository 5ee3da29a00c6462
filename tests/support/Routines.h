#pragma once

// Lists of typed routines in tests: std::tie(op::GoToHome, op::GoToProgram, ...) holds routines of
// different signatures; forEachRoutine visits each.

#include <tuple>

namespace zamtest {

template <typename... Routines, typename Visit>
void forEachRoutine(const std::tuple<Routines&...>& routines, Visit&& visit)
{
    std::apply([&](const auto&... routine) { (visit(routine), ...); }, routines);
}

} // namespace zamtest
