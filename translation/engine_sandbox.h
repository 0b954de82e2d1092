#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vardelle {

// What decides whether the browser engine will start: who runs the program,
// and how the user has set up the engine's sandbox from outside.
struct EngineStartFacts {
    bool superUser = false;
    // Whether QTWEBENGINE_DISABLE_SANDBOX is set, whatever its value.
    bool sandboxSwitchSet = false;
    // QTWEBENGINE_CHROMIUM_FLAGS, which the engine reads as switches.
    QString engineFlags;
    // The program's command line, which the engine reads as well.
    QStringList arguments;
};

// Why the engine would end the program if it started now, or nothing: as
// root, the engine runs only with the sandbox switched off, and ends the
// whole program instead of failing. Only the user may switch it off.
std::optional<QString> EngineStartRefusal(const EngineStartFacts &facts);

} // namespace vardelle
