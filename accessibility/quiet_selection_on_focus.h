#pragma once

#include "reader_event_filter.h"

#include <optional>

class QEvent;
class QObject;

namespace vardelle {

// Keeps from screen readers the selection changes that a one-line field makes
// only because the focus comes or goes. Qt selects a field's text as Tab comes
// into it and clears the selection as the focus leaves, and tells readers of
// each change before it tells them that the focus moved: a reader takes that
// for news of the field it is still on, reads the text a second time as the
// focus comes in and says "unselected" as it leaves. The news of the focus
// itself reads the field with its selection, and says all there is to say.
//
// While it lives, the field that `event` to `receiver` moves the focus of (if
// it is a focus event to one) is kept quiet; the application holds one around
// the delivery of every event (Application::notify).
class QuietSelectionOnFocus {
public:
    QuietSelectionOnFocus(const QObject *receiver, const QEvent &event);

private:
    std::optional<QuietSelection> m_quiet; // none for any other event
};

} // namespace vardelle
