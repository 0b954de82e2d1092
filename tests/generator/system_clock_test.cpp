#include "system_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vardelle {
namespace {

// Reads `clock` until it shows a value other than its first, for at most two
// seconds of wall time; the first value and the one that differs.
template<typename Clock> std::pair<std::uint32_t, std::uint32_t> TwoDifferentReadings(Clock clock)
{
    const std::uint32_t first = clock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::uint32_t later = first;
    while (later == first && std::chrono::steady_clock::now() < deadline)
        later = clock();
    return {first, later};
}

// The seeds of one batch differ only because this counter moves on between
// the reviews, so it must be readable and move faster than the tick count.
TEST(SystemClock, TheHighResolutionCountIsReadableAndMovesOn)
{
    ASSERT_TRUE(HighResolutionCount().has_value());
    const auto [first, later] = TwoDifferentReadings([] { return HighResolutionCount().value_or(0); });
    EXPECT_NE(first, later);
}

TEST(SystemClock, MillisecondTicksGoOnInMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto [first, later] = TwoDifferentReadings(MillisecondTicks);
    const auto waited
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_NE(first, later);
    // Ticks advance forwards (modulo 2^32) by about the time that passed.
    const std::uint32_t advance = later - first;
    EXPECT_LE(advance, static_cast<std::uint32_t>(waited.count()) + 20);
}

} // namespace
} // namespace vardelle
