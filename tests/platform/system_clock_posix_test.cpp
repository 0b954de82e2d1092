// The clock on POSIX: the high-resolution counter is the monotonic clock's
// nanoseconds.
#include "random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace vardelle {
namespace {

// One reading of both of the system's clocks, taken close together: the
// counter is read on both sides of the tick, and a reading whose two counter
// values lie more than a tenth of a millisecond apart (the thread was put
// aside in between) is taken again.
struct ClockReading {
    std::uint32_t tick = 0;
    std::uint32_t count = 0;
};

ClockReading ReadBoth(const SeedClock &clock)
{
    constexpr std::uint32_t closeEnough = 100'000; // ns
    for (;;) {
        const std::optional<std::uint32_t> before = clock.nanoseconds();
        const std::uint32_t tick = clock.milliseconds();
        const std::optional<std::uint32_t> after = clock.nanoseconds();
        if (!before || !after) {
            ADD_FAILURE() << "the nanosecond counter cannot be read";
            return {};
        }
        if (*after - *before <= closeEnough)
            return {tick, *before};
    }
}

// The system's counter works and moves on, and the tick count and the
// counter keep the same pace in their units: between two readings the ticks
// gone by are the counter's nanoseconds gone by, to within the tick's own
// millisecond. No other clock is consulted.
TEST(SeedClockPosixTest, SystemClockMovesOnInItsUnits)
{
    const SeedClock clock = SeedClock::system();
    const ClockReading first = ReadBoth(clock);
    ClockReading later = ReadBoth(clock);
    while (later.tick - first.tick < 5) {
        later = ReadBoth(clock);
        if (later.count - first.count > 1'000'000'000)
            FAIL() << "the tick count stood still for a second of the counter";
    }

    const std::uint32_t ticks = later.tick - first.tick;
    // The low 32 bits of the counter wrap every 4.29 s; the tick does not.
    if (ticks >= 4000)
        GTEST_SKIP() << "the thread was away so long that the counter may have wrapped";
    const double countedMilliseconds = (later.count - first.count) / 1e6;
    EXPECT_NEAR(countedMilliseconds, double(ticks), 1.2) << ticks << " ticks";
}

} // namespace
} // namespace vardelle
