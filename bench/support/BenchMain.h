#pragma once

#include "zamplatform/Regional.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// Shows every run as the reporter of the format asked for (--benchmark_format) would, and keeps the
// runs that ended in an error, so that the program can fail for them: a benchmark that could not
// measure what it measures must not pass for one that did.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNotingReporter(const std::string& format)
    {
        if (format == "json")
            m_shown = std::make_unique<benchmark::JSONReporter>();
        else if (format == "csv")
            m_shown = csvReporter();
        else
            m_shown = std::make_unique<benchmark::ConsoleReporter>(::isatty(STDOUT_FILENO)
                                                                       ? benchmark::ConsoleReporter::OO_Defaults
                                                                       : benchmark::ConsoleReporter::OO_Tabular);
    }
    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) m_errors.push_back(run.benchmark_name() + ": " + run.error_message);
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }
    const std::vector<std::string>& errors() const { return m_errors; }

private:
    // Google Benchmark marks its CSV reporter as going away; until it does, --benchmark_format=csv
    // keeps working here as it does without this reporter.
    static std::unique_ptr<benchmark::BenchmarkReporter> csvReporter()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    }

    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
    std::vector<std::string> m_errors;
};

// The value of --benchmark_format, console where none is given.
inline std::string benchmarkFormat(int argc, char** argv)
{
    static const char kFlag[] = "--benchmark_format=";
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) format = argv[i] + sizeof kFlag - 1;
    return format;
}

// The main of every benchmark program: one pinned locale (start times, windows and controller
// dates are read and written in the user's formats), the program folder and settings in folders of
// their own unless ZAMO_HOME and XDG_CONFIG_HOME are given, then Google Benchmark. Benchmarks of
// windows pass QApplication and run offscreen unless a platform is given. A run that ended in an
// error (SkipWithError) fails the program (exit status 1), after every error is listed on stderr.
template <class Application = QCoreApplication>
int runBenchmarks(int argc, char** argv)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir home, config;
    if (qEnvironmentVariableIsEmpty("ZAMO_HOME")) qputenv("ZAMO_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    // Read before Google Benchmark takes its flags out of the arguments.
    ErrorNotingReporter reporter(benchmarkFormat(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& error : reporter.errors()) std::cerr << "benchmark failed: " << error << '\n';
    return reporter.errors().empty() ? 0 : 1;
}

} // namespace zambench
