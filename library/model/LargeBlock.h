#pragma once

#include <cstddef>
#include <memory>

// Memory for the few large blocks an opening fills at once (every row of the largest tables). Such
// a block is taken from the system as one mapping, aligned to the 2 MiB of a huge page and marked
// for transparent huge pages, so that the kernel can back it with one page per 2 MiB instead of
// 512 (each first touch of a small page costs a fault; filling a large block is most of what an
// opening of a large network spends). A block kept for long can leave its part-filled last 2 MiB
// to small pages (LastPage). Where the kernel offers no huge pages the mark does nothing.
// Small blocks come from the heap as usual.
namespace zam::largeblock {

// Blocks of this size or more are mapped on their own.
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

// How the last huge page of a mapped block, part-filled, is backed. A block kept for long (the
// rows of an opened network) leaves it to small pages, so that no more of it becomes resident than
// is written; a block filled once and given back soon (a verification's arrays) takes it whole, one
// fault instead of up to 511 (a month's verification fills its arrays afresh every day).
enum class LastPage { Whole, AsWritten };

// A block of that many bytes at that alignment (a power of two: at most a page's for a block
// below kMappedFrom; a mapped block starts on a huge page's edge at least); throws std::bad_alloc.
void* take(std::size_t bytes, std::size_t alignment, LastPage last = LastPage::Whole);
// Gives back a block take made, with the same size and alignment.
void give(void* block, std::size_t bytes, std::size_t alignment) noexcept;
// Gives the memory of a mapped block (kMappedFrom bytes or more) from the first page edge at or
// after `from` to its end back to the system, for a block whose end will never be written (what was touched there reads
// as zero when touched again); the block itself stays. A block below kMappedFrom is left as it is.
void giveBackFrom(void* block, std::size_t bytes, const void* from) noexcept;

// The kernel clears every fresh page on its first touch, on the thread that touches it: for a
// large block filled by one thread that is most of the filling. A Prefetch has a helper thread
// touch the block's pages first, 2 MiB at a time in the order the writer fills them, so that the
// clearing happens on another core. The writer calls reach before it writes below an address:
// each 2 MiB there is either touched already (the helper's writes happen before the writer's) or
// becomes the writer's own; the helper never touches a part the writer has reached. The bytes of
// the block are left as they are (fresh memory reads as zero; the helper writes zero into it).
// Without a second core or a thread for the helper, a Prefetch does nothing.
class Prefetch {
public:
    Prefetch() = default;
    ~Prefetch() { stop(); }
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;

    // Starts on a block take mapped (kMappedFrom bytes or more), of which the first `bytes` will be
    // written; the writer has reached `reached` bytes already. With a window, the helper keeps only
    // that many bytes ahead of the writer (for a block that may never be filled); with none, it
    // goes through the whole block.
    void start(void* block, std::size_t bytes, std::size_t window = 0, std::size_t reached = 0) noexcept;
    // Before the writer writes below upTo.
    void reach(const void* upTo)
    {
        if (m_state && static_cast<const char*>(upTo) > m_reached) reachPart(static_cast<const char*>(upTo));
    }
    // The helper leaves the block; waits for a part it is touching. Before the block is given back.
    void stop() noexcept;

    struct State;

private:
    void reachPart(const char* upTo);

    std::shared_ptr<State> m_state;
    const char* m_reached = nullptr; // parts below are the writer's to write
};

// How many bytes helpers have touched since the process started (for tests).
std::size_t prefetchedBytes() noexcept;

} // namespace zam::largeblock
