#pragma once

#include <cstddef>

// Memory for the few large blocks an opening fills at once (every row of the largest tables). Such
// a block is taken from the system as one mapping, aligned to the 2 MiB of a huge page and marked
// for transparent huge pages, so that the kernel can back it with one page per 2 MiB instead of
// 512 (each first touch of a small page costs a fault; filling a large block is most of what an
// opening of a large network spends). Where the kernel offers no huge pages the mark does nothing.
// Small blocks come from the heap as usual.
namespace zam::largeblock {

// Blocks of this size or more are mapped on their own.
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

// A block of that many bytes at that alignment (at most a page's); throws std::bad_alloc.
void* take(std::size_t bytes, std::size_t alignment);
// Gives back a block take made, with the same size and alignment.
void give(void* block, std::size_t bytes, std::size_t alignment) noexcept;

} // namespace zam::largeblock
