#include "zamcore/BulkAllocator.h"

#include "LargeBlock.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace zam::bulk {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCarve = false; // every block its own, for the checker to watch
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCarve = false;
#else
constexpr bool kCarve = true;
#endif
#else
constexpr bool kCarve = true;
#endif

// A large block: this record at its start, then the blocks carved from it.
struct Chunk {
    std::atomic<std::size_t> live{1}; // blocks not given back, and one for the scope carving from it
    std::size_t size = 0;
    char* next = nullptr;
    char* end = nullptr;
    // A helper touches the chunk's pages a little ahead of the carving (see largeblock::Prefetch).
    largeblock::Prefetch prefetch;
};

// Chunks are mapped on an edge of their own size, so that the chunk a block was carved from is
// its address rounded down; which of those edges start a live chunk is one bit each in g_live
// (the addresses a process is given lie below 2^47: 2^22 chunks, 512 KiB of bits, of which only
// the words touched take memory). Any other block is the heap's. A block so carries no word of
// its own saying where it came from.
constexpr std::size_t kChunkBytes = std::size_t(32) << 20;
constexpr unsigned kChunkShift = 25;
static_assert(kChunkBytes == std::size_t(1) << kChunkShift);
constexpr std::size_t kChunkIndexes = std::size_t(1) << (47 - kChunkShift);
std::atomic<std::uint64_t> g_live[kChunkIndexes / 64];

std::size_t chunkIndex(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) >> kChunkShift;
}

Chunk* chunkOf(const void* block)
{
    const std::size_t i = chunkIndex(block);
    if (i >= kChunkIndexes) return nullptr;
    if (!(g_live[i / 64].load(std::memory_order_acquire) & (std::uint64_t(1) << (i % 64)))) return nullptr;
    return reinterpret_cast<Chunk*>(std::uintptr_t(i) << kChunkShift);
}
// Larger blocks come from the heap even in a scope: a chunk is for many small ones.
constexpr std::size_t kLargest = std::size_t(256) << 10;
constexpr std::size_t kFirst = (sizeof(Chunk) + 15) / 16 * 16;
// How far the helper goes ahead of the carving: far enough that the carving seldom waits for the
// kernel, near enough that a chunk the scope leaves part-filled is not touched to its end.
constexpr std::size_t kAhead = std::size_t(2) << 20;

std::atomic<std::size_t> g_chunks{0};
thread_local Chunk* t_chunk = nullptr;
thread_local int t_depth = 0;

void release(Chunk* c) noexcept
{
    if (c->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const std::size_t size = c->size;
        const std::size_t i = chunkIndex(c);
        g_live[i / 64].fetch_and(~(std::uint64_t(1) << (i % 64)), std::memory_order_acq_rel);
        c->prefetch.stop();
        c->~Chunk();
        largeblock::give(c, size, 16);
        g_chunks.fetch_sub(1, std::memory_order_relaxed);
    }
}

// The scope carves no further from a chunk: what lies past its last block goes back to the system
// (the helper may have touched up to kAhead of it, and nothing is ever carved there again).
void leave(Chunk* c) noexcept
{
    c->prefetch.stop();
    largeblock::giveBackFrom(c, c->size, c->next);
    release(c);
}

// A fresh chunk, or null where none can be had as chunkOf finds it (then blocks come from the heap).
Chunk* newChunk()
{
    void* memory = largeblock::take(kChunkBytes, kChunkBytes);
    const std::size_t i = chunkIndex(memory);
    if (i >= kChunkIndexes || reinterpret_cast<std::uintptr_t>(memory) % kChunkBytes != 0) {
        largeblock::give(memory, kChunkBytes, kChunkBytes);
        return nullptr;
    }
    g_chunks.fetch_add(1, std::memory_order_relaxed);
    auto* c = new (memory) Chunk;
    c->size = kChunkBytes;
    c->next = static_cast<char*>(memory) + kFirst;
    c->end = static_cast<char*>(memory) + kChunkBytes;
    c->prefetch.start(memory, kChunkBytes, kAhead, kFirst);
    g_live[i / 64].fetch_or(std::uint64_t(1) << (i % 64), std::memory_order_acq_rel);
    return c;
}

} // namespace

void* allocate(std::size_t bytes)
{
    const std::size_t need = std::max<std::size_t>((bytes + 15) / 16 * 16, 16);
    if (kCarve && t_depth > 0 && bytes <= kLargest) {
        if (!t_chunk || static_cast<std::size_t>(t_chunk->end - t_chunk->next) < need) {
            Chunk* fresh = newChunk();
            if (t_chunk) leave(t_chunk);
            t_chunk = fresh;
        }
        if (t_chunk) {
            char* block = t_chunk->next;
            t_chunk->next += need;
            t_chunk->prefetch.reach(t_chunk->next);
            t_chunk->live.fetch_add(1, std::memory_order_relaxed);
            return block;
        }
    }
    return ::operator new(need, std::align_val_t(16));
}

void deallocate(void* block) noexcept
{
    if (!block) return;
    if (Chunk* c = chunkOf(block))
        release(c);
    else
        ::operator delete(block, std::align_val_t(16));
}

bool carves()
{
    return kCarve;
}

std::size_t chunksHeld()
{
    return g_chunks.load(std::memory_order_relaxed);
}

Scope::Scope()
{
    ++t_depth;
}

Scope::~Scope()
{
    if (--t_depth == 0 && t_chunk) {
        leave(t_chunk);
        t_chunk = nullptr;
    }
}

} // namespace zam::bulk
