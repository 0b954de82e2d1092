#include "random_source.h"

#include "system_clock.h"

namespace vardelle {

SeedClock SeedClock::system()
{
    return {HighResolutionCount, MillisecondTicks};
}

ClockSeededRandom::ClockSeededRandom(SeedClock clock) : m_clock(std::move(clock)) { }

void ClockSeededRandom::seed(std::uint32_t value)
{
    // SplitMix64 hashes its counter on every draw, so seeding is a plain store
    // and seeds one apart still give unrelated draws.
    m_state = value;
}

void ClockSeededRandom::reseed()
{
    const std::optional<std::uint32_t> nanoseconds = m_clock.nanoseconds();
    seed(nanoseconds ? *nanoseconds : m_clock.milliseconds());
}

std::uint64_t ClockSeededRandom::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15U);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31);
}

std::uint32_t ClockSeededRandom::below(std::uint32_t n)
{
    if (n == 0)
        return 0;
    // Lemire's multiply-and-reject: uniform, and a division only on the rare
    // draws that land in the biased band.
    auto draw = [this] { return static_cast<std::uint32_t>(next() >> 32); };
    std::uint64_t product = std::uint64_t {draw()} * n;
    auto low = static_cast<std::uint32_t>(product);
    if (low < n) {
        const std::uint32_t threshold = (0U - n) % n;
        while (low < threshold) {
            product = std::uint64_t {draw()} * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

RandomSource &ProcessRandom()
{
    static ClockSeededRandom random;
    return random;
}

} // namespace vardelle
