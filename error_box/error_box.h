#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace vardelle {

// What the error box says for a failure: the message of the innermost nested
// failure (or the failure's own when that one is empty), with a full stop added
// unless the text is empty or its last character's code is at most that of
// '.' (so "Stop!" and "(a)" stay as they are, but "Why?" gets one). Running out
// of memory says "Out of memory".
QString ErrorBoxText(std::exception_ptr failure);

// Shows a failure to the user: the application title as caption, ErrorBoxText
// as plain text, a stop icon and one OK button, modal to the whole
// application. One box at a time: a failure reported while a box is open
// waits until it closes, and one that is on screen or waiting already is not
// shown again. Safe to call from anywhere on the user-interface thread, also
// for failures that arrive outside an event handler; never throws.
void ReportFailure(std::exception_ptr failure) noexcept;

// Runs an event handler and shows what escapes it in the error box, there and
// then. The toolkit's own frames are built without unwinding clean-ups, so a
// failure must not pass through them on its way to the application object.
template<typename Handler> void RunHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportFailure(std::current_exception());
    }
}

// Where reported failures go instead of the box (tests record them); receives
// the box's caption and text, one failure at a time as the box would. An
// empty reporter restores the box. Returns the reporter it replaces.
using FailureReporter = std::function<void(const QString &caption, const QString &text)>;
FailureReporter SetFailureReporter(FailureReporter reporter);

} // namespace vardelle
