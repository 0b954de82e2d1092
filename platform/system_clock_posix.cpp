/*
 * Both functions read a monotonic clock and keep the low 32 bits, so a later count can be smaller.
 */
#include "system_clock.h"

#include <chrono>
#include <ctime>

namespace vardelle {

std::optional<std::uint32_t> HighResolutionCount()
{
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return std::nullopt;
    const auto sinceBoot
        = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U + static_cast<std::uint64_t>(now.tv_nsec);
    // Wraps about every 4.29 s: at 5 s, 5,000,000,000 becomes 705,032,704.
    return static_cast<std::uint32_t>(sinceBoot);
}

std::uint32_t MillisecondTicks()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace vardelle
