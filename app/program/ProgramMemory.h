#pragma once

namespace zamo {

// The C library allocator's settings for the run, made once at start-up before anything is
// allocated in earnest (the README's "Memory" says why): blocks up to 32 MiB come from the heap,
// which gives its top back to the system past 64 MiB. What long work lets go of is given back when
// the work ends (core/ProcessMemory.h), and what is let go aside as it goes, heaps' tops included
// (core/ReleaseAside.h). Nothing else changes the allocator's settings.
void setAllocatorThresholds();

} // namespace zamo
