// The clock on Windows: the high-resolution counter is the performance
// counter, in its own units, and the tick count is GetTickCount's.
#include "random_source.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace vardelle {
namespace {

// Both readings move on with time: the tick count in milliseconds (give or
// take the tick's granularity, up to 16 ms), the counter in periods of its
// frequency (its low 32 bits, so differences are taken unsigned).
TEST(SeedClockWindowsTest, SystemClockMovesOnInItsUnits)
{
    using namespace std::chrono;
    const SeedClock clock = SeedClock::system();
    constexpr milliseconds pause {40};
    constexpr std::uint32_t tickGranularity = 16;
    LARGE_INTEGER frequency {};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const auto counts = [&](auto span) {
        return static_cast<double>(frequency.QuadPart) * duration_cast<duration<double>>(span).count();
    };

    const auto before = steady_clock::now();
    const std::uint32_t firstTick = clock.milliseconds();
    const std::optional<std::uint32_t> firstCount = clock.nanoseconds();
    std::this_thread::sleep_for(pause);
    const std::uint32_t laterTick = clock.milliseconds();
    const std::optional<std::uint32_t> laterCount = clock.nanoseconds();
    const auto elapsed = steady_clock::now() - before;

    ASSERT_TRUE(firstCount.has_value());
    ASSERT_TRUE(laterCount.has_value());
    EXPECT_GE(laterTick - firstTick, std::uint32_t(pause.count()) - tickGranularity);
    EXPECT_LE(laterTick - firstTick, duration_cast<milliseconds>(elapsed).count() + tickGranularity);
    if (counts(elapsed) >= 4e9)
        GTEST_SKIP() << "the 32-bit counter may have wrapped during so long a pause";
    EXPECT_GE(*laterCount - *firstCount, counts(pause));
    EXPECT_LE(*laterCount - *firstCount, counts(elapsed) + 1);
}

} // namespace
} // namespace vardelle
