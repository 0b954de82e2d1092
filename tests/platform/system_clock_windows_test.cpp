// The clock on Windows: the high-resolution counter is the performance
// counter, in its own units, and the tick count is GetTickCount's, which
// moves in steps of up to 16 ms.
#include "clock_pace.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace vardelle {
namespace {

TEST(SystemClockWindowsTest, CounterCountsPerformanceUnitsAtTheTicksPace)
{
    LARGE_INTEGER frequency {};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    constexpr std::uint32_t tickGranularity = 16;
    test::ExpectClocksKeepPace(
        static_cast<double>(frequency.QuadPart) / 1000, tickGranularity, 2 * tickGranularity);
}

} // namespace
} // namespace vardelle
