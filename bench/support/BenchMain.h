#pragma once

#include "zamplatform/Regional.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>

namespace zambench {

// The process's peak resident memory so far, in MiB. It only ever grows: run one benchmark per
// process (--benchmark_filter) for the peak of one operation. Read from the kernel's high-water
// mark of this program's own memory (VmHWM): getrusage's figure carries over the peak of the
// process this one was started from (a fork keeps the parent's pages until the program is
// loaded), which for a child started by a benchmark holding a maximal network is the parent's.
inline double peakResidentMiB()
{
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kib = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
        std::fclose(f);
        if (kib >= 0) return static_cast<double>(kib) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The main of every benchmark program: one pinned locale (start times, windows and controller
// dates are read and written in the user's formats), the program folder and settings in folders of
// their own unless ZAMO_HOME and XDG_CONFIG_HOME are given, then Google Benchmark. Benchmarks of
// windows pass QApplication and run offscreen unless a platform is given.
template <class Application = QCoreApplication>
int runBenchmarks(int argc, char** argv)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir home, config;
    if (qEnvironmentVariableIsEmpty("ZAMO_HOME")) qputenv("ZAMO_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zambench
