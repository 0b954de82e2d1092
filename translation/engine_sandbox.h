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
    // QTWEBENGINE_CHROMIUM_FLAGS, when it is set (even to nothing): the
    // engine then takes its switches from it and none from the command line.
    std::optional<QString> engineFlags;
    // The program's command line; the engine reads what follows
    // --webEngineArgs there.
    QStringList arguments;
};

// The switches the engine itself will be given, in the order it reads them.
QStringList EngineSwitches(const EngineStartFacts &facts);

// Why the engine would end the program if it started now, or nothing: as
// root, the engine runs only with the sandbox switched off, and ends the
// whole program instead of failing. Only the user may switch it off, and only
// a switch the engine will really get counts.
std::optional<QString> EngineStartRefusal(const EngineStartFacts &facts);

} // namespace vardelle
