#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace vardelle {

// What the program is asked for on its command line. With no option it opens
// the window as laid out; `--all-controls` (`-a`) opens it with the controls
// that the layout switches off switched on; `--user-folder` has it work in the
// user's own folder (user_folder.h), with or without the other. `--help` and
// `--version` are answered as Qt answers them, and anything else is refused
// with a message on the error output and status 2, before any window opens.
// What follows `--webEngineArgs` is the page engine's own and is left to it.
class CommandLine {
public:
    enum class Request { Window, Help, Version, Refusal };

    // `arguments` as QCoreApplication gives them: the program first, Qt's own
    // options already taken out (WithoutToolkitOptions).
    explicit CommandLine(const QStringList &arguments);

    Request request() const { return m_request; }
    bool allControls() const { return m_allControls; }
    bool userFolder() const { return m_userFolder; }
    // What --help shows.
    QString helpText() const { return m_parser.helpText(); }
    // Why the command line is refused, and what to try instead; empty unless
    // it is.
    QString refusal() const { return m_refusal; }

    // Answers a request that opens no window, and gives the status the
    // program ends with. Help and the version end the program as Qt ends it.
    // Needs an application object for the program's name, not a display.
    int answer();

private:
    void refuse(const QString &why);

    QCommandLineParser m_parser;
    Request m_request = Request::Window;
    bool m_allControls = false;
    bool m_userFolder = false;
    QString m_refusal;
    QString m_program; // as it was started, for the hint
};

// The status of a command line that is refused: a usage error, as the shells'
// own commands give it.
inline constexpr int RefusedStatus = 2;

} // namespace vardelle
