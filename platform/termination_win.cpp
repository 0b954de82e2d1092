#include "termination.h"

namespace vardelle {

// Nothing to hold on Windows. A program with a window is asked to end through
// messages to that window (WM_QUERYENDSESSION, WM_ENDSESSION, WM_CLOSE), which
// its thread takes only after a save on that thread has returned; the console
// handler of Ctrl+C has no console to come from in a program with a window;
// and TerminateProcess cannot be held by anyone. Any thread may make one.
TerminationDeferred::TerminationDeferred() = default;
TerminationDeferred::~TerminationDeferred() = default;

} // namespace vardelle
