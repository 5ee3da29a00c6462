#include "program/ProgramMemory.h"

#include "core/ProcessMemory.h"

#include <cstddef>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zamo {

void setAllocatorThresholds()
{
#ifdef __GLIBC__
    // Qt's PDF writer, which also makes what goes to a printer, reads every finished page through a
    // buffer of some ten megabytes. The C library maps a block that large from the system and gives
    // it back at each free, and raises that bar only past blocks larger than those already freed, so
    // every page of a long printout mapped, faulted in and unmapped its buffer again: half the time
    // of a site's printed day. Blocks up to 32 MiB come from the heap, the most the library's own
    // adjustment would reach, and the heap's top is given back past twice that, as that adjustment
    // does.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    setHeapTopKept(std::size_t(64) << 20);
#endif
}

} // namespace zamo
