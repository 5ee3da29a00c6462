#pragma once

// The spread of a benchmark's repetitions beside Google Benchmark's own mean and median: on a
// shared machine a figure is read as min, median and max of several runs, next to its floor
// measured in the same program run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace zambench {

// For BENCHMARK(...)->Apply(zambench::spread): five runs, reported with min and max beside the
// other aggregates.
inline void spread(benchmark::internal::Benchmark* b)
{
    b->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

} // namespace zambench
