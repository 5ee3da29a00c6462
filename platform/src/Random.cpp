#include "zamplatform/Random.h"

#include "zamplatform/Clock.h"

namespace zam {

namespace {
std::shared_ptr<RandomSource>& current()
{
    static std::shared_ptr<RandomSource> s = std::make_shared<LcgRandom>();
    return s;
}
} // namespace

double LcgRandom::next()
{
    m_state = (m_state * 1140671485u + 12820163u) & 0xFFFFFFu;
    return static_cast<double>(m_state) / 16777216.0;
}

void LcgRandom::reseed(std::uint32_t seed)
{
    m_state = (seed ^ (seed >> 8)) & 0xFFFFFFu;
}

std::shared_ptr<RandomSource> randomSource() { return current(); }

void setRandomSource(std::shared_ptr<RandomSource> source)
{
    current() = source ? std::move(source) : std::make_shared<LcgRandom>();
}

void randomize()
{
    const DateTime now = DateTime::now();
    current()->reseed(static_cast<std::uint32_t>(now.linearSeconds() * 1000 + now.secondsOfDay()));
}

double rnd() { return current()->next(); }

} // namespace zam
