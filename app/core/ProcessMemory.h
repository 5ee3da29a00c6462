#pragma once

// What the program's memory is to the system: the memory the C library's allocator holds free, which
// it gives back on request.

namespace zamo {

// Gives back to the system the free memory the allocator holds in all its heaps (malloc_trim): the
// pages of what long work built and let go, which the allocator would otherwise keep mapped and
// resident for the next allocations. Costs a walk over the heaps' free lists.
void giveBackFreeMemory();

} // namespace zamo
