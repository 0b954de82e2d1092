#pragma once

#include <cstdint>
#include <optional>

namespace vardelle {

// The low 32 bits of the system's fastest counter (nanoseconds of the
// monotonic clock on POSIX, the performance counter on Windows), or nothing
// where it cannot be read.
std::optional<std::uint32_t> HighResolutionCount();

// Milliseconds of a clock that never goes back, wrapping at 32 bits.
std::uint32_t MillisecondTicks();

} // namespace vardelle
