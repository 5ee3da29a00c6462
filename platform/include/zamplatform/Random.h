#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace zam {

// The library's one random-number generator: values in [0, 1). A seam like the clock: installed
// before any worker thread starts and not replaced afterwards. Its draws may come from several
// threads at once (two models predicting on two threads), so a source must be safe for that; the
// default one is. Tests reseed it with a fixed number or install their own source.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    virtual void reseed(std::uint32_t seed) = 0;
};

// A 24-bit linear congruential generator: cheap, and the same sequence for the same seed everywhere.
// Its state is atomic: draws from several threads interleave but never tear or repeat a state.
class LcgRandom : public RandomSource {
public:
    explicit LcgRandom(std::uint32_t seed = 0x50000) : m_state(seed & 0xFFFFFF) {}
    double next() override;
    void reseed(std::uint32_t seed) override;

    // The generator's state, for work that draws on several threads what one thread would have
    // drawn in turn (see ThreadRandom): read before the work, set to where one thread would have
    // left it after.
    std::uint32_t state() const { return m_state.load(std::memory_order_relaxed); }
    void setState(std::uint32_t state) { m_state.store(state & 0xFFFFFF, std::memory_order_relaxed); }

    // One step of the sequence, and the value in [0, 1) a state stands for.
    static constexpr std::uint32_t step(std::uint32_t state) { return (state * 1140671485u + 12820163u) & 0xFFFFFFu; }
    static constexpr double value(std::uint32_t state) { return static_cast<double>(state) / 16777216.0; }

private:
    std::atomic<std::uint32_t> m_state;
};

// While one lives, rnd() on its thread draws from a sequence of its own that starts at the given
// state of LcgRandom, instead of from the library's generator: a stretch of work done on a worker
// thread then draws exactly the numbers it would have drawn had it run in its turn on one thread.
// The library's generator is not touched; an enclosing one on the same thread is back in use when
// this one ends.
class ThreadRandom {
public:
    explicit ThreadRandom(std::uint32_t state);
    ~ThreadRandom();
    ThreadRandom(const ThreadRandom&) = delete;
    ThreadRandom& operator=(const ThreadRandom&) = delete;
    // Where the sequence stands: the state the next draw steps from.
    std::uint32_t state() const { return m_state; }
    double next()
    {
        m_state = LcgRandom::step(m_state);
        return LcgRandom::value(m_state);
    }

private:
    std::uint32_t m_state;
    ThreadRandom* m_enclosing;
};

std::shared_ptr<RandomSource> randomSource();
void setRandomSource(std::shared_ptr<RandomSource> source);
// Reseeds the generator in use from the clock.
void randomize();
double rnd();
// The state the next rnd() on this thread steps from, where it draws from the library's sequence
// (a ThreadRandom of this thread, or an LcgRandom installed): work may look at the draws ahead.
// Nothing for any other source.
std::optional<std::uint32_t> rndState();

} // namespace zam
