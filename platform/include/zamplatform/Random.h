#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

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

private:
    std::atomic<std::uint32_t> m_state;
};

std::shared_ptr<RandomSource> randomSource();
void setRandomSource(std::shared_ptr<RandomSource> source);
// Reseeds the generator in use from the clock.
void randomize();
double rnd();

} // namespace zam
