/*
 * Takes both counts from system counters, each independent of the other.
 */
#include "system_clock.h"

#include <windows.h>

namespace vardelle {

std::optional<std::uint32_t> HighResolutionCount()
{
    LARGE_INTEGER count {};
    if (!QueryPerformanceCounter(&count))
        return std::nullopt;
    return static_cast<std::uint32_t>(count.QuadPart);
}

std::uint32_t MillisecondTicks()
{
    // Already 32 bits wide; starts again from zero after about 49.7 days.
    return GetTickCount();
}

} // namespace vardelle
