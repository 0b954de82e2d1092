#include "engine_sandbox.h"

#include <utility>

namespace vardelle {

namespace {

const QString NoSandbox = QStringLiteral("no-sandbox");
const QString EngineArgumentsMark = QStringLiteral("--webEngineArgs");

// QTWEBENGINE_CHROMIUM_FLAGS split as the engine itself splits it: words
// end at a space outside quotes only (a tab is part of a word); every double
// quote is dropped and turns quoting on or off, so that a closing quote does
// not end the word and a quote inside a word starts quoting there; a word
// still quoted at the end is kept. Two quotes with nothing between make an
// empty word when a space follows them.
QStringList SplitEngineFlags(const QString &flags)
{
    enum class State { Between, Quoted, Unquoted };
    State state = State::Between;
    QStringList switches;
    QString word;
    for (const QChar c : flags) {
        switch (state) {
        case State::Between:
            if (c == u'"') {
                state = State::Quoted;
            } else if (c != u' ') {
                word += c;
                state = State::Unquoted;
            }
            break;
        case State::Quoted:
            if (c == u'"')
                state = State::Unquoted;
            else
                word += c;
            break;
        case State::Unquoted:
            if (c == u'"') {
                state = State::Quoted;
            } else if (c == u' ') {
                switches.append(std::exchange(word, {}));
                state = State::Between;
            } else {
                word += c;
            }
            break;
        }
    }
    if (!word.isEmpty())
        switches.append(word);
    return switches;
}

// A switch is "--name" or "-name", with "=value" allowed after the name; a
// bare "--" ends the switches.
bool NamesNoSandbox(const QStringList &switches)
{
    for (const QString &word : switches) {
        if (word == QLatin1String("--"))
            return false;
        const qsizetype dashes = word.startsWith(QLatin1String("--")) ? 2 : word.startsWith(u'-') ? 1 : 0;
        if (dashes == 0)
            continue;
        const QStringView name = QStringView(word).mid(dashes).split(u'=').constFirst();
        if (name == NoSandbox)
            return true;
    }
    return false;
}

} // namespace

QStringList EngineSwitches(const EngineStartFacts &facts)
{
    if (facts.engineFlags)
        return SplitEngineFlags(*facts.engineFlags);
    const qsizetype mark = facts.arguments.indexOf(EngineArgumentsMark);
    return mark < 0 ? QStringList() : facts.arguments.mid(mark + 1);
}

std::optional<QString> EngineStartRefusal(const EngineStartFacts &facts)
{
    if (!facts.superUser || facts.sandboxSwitchSet || NamesNoSandbox(EngineSwitches(facts)))
        return std::nullopt;
    return QStringLiteral(
        "it does not run as root with its sandbox on; start the program as an ordinary user");
}

} // namespace vardelle
