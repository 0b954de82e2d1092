/*
 * Turns the raw command line into strings and drops from it the options the toolkit takes for
 * itself. The filter walks the list by index, asks at each place how many arguments a toolkit
 * option covers there, and skips that many; whatever covers none is kept in its order.
 */
#include "toolkit_options.h"

#include <QString>

#include <array>
#include <string_view>

namespace vardelle {

namespace {

// The options of QGuiApplication, QApplication and the X11 plugin: those
// followed by a value, those alone, and those that may carry their value
// after '='.
constexpr std::array<std::string_view, 16> OptionsWithValue {"platform", "platformpluginpath",
    "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon", "icon",
    "session", "style", "stylesheet", "display", "name", "visual"};
constexpr std::array<std::string_view, 7> OptionsAlone {
    "reverse", "testability", "widgetcount", "nograb", "dograb", "qdevel", "qdebug"};
constexpr std::array<std::string_view, 3> OptionsJoined {"style", "stylesheet", "qmljsdebugger"};

template<std::size_t Size> bool Names(const std::array<std::string_view, Size> &options, QStringView name)
{
    for (const std::string_view option : options) {
        if (name == QLatin1String(option.data(), static_cast<qsizetype>(option.size())))
            return true;
    }
    return false;
}

// How many arguments from `arguments[at]` on are one of the toolkit's
// options: 0 when it is none.
qsizetype ToolkitOptionLength(const QStringList &arguments, qsizetype at)
{
    const QString &argument = arguments.at(at);
    if (!argument.startsWith(QLatin1Char('-')))
        return 0;
    // One or two dashes go, so "-style" and "--style" are looked up alike; a lone "-" leaves an
    // empty name, which matches nothing.
    const QStringView name = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    // With '=' the value is in the same argument: "-style=fusion" counts 1, while
    // "-platform=offscreen" counts 0 and stays in the list.
    if (equals >= 0)
        return Names(OptionsJoined, name.first(equals)) ? 1 : 0;
    // "-platform offscreen" counts 2; as the last argument, without its value, it counts 1, so the
    // walk does not pass the end.
    if (Names(OptionsWithValue, name))
        return at + 1 < arguments.size() ? 2 : 1;
    return Names(OptionsAlone, name) ? 1 : 0;
}

} // namespace

QStringList ArgumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QStringList WithoutToolkitOptions(const QStringList &arguments)
{
    const QString engineArguments = QStringLiteral("--webEngineArgs");
    QStringList own;
    for (qsizetype at = 0; at < arguments.size();) {
        // The first argument is the program's name and is kept even if it looks like an option.
        const qsizetype length = at == 0 ? 0 : ToolkitOptionLength(arguments, at);
        if (arguments.at(at) == engineArguments) {
            own += arguments.mid(at);
            break;
        }
        if (length == 0)
            own.append(arguments.at(at));
        // An argument that was kept still moves the walk on by one, or the loop would never end.
        at += length == 0 ? 1 : length;
    }
    return own;
}

} // namespace vardelle
