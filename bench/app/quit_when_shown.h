#pragma once

class QWidget;

namespace vardelle::bench {

// Ends the event loop once `window` has painted itself for the first time,
// that is once the user would see it.
void QuitWhenShown(QWidget &window);

} // namespace vardelle::bench
