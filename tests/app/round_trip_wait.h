#pragma once

#include "built_engine.h"
#include "tform1.h"

namespace vardelle::test {

// How long a round trip of the window may take: two 2000 ms ticks and the
// engine's start.
constexpr int RoundTripTimeout = 30000;

// Whether a round trip runs in `form`.
inline bool RoundTripRunning(const TForm1 &form)
{
    return form.roundTripRunning();
}

} // namespace vardelle::test
