#pragma once

// The share of the processors long work takes beside the screen's thread.

namespace zamo {

// How far below the screen's thread long work runs: its threads take the processors the screen's
// thread and the window system's helpers leave.
inline constexpr int kLongWorkNiceness = 5;

// Lowers the calling thread's priority by kLongWorkNiceness (never past the lowest there is); the
// threads it starts from then on run at that priority too. Where the system refuses, nothing changes.
void runBelowTheScreen();

// The calling thread's niceness as the system counts it (-20 highest to 19 lowest); 0 where it
// cannot be read.
int threadNiceness();

} // namespace zamo
