#include "core/ProcessMemory.h"

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zamo {

qint64 residentBytes()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib < 0 ? -1 : qint64(kib) * 1024;
}

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace zamo
