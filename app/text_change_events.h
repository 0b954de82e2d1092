#pragma once

#include <QtGlobal>

class QAccessibleEvent;

namespace vardelle {

// A text control tells a screen reader of every change with the very text it
// inserts or removes. A batch's slice carries megabytes, and emptying a box
// of a million reviews tells of as many characters removed: no reader speaks
// that much, and every event behind such a message waits for it, the focus's
// included. A change of more than LongestTextChangeSent characters is
// therefore not sent; the reader hears what a command did from its news, and
// reads a box afresh when the user comes to it.
inline constexpr qsizetype LongestTextChangeSent = 8192;

// From now on, for the rest of the program. Call once the application exists.
void LeaveLongTextChangesUnsent();

// Whether `event` tells of a change too long to send.
bool IsLongTextChange(const QAccessibleEvent &event);

} // namespace vardelle
