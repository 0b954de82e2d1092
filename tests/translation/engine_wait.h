#pragma once

#include "browser.h"

#include <functional>
#include <optional>

namespace vardelle::test {

// Runs the event loop until `done` holds; false when it did not in time.
// (QTest::qWaitFor hands the loop whole seconds while the engine keeps it
// busy, which makes each wait far longer than what it waits for.)
bool WaitFor(const std::function<bool()> &done, int timeoutMs);

// Waits for the browser to report a complete page.
bool WaitUntilLoaded(const Browser &browser, int timeoutMs = 20000);

// Runs one step and waits for its outcome; nothing when none came in time.
std::optional<StepOutcome> Await(
    const std::function<void(Browser::StepCallback)> &step, int timeoutMs = 10000);

// "text:<text>", "failed:<message>", "empty" or "null", for comparing outcomes.
QString Describe(const std::optional<StepOutcome> &outcome);

} // namespace vardelle::test
