#include "LargeBlock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#define ZAMO_HAVE_MMAP 1
#endif

namespace zam::largeblock {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// The helper's step, and the unit a writer reaches: one huge page.
constexpr std::size_t kPart = kHugePage;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

std::atomic<std::size_t> g_prefetched{0};

} // namespace

// What the helper and the writer share of one block: each part's state, and how far the helper
// may go.
struct Prefetch::State {
    enum : std::uint8_t { Free, Touching, Touched, Writers };
    char* base = nullptr;
    std::size_t bytes = 0; // what the writer will write: the helper touches no page beyond
    std::size_t parts = 0;
    std::unique_ptr<std::atomic<std::uint8_t>[]> part;
    std::atomic<std::size_t> allowed{0}; // the helper touches parts below this one
    std::size_t window = 0;              // in parts; 0: the whole block
    std::size_t next = 0;                // the helper's next part (under the helper's lock)
};

namespace {

// The helper thread: touches the parts of the blocks it was given, in turn. It lives as long as the
// process (never destroyed: a block may be given back while the process ends).
class Helper {
public:
    static Helper* instance()
    {
        static Helper* const h = new Helper;
        return h;
    }

    // Whether the helper runs (started at the first block).
    bool add(const std::shared_ptr<Prefetch::State>& s)
    {
        std::unique_lock lock(m_mutex);
        if (m_off) return false;
        if (!m_started) {
            m_started = true;
            try {
                std::thread(&Helper::run, this).detach();
            } catch (const std::system_error&) {
                m_off = true;
                return false;
            }
        }
        m_blocks.push_back(s); // may throw bad_alloc: then the block goes without the helper
        m_wake.notify_one();
        return true;
    }

    // A block's writer let the helper go further.
    void poke()
    {
        const std::lock_guard lock(m_mutex);
        m_wake.notify_one();
    }

    void remove(const std::shared_ptr<Prefetch::State>& s)
    {
        const std::lock_guard lock(m_mutex);
        m_blocks.remove(s);
    }

private:
    Helper() = default;

    // The next part to touch, claimed for the helper; null when there is none.
    std::shared_ptr<Prefetch::State> claim(std::size_t& index)
    {
        for (auto it = m_blocks.begin(); it != m_blocks.end();) {
            Prefetch::State& s = **it;
            const std::size_t allowed = std::min(s.allowed.load(std::memory_order_acquire), s.parts);
            while (s.next < allowed) {
                std::uint8_t expected = Prefetch::State::Free;
                const std::size_t i = s.next++;
                if (s.part[i].compare_exchange_strong(expected, Prefetch::State::Touching, std::memory_order_acq_rel)) {
                    index = i;
                    return *it;
                }
            }
            if (s.next >= s.parts)
                it = m_blocks.erase(it); // nothing left to touch
            else
                ++it;
        }
        return {};
    }

    void run()
    {
#ifdef ZAMO_HAVE_MMAP
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#else
        const std::size_t page = 4096;
#endif
        std::unique_lock lock(m_mutex);
        for (;;) {
            std::size_t index = 0;
            std::shared_ptr<Prefetch::State> s = claim(index);
            if (!s) {
                m_wake.wait(lock);
                continue;
            }
            lock.unlock();
            // The part is the helper's alone until it is marked touched.
            char* from = s->base + index * kPart;
            const std::size_t length = std::min(kPart, s->bytes - index * kPart);
            for (std::size_t at = 0; at < length; at += page) *static_cast<volatile char*>(from + at) = 0;
            g_prefetched.fetch_add(length, std::memory_order_relaxed);
            s->part[index].store(Prefetch::State::Touched, std::memory_order_release);
            s->part[index].notify_all();
            s.reset();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<std::shared_ptr<Prefetch::State>> m_blocks;
    bool m_started = false;
    bool m_off = std::thread::hardware_concurrency() < 2;
};

} // namespace

void Prefetch::start(void* block, std::size_t bytes, std::size_t window, std::size_t reached) noexcept
{
    stop();
#ifdef ZAMO_HAVE_MMAP
    if (bytes < kMappedFrom) return;
    try {
        auto s = std::make_shared<State>();
        s->base = static_cast<char*>(block);
        s->bytes = bytes;
        s->parts = roundUp(bytes, kPart) / kPart;
        s->part = std::make_unique<std::atomic<std::uint8_t>[]>(s->parts);
        // The parts the writer has written already are its own.
        const std::size_t own = std::min(roundUp(reached, kPart) / kPart, s->parts);
        for (std::size_t i = 0; i < own; ++i) s->part[i].store(State::Writers, std::memory_order_relaxed);
        s->next = own;
        s->window = window == 0 ? 0 : roundUp(window, kPart) / kPart;
        s->allowed.store(s->window == 0 ? s->parts : std::min(own + s->window, s->parts), std::memory_order_release);
        m_reached = s->base + own * kPart;
        if (own < s->parts && Helper::instance()->add(s)) m_state = std::move(s);
    } catch (const std::exception&) {
        m_state.reset(); // only a help: the writer touches its pages itself
    }
#else
    (void)block;
    (void)bytes;
    (void)window;
    (void)reached;
#endif
}

void Prefetch::reachPart(const char* upTo)
{
    State& s = *m_state;
    const std::size_t last = std::min(static_cast<std::size_t>(upTo - 1 - s.base) / kPart, s.parts - 1);
    for (std::size_t i = static_cast<std::size_t>(m_reached - s.base) / kPart; i <= last; ++i) {
        std::uint8_t expected = State::Free;
        if (s.part[i].compare_exchange_strong(expected, State::Writers, std::memory_order_acq_rel)) continue;
        // Being touched: wait for it (a few milliseconds at most), then the helper's writes come first.
        while (expected == State::Touching) {
            s.part[i].wait(State::Touching, std::memory_order_acquire);
            expected = s.part[i].load(std::memory_order_acquire);
        }
    }
    m_reached = s.base + (last + 1) * kPart;
    if (s.window != 0 && s.allowed.load(std::memory_order_relaxed) < s.parts) {
        s.allowed.store(std::min(last + 1 + s.window, s.parts), std::memory_order_release);
        Helper::instance()->poke();
    }
}

void Prefetch::stop() noexcept
{
    if (!m_state) return;
    State& s = *m_state;
    Helper::instance()->remove(m_state);
    for (std::size_t i = 0; i < s.parts; ++i) {
        std::uint8_t expected = State::Free;
        if (s.part[i].compare_exchange_strong(expected, State::Writers, std::memory_order_acq_rel)) continue;
        while (expected == State::Touching) {
            s.part[i].wait(State::Touching, std::memory_order_acquire);
            expected = s.part[i].load(std::memory_order_acquire);
        }
    }
    m_state.reset();
    m_reached = nullptr;
}

std::size_t prefetchedBytes() noexcept
{
    return g_prefetched.load(std::memory_order_relaxed);
}

void* take(std::size_t bytes, std::size_t alignment, LastPage last)
{
#ifdef ZAMO_HAVE_MMAP
    if (bytes >= kMappedFrom) {
        // Mapped one huge page (or the alignment asked for) larger than needed, then trimmed to a
        // start on its edge: the kernel only puts huge pages where a whole aligned 2 MiB lies
        // inside the mapping.
        const std::size_t align = std::max(kHugePage, alignment);
        const std::size_t size = roundUp(bytes, kHugePage);
        void* mapped = mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto first = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t start = roundUp(first, align);
        if (start > first) munmap(mapped, start - first);
        if (const std::size_t tail = first + size + align - (start + size); tail > 0)
            munmap(reinterpret_cast<void*>(start + size), tail);
#ifdef MADV_HUGEPAGE
        // A huge page is resident whole from its first touch: a block kept for long leaves its
        // part-filled last one to small pages (up to 2 MiB that nothing would ever write).
        const std::size_t whole = last == LastPage::AsWritten ? bytes / kHugePage * kHugePage : size;
        if (whole > 0)
            madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE); // only advice: ignored where not offered
#ifdef MADV_NOHUGEPAGE
        if (size > whole) madvise(reinterpret_cast<void*>(start + whole), size - whole, MADV_NOHUGEPAGE);
#endif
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

void giveBackFrom(void* block, std::size_t bytes, const void* from) noexcept
{
#ifdef ZAMO_HAVE_MMAP
    if (!block || bytes < kMappedFrom) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = roundUp(reinterpret_cast<std::uintptr_t>(from), page);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(block) + roundUp(bytes, kHugePage);
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
    (void)from;
#endif
}

} // namespace zam::largeblock
