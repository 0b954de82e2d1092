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

// Ends the event loop once `window` has painted itself for the first time.
void QuitWhenShown(QWidget &window);

} // namespace vardelle::bench
