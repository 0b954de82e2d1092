// The clock on POSIX: the high-resolution counter is the monotonic clock's
// nanoseconds.
#include "random_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace vardelle {
namespace {

// The system clock, against the steady clock read around it: both readings
// move on with time, the tick count in milliseconds and the counter in
// nanoseconds (its low 32 bits, so differences are taken unsigned).
TEST(SeedClockPosixTest, SystemClockMovesOnInItsUnits)
{
    using namespace std::chrono;
    const SeedClock clock = SeedClock::system();
    constexpr milliseconds pause {20};

    const auto before = steady_clock::now();
    const std::uint32_t firstTick = clock.milliseconds();
    const std::optional<std::uint32_t> firstCount = clock.nanoseconds();
    std::this_thread::sleep_for(pause);
    const std::uint32_t laterTick = clock.milliseconds();
    const std::optional<std::uint32_t> laterCount = clock.nanoseconds();
    const auto elapsed = steady_clock::now() - before;

    ASSERT_TRUE(firstCount.has_value());
    ASSERT_TRUE(laterCount.has_value());
    EXPECT_GE(laterTick - firstTick, std::uint32_t(pause.count()));
    EXPECT_LE(laterTick - firstTick, duration_cast<milliseconds>(elapsed).count() + 1);
    if (elapsed >= seconds(4))
        GTEST_SKIP() << "the 32-bit nanosecond counter may have wrapped during so long a pause";
    EXPECT_GE(*laterCount - *firstCount, std::uint32_t(duration_cast<nanoseconds>(pause).count()));
    EXPECT_LE(*laterCount - *firstCount, duration_cast<nanoseconds>(elapsed).count());
}

} // namespace
} // namespace vardelle
