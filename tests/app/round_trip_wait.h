#pragma once

#include "app_test_support.h"
#include "built_engine.h"

#include <QObject>
#include <QTimer>

namespace vardelle::test {

// How long a round trip of the window may take: two 2000 ms ticks and the
// engine's start.
constexpr int RoundTripTimeout = 30000;

// Whether a round trip runs in `form`: one of its two timers is on.
inline bool RoundTripRunning(const QObject &form)
{
    return FindControl<QTimer>(form, "Timer1")->isActive() || FindControl<QTimer>(form, "Timer2")->isActive();
}

} // namespace vardelle::test
