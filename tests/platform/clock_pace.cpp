#include "clock_pace.h"

#include "system_clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace vardelle::test {

namespace {

// One reading of both clocks, taken close together: the counter is read on
// both sides of the tick, and a reading whose two counter values lie more
// than a tenth of a millisecond apart (the thread was put aside in between)
// is taken again.
struct ClockReading {
    std::uint32_t tick = 0;
    std::uint32_t count = 0;
};

// Nothing where the counter cannot be read.
std::optional<ClockReading> ReadBoth(double countsPerMillisecond)
{
    const double closeEnough = countsPerMillisecond / 10;
    for (;;) {
        const std::optional<std::uint32_t> before = HighResolutionCount();
        const std::uint32_t tick = MillisecondTicks();
        const std::optional<std::uint32_t> after = HighResolutionCount();
        if (!before || !after)
            return std::nullopt;
        if (*after - *before <= closeEnough)
            return ClockReading {tick, *before};
    }
}

} // namespace

void ExpectClocksKeepPace(double countsPerMillisecond, std::uint32_t granularity, std::uint32_t span)
{
    const std::optional<ClockReading> first = ReadBoth(countsPerMillisecond);
    std::optional<ClockReading> later = first;
    while (later && later->tick - first->tick < span) {
        later = ReadBoth(countsPerMillisecond);
        if (later && later->count - first->count > 1000 * countsPerMillisecond)
            FAIL() << "the tick count stood still for a second of the counter";
    }
    if (!later)
        FAIL() << "the high-resolution counter cannot be read";

    const std::uint32_t ticks = later->tick - first->tick;
    // Only the low 32 bits of the counter are given, and they wrap; the tick
    // does not so soon.
    if (ticks * countsPerMillisecond >= 4e9)
        GTEST_SKIP() << "the thread was away so long that the counter may have wrapped";
    const double countedMilliseconds = (later->count - first->count) / countsPerMillisecond;
    EXPECT_NEAR(countedMilliseconds, double(ticks), granularity + 0.2) << ticks << " ticks";
}

} // namespace vardelle::test
