#pragma once

// What the program's memory is to the system: the memory the C library's allocator holds free, which
// it gives back on request.

#include <cstddef>

namespace zamo {

// Gives back to the system the free memory the allocator holds in all its heaps (malloc_trim): the
// pages of what long work built and let go, which the allocator would otherwise keep mapped and
// resident for the next allocations. Costs a walk over the heaps' free lists.
void giveBackFreeMemory();

// The free memory a heap keeps at its top before it gives it back (M_TRIM_THRESHOLD), set once at
// start-up (program/ProgramMemory.cpp) and remembered for GiveBackWhileFreeing.
void setHeapTopKept(std::size_t bytes);

// While alive, a heap gives back its free top as soon as it passes a megabyte, then the start-up
// setting holds again (nothing where none was made). malloc_trim gives back the free memory inside
// every heap but the top of a worker thread's heap, and a worker thread's heap (64 MiB at most) never
// reaches the start-up setting's 64 MiB, so without this, what other threads built there and this
// thread lets go would stay resident for good. Scopes may nest and overlap on several threads.
class GiveBackWhileFreeing {
public:
    GiveBackWhileFreeing();
    ~GiveBackWhileFreeing();
    GiveBackWhileFreeing(const GiveBackWhileFreeing&) = delete;
    GiveBackWhileFreeing& operator=(const GiveBackWhileFreeing&) = delete;
};

} // namespace zamo
