#pragma once

#include <functional>

class QWidget;

namespace vardelle::bench {

// Milliseconds of the monotonic clock, the same in every process of the
// machine: what the probes print and the benchmark subtracts.
long long MonotonicMilliseconds();

// The peak resident memory of this process, in kB; -1 where it cannot be read.
long PeakMemoryKb();

// Runs `shown` once `window` has painted itself for the first time, that is
// once the user would see it.
void WhenShown(QWidget &window, std::function<void()> shown);

// What a yardstick window does once it has painted itself for the first time:
// prints the moment as both its shown and its whole times, no processor time
// of its own, and its peak memory, as the probes' line has them; then ends
// the event loop.
void ReportShownAndQuit(QWidget &window);

} // namespace vardelle::bench
