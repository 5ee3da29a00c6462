#include "LargeBlock.h"

#include <cstdint>
#include <new>

#if defined(__unix__)
#include <sys/mman.h>
#define ZAMO_HAVE_MMAP 1
#endif

namespace zam::largeblock {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

} // namespace

void* take(std::size_t bytes, std::size_t alignment)
{
#ifdef ZAMO_HAVE_MMAP
    if (bytes >= kMappedFrom) {
        // Mapped one huge page larger than needed, then trimmed to a start on a huge page's edge:
        // the kernel only puts huge pages where a whole aligned 2 MiB lies inside the mapping.
        const std::size_t size = roundUp(bytes, kHugePage);
        void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto first = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t start = roundUp(first, kHugePage);
        if (start > first) munmap(mapped, start - first);
        if (const std::size_t tail = first + size + kHugePage - (start + size); tail > 0)
            munmap(reinterpret_cast<void*>(start + size), tail);
#ifdef MADV_HUGEPAGE
        madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE); // only advice: ignored where not offered
#endif
        return reinterpret_cast<void*>(start);
    }
#endif
    return ::operator new(bytes, std::align_val_t(alignment));
}

void give(void* block, std::size_t bytes, std::size_t alignment) noexcept
{
    if (!block) return;
#ifdef ZAMO_HAVE_MMAP
    if (bytes >= kMappedFrom) {
        munmap(block, roundUp(bytes, kHugePage));
        return;
    }
#endif
    ::operator delete(block, std::align_val_t(alignment));
}

} // namespace zam::largeblock
