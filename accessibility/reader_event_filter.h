#pragma once

#include <QtGlobal>

class QAccessibleEvent;
class QObject;

namespace vardelle {

// Every event the window sends screen readers passes here first, which keeps
// back what would only stall or mislead them:
// - A text change longer than LongestTextChangeSent characters. A control
//   tells readers of each change with the very text it inserts or removes: a
//   batch's slice carries megabytes, and emptying a box of a million reviews
//   tells of as many characters removed. No reader speaks that much, and
//   every event behind such a message waits for it, the focus's included.
//   The reader hears what a command did from its news, and reads a box
//   afresh when the user comes to it.
// - The selection changes of a field while a QuietSelection names it.
inline constexpr qsizetype LongestTextChangeSent = 8192;

// From now on, for the rest of the program. Call once the application exists.
void FilterReaderEvents();

// Whether `event` tells of a change too long to send.
bool IsLongTextChange(const QAccessibleEvent &event);

// While it lives, no selection change of `field` reaches a reader.
class QuietSelection {
public:
    explicit QuietSelection(const QObject &field);
    ~QuietSelection();
    QuietSelection(const QuietSelection &) = delete;
    QuietSelection &operator=(const QuietSelection &) = delete;

private:
    const QObject *m_earlier = nullptr; // the field quiet before, if any
};

} // namespace vardelle
