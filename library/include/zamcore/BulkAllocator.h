#pragma once

#include <cstddef>

// Memory for the many small blocks an opening of a large network makes in one go (the entries and
// indexes of its hundred thousand collections, the collections themselves). While a BulkScope is
// open on a thread, its blocks are carved one after another out of large blocks taken from the
// system on huge pages where the kernel offers them, instead of one heap block each: filling fresh
// memory page by page is most of what such an opening costs. Outside a scope, and in builds under
// the address checker, a block comes from the heap as usual.
//
// A block's address tells where it came from (a large block is mapped on an edge of its own
// size), so that any thread can give it back and no block carries a word of its own for it. A
// large block goes back to the system when the last block carved from it is given back; a block
// given back before then (a collection that grew or went) keeps its bytes until that time, never
// more than the opening made.
namespace zam::bulk {

// A block of that many bytes, aligned to 16; throws std::bad_alloc.
void* allocate(std::size_t bytes);
// Gives back a block allocate made (null does nothing).
void deallocate(void* block) noexcept;

// Whether this build carves blocks from large ones (not under the address checker), and how many
// large blocks the process holds now.
bool carves();
std::size_t chunksHeld();

// While alive, this thread's blocks come from the large blocks. Scopes nest.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

} // namespace zam::bulk

namespace zam {

// The allocator of the containers an opening fills: bulk::allocate and bulk::deallocate.
template <class T>
struct BulkAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    BulkAllocator() noexcept = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) noexcept
    {}
    T* allocate(std::size_t n) { return static_cast<T*>(bulk::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { bulk::deallocate(p); }
    template <class U>
    bool operator==(const BulkAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace zam
