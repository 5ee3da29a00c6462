#pragma once

// The size of the benchmarks' networks. Figures are taken at the full size (a maximal network, or
// as heavy as a real one). CI runs every benchmark program once with ZAMO_BENCH_SMALLEST=1: each
// then builds its network at its smallest size, so that a benchmark that no longer runs fails CI in
// seconds (bench/smallest.sh).

#include "NetworkFixture.h"

#include <QtGlobal>

namespace zambench {

inline bool smallest()
{
    return qEnvironmentVariableIntValue("ZAMO_BENCH_SMALLEST") == 1;
}

// A count at the full size, or at the smallest one.
inline int scaled(int full, int small)
{
    return smallest() ? small : full;
}

// The maximal network: 100 sites of 100 controllers of 48 stations, 4 programs of 8 start times;
// 2 sites of 2 controllers at the smallest size.
inline zamfixture::NetworkSize maximalNetwork()
{
    return smallest() ? zamfixture::NetworkSize{2, 2, 48, 4, 8, 2, 1}
                      : zamfixture::NetworkSize{100, 100, 48, 4, 8, 2, 1};
}

} // namespace zambench
