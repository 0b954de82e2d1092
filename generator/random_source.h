#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vardelle {

// The pseudo-random generator that every review draws from: a 32-bit seed,
// uniform draws below a bound, and re-seeding from a fast clock.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform integer in [0, n); 0 when n is 0.
    virtual std::uint32_t below(std::uint32_t n) = 0;
    // Sets the seed from the clock.
    virtual void reseed() = 0;
};

// Where a re-seed takes its seed from: the low 32 bits of a nanosecond
// counter, or the millisecond tick where that counter cannot be read.
struct SeedClock {
    std::function<std::optional<std::uint32_t>()> nanoseconds;
    std::function<std::uint32_t()> milliseconds;

    static SeedClock system();
};

// The generator used by the program: seeds one apart give unrelated draws,
// and a re-seed costs little more than the clock read.
class ClockSeededRandom final : public RandomSource {
public:
    explicit ClockSeededRandom(SeedClock clock = SeedClock::system());

    std::uint32_t below(std::uint32_t n) override;
    void reseed() override;
    void seed(std::uint32_t value);

private:
    std::uint64_t next();

    SeedClock m_clock;
    std::uint64_t m_state = 0;
};

// The one process-wide generator.
RandomSource &ProcessRandom();

} // namespace vardelle
