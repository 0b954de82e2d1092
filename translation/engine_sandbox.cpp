#include "engine_sandbox.h"

namespace vardelle {

namespace {

const QString NoSandbox = QStringLiteral("--no-sandbox");

bool SandboxSwitchedOff(const EngineStartFacts &facts)
{
    return facts.sandboxSwitchSet || facts.engineFlags.split(u' ', Qt::SkipEmptyParts).contains(NoSandbox)
        || facts.arguments.contains(NoSandbox);
}

} // namespace

std::optional<QString> EngineStartRefusal(const EngineStartFacts &facts)
{
    if (!facts.superUser || SandboxSwitchedOff(facts))
        return std::nullopt;
    return QStringLiteral(
        "it does not run as root with its sandbox on; start the program as an ordinary user");
}

} // namespace vardelle
