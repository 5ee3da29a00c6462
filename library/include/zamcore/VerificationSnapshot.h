#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER < 2
#error "The model layer does not use the verification engine"
#endif

#include <memory>

namespace zam {

class CVerifyMgr;
class cSystem;

// What a verification changes of a network, kept before a run so that a run stopped half-way can be
// undone: the sites' and controllers' verification state (the violations recorded, flows, running
// counts, open violations and their times, exclusion flags, stored lists), every program's
// predicted events and its start times' predicted starts, the manager's six sets, and where the
// library's generator stands. The run works on the network itself; restore() puts all of it back
// as it was when the snapshot was taken, and a snapshot that is dropped leaves the run's work.
//
// A program's predicted events are set aside whole, not copied: the program is given a collection
// of its own for the run (with the same events when they are kept for it, HeldEvents::Kept, else
// empty, as a run that starts by clearing the previous results would leave it, HeldEvents::Cleared),
// and the one set aside is put back by restore().
//
// Like the model, a snapshot belongs to the thread that holds the network at the time: it is taken
// and restored either outside the run's work or within it, on the work's thread (a run by hand takes
// it there as its first step and puts it back there when it is stopped). Once the run is over it
// may be let go on any thread.
class VerificationSnapshot {
public:
    enum class HeldEvents { Kept, Cleared };

    VerificationSnapshot(cSystem& system, CVerifyMgr* manager, HeldEvents held);
    ~VerificationSnapshot();
    VerificationSnapshot(const VerificationSnapshot&) = delete;
    VerificationSnapshot& operator=(const VerificationSnapshot&) = delete;

    // Puts everything kept back (once; a second call does nothing).
    void restore();

private:
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

} // namespace zam
