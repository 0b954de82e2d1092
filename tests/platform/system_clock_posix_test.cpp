// The clock on POSIX: the high-resolution counter is the monotonic clock's
// nanoseconds, and the tick moves on a millisecond at a time.
#include "clock_pace.h"

#include <gtest/gtest.h>

namespace vardelle {
namespace {

TEST(SystemClockPosixTest, CounterCountsNanosecondsAtTheTicksPace)
{
    test::ExpectClocksKeepPace(1e6, 1, 5);
}

} // namespace
} // namespace vardelle
