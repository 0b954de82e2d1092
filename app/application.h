#pragma once

#include "font_configuration.h"

#include <QApplication>

namespace vardelle {

// Gives the application object the program's name (the caption of every error
// box), version and desktop entry.
void NameProgram();

// The application object: whatever escapes an event handler is caught here,
// once, and shown in the error box; the program then waits for the next event.
// The window's handlers report their own failures (RunHandler) before they
// reach this point; this is the net for every other one. What the process
// does for screen readers is set up here too, once, before any widget exists.
// The system's font configuration is read meanwhile, while the application
// connects to the display; it has been read once the application exists.
class Application final : private FontConfigurationReading, public QApplication {
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vardelle
