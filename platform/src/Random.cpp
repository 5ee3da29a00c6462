/*
 * Hands out random numbers from one process-wide source that can be replaced. A ThreadRandom alive
 * on the calling thread takes precedence over it in rnd() and rndState(). randomize() reseeds the
 * shared source only.
 */
#include "zamplatform/Random.h"

#include "zamplatform/Clock.h"

namespace zam {

namespace {
thread_local ThreadRandom* tl_threadRandom = nullptr;

std::shared_ptr<RandomSource>& current()
{
    static std::shared_ptr<RandomSource> s = std::make_shared<LcgRandom>();
    return s;
}
} // namespace

double LcgRandom::next()
{
    std::uint32_t state = m_state.load(std::memory_order_relaxed);
    std::uint32_t next = 0;
    do {
        // A failed exchange reloads state, so the step is redone from the newer value and no two
        // threads take the same step.
        next = step(state);
    } while (!m_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return value(next);
}

void LcgRandom::reseed(std::uint32_t seed)
{
    // Folds the top byte in before keeping 24 bits: 0x01000000 gives 0x010000, not 0.
    m_state.store((seed ^ (seed >> 8)) & 0xFFFFFFu, std::memory_order_relaxed);
}

std::shared_ptr<RandomSource> randomSource()
{
    return current();
}

void setRandomSource(std::shared_ptr<RandomSource> source)
{
    current() = source ? std::move(source) : std::make_shared<LcgRandom>();
}

void randomize()
{
    const DateTime now = DateTime::now();
    current()->reseed(static_cast<std::uint32_t>(now.linearSeconds() * 1000 + now.secondsOfDay()));
}

double rnd()
{
    return tl_threadRandom ? tl_threadRandom->next() : current()->next();
}

std::optional<std::uint32_t> rndState()
{
    if (tl_threadRandom) return tl_threadRandom->state();
    if (const auto* lcg = dynamic_cast<const LcgRandom*>(current().get())) return lcg->state();
    return std::nullopt;
}

ThreadRandom::ThreadRandom(std::uint32_t state) : m_state(state & 0xFFFFFF), m_enclosing(tl_threadRandom)
{
    // Scopes nest like a stack, so they must end in reverse order, on the thread that made them.
    tl_threadRandom = this;
}

ThreadRandom::~ThreadRandom()
{
    tl_threadRandom = m_enclosing;
}

} // namespace zam
