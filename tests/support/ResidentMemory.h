#pragma once

// The process's resident memory, as the system counts it, for the tests and benchmarks that check what
// the program gives back.

#include <cstdio>

namespace zamtest {

// The process's resident memory in MiB (VmRSS of /proc/self/status); -1 where it cannot be read.
inline double residentMiB()
{
    double mib = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kib = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) {
                mib = double(kib) / 1024.0;
                break;
            }
        std::fclose(f);
    }
    return mib;
}

} // namespace zamtest
