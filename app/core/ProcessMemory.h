#pragma once

// What the program's memory is to the system: the resident memory the system counts for the process,
// and the memory the C library's allocator holds free, which it gives back on request.

#include <QtGlobal>

namespace zamo {

// The process's resident memory now (VmRSS of /proc/self/status), in bytes; -1 when the system does
// not say.
qint64 residentBytes();

// Gives back to the system the free memory the allocator holds in all its heaps (malloc_trim): the
// pages of what long work built and let go, which the allocator would otherwise keep mapped and
// resident for the next allocations. Costs a walk over the heaps' free lists.
void giveBackFreeMemory();

} // namespace zamo
