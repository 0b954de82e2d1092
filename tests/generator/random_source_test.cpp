#include "random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vardelle {
namespace {

constexpr std::uint32_t Max32 = std::numeric_limits<std::uint32_t>::max();

std::vector<std::uint32_t> Draws(RandomSource &random, int count)
{
    // Bounds of very different sizes, so that every part of a draw is used.
    constexpr std::array<std::uint32_t, 5> bounds {Max32, 1000, 3, (1U << 31) + 1, 7};
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random.below(bounds[static_cast<std::size_t>(i) % bounds.size()]));
    return draws;
}

std::vector<std::uint32_t> DrawsFromSeed(std::uint32_t seed, int count)
{
    ClockSeededRandom random;
    random.seed(seed);
    return Draws(random, count);
}

// A clock to inject: what the nanosecond counter answers (nothing when its
// read fails), what the tick count answers, and how often each is read.
struct FakeClock {
    std::optional<std::uint32_t> nanoseconds;
    std::uint32_t milliseconds = 0;
    int nanosecondReads = 0;
    int millisecondReads = 0;

    SeedClock seedClock()
    {
        return {[this] {
                    ++nanosecondReads;
                    return nanoseconds;
                },
            [this] {
                ++millisecondReads;
                return milliseconds;
            }};
    }
};

TEST(ClockSeededRandomTest, BelowZeroIsZero)
{
    ClockSeededRandom random;
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
        random.seed(seed);
        EXPECT_EQ(random.below(0), 0U);
    }
}

class BelowBoundTest : public ::testing::TestWithParam<std::uint32_t> { };

TEST_P(BelowBoundTest, StaysBelowTheBound)
{
    const std::uint32_t bound = GetParam();
    ClockSeededRandom random;
    random.seed(12345);
    std::uint32_t largest = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t draw = random.below(bound);
        ASSERT_LT(draw, bound);
        largest = std::max(largest, draw);
    }
    // The top of the range is reached too (for the small bounds, exactly).
    if (bound <= 1000)
        EXPECT_EQ(largest, bound - 1);
    else
        EXPECT_GT(largest, bound / 10 * 9);
}

INSTANTIATE_TEST_SUITE_P(Bounds, BelowBoundTest,
    ::testing::Values(1U, 2U, 3U, 7U, 1000U, 1U << 31, (1U << 31) + 1, 3U << 30, Max32));

TEST(ClockSeededRandomTest, SameSeedSameSequence)
{
    EXPECT_EQ(DrawsFromSeed(0xC0FFEE, 1000), DrawsFromSeed(0xC0FFEE, 1000));
    EXPECT_NE(DrawsFromSeed(0xC0FFEE, 1000), DrawsFromSeed(0xC0FFEF, 1000));
}

TEST(ClockSeededRandomTest, SeedsOneApartGiveUnrelatedFirstDraws)
{
    // The clock moves on by small steps, so neighbouring seeds must not give
    // neighbouring or equal draws.
    constexpr std::uint32_t seeds = 20000;
    int sameParity = 0;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const std::uint32_t first = DrawsFromSeed(seed, 1)[0];
        const std::uint32_t next = DrawsFromSeed(seed + 1, 1)[0];
        ASSERT_NE(first, next) << "seeds " << seed << " and " << seed + 1;
        sameParity += (first % 2) == (next % 2) ? 1 : 0;
    }
    EXPECT_GT(sameParity / double(seeds), 0.47);
    EXPECT_LT(sameParity / double(seeds), 0.53);
}

TEST(ClockSeededRandomTest, ReseedTakesTheNanosecondCounter)
{
    FakeClock clock {0xDEADBEEF};
    ClockSeededRandom random(clock.seedClock());
    random.reseed();
    EXPECT_EQ(Draws(random, 50), DrawsFromSeed(0xDEADBEEF, 50));
    EXPECT_EQ(clock.nanosecondReads, 1);
    EXPECT_EQ(clock.millisecondReads, 0);

    // Every re-seed reads the counter afresh.
    clock.nanoseconds = 7;
    random.reseed();
    EXPECT_EQ(Draws(random, 50), DrawsFromSeed(7, 50));
}

TEST(ClockSeededRandomTest, ReseedFallsBackToTheTickCount)
{
    FakeClock clock {std::nullopt, 4242};
    ClockSeededRandom random(clock.seedClock());
    random.reseed();
    EXPECT_EQ(Draws(random, 50), DrawsFromSeed(4242, 50));
    EXPECT_EQ(clock.nanosecondReads, 1);
    EXPECT_EQ(clock.millisecondReads, 1);
}

TEST(ClockSeededRandomTest, BelowThreeIsUniform)
{
    ClockSeededRandom random;
    random.seed(20240601);
    constexpr int count = 300000;
    std::array<int, 3> seen {};
    for (int i = 0; i < count; ++i)
        ++seen.at(random.below(3));
    for (const int times : seen) {
        EXPECT_GT(times / double(count), 0.325);
        EXPECT_LT(times / double(count), 0.342);
    }
}

TEST(ClockSeededRandomTest, NoModuloBiasForALargeBound)
{
    // With a plain remainder of a 32-bit draw, values below 2^30 would come
    // twice as often as the rest for this bound: half the draws, not a third.
    constexpr std::uint32_t bound = 3U << 30;
    ClockSeededRandom random;
    random.seed(99);
    constexpr int count = 200000;
    int low = 0;
    for (int i = 0; i < count; ++i)
        low += random.below(bound) < (1U << 30) ? 1 : 0;
    EXPECT_GT(low / double(count), 0.32);
    EXPECT_LT(low / double(count), 0.347);
}

// The program's one generator takes its seeds from the system clock: re-seeds
// a moment apart start different draws. (How a re-seed uses the clock is shown
// above with injected clocks.)
TEST(ProcessRandomTest, OneGeneratorSeededFromTheSystemClock)
{
    RandomSource &random = ProcessRandom();
    EXPECT_EQ(&random, &ProcessRandom());
    random.reseed();
    const std::vector<std::uint32_t> first = Draws(random, 8);
    // Until the counter has moved on, however fine or coarse it is.
    const SeedClock clock = SeedClock::system();
    const std::optional<std::uint32_t> seeded = clock.nanoseconds();
    while (clock.nanoseconds() == seeded) { }
    random.reseed();
    EXPECT_NE(Draws(random, 8), first);
}

} // namespace
} // namespace vardelle
