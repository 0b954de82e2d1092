#pragma once

#include <cstdint>

namespace vardelle::test {

// Expects the system's two clocks to keep the same pace: the counter
// (HighResolutionCount, `countsPerMillisecond` counts a millisecond) moves on
// by as many counts as the tick (MillisecondTicks, which moves in steps of up
// to `granularity` ms) moves on milliseconds, within one step. Waits, busily
// and consulting no other clock, until the tick has moved on by `span` ms.
void ExpectClocksKeepPace(double countsPerMillisecond, std::uint32_t granularity, std::uint32_t span);

} // namespace vardelle::test
