#include "command_line.h"

#include <QCommandLineOption>
#include <QFileInfo>

#include <cstdio>

namespace vardelle {

namespace {

const QString EngineArguments = QStringLiteral("--webEngineArgs");

// The arguments that are the program's: those before the page engine's.
QStringList OwnArguments(const QStringList &arguments)
{
    const qsizetype engine = arguments.indexOf(EngineArguments);
    return engine < 0 ? arguments : arguments.first(engine);
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    const QCommandLineOption allControls({QStringLiteral("a"), QStringLiteral("all-controls")},
        QStringLiteral("Open the window with every control switched on: the batch count, random "
                       "columns, the name text, the translation and \"Сохранить csv\"."));
    const QCommandLineOption userFolder(QStringLiteral("user-folder"),
        QStringLiteral("Work in the user's own folder, Vardelle in the documents folder: the phrase lists "
                       "are read from its ru/, where each missing one is copied from the program's own, "
                       "and the CSV files are saved in it."));
    // Help of the program's own: Qt's would offer --help-all, which the
    // toolkit's options would need a display to answer.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("Displays help on commandline options."));
    m_parser.setApplicationDescription(QStringLiteral("Writes short customer reviews in Russian."));
    m_parser.addOption(help);
    const QCommandLineOption version = m_parser.addVersionOption();
    m_parser.addOption(allControls);
    m_parser.addOption(userFolder);

    m_program = QFileInfo(arguments.value(0)).completeBaseName();
    if (!m_parser.parse(OwnArguments(arguments))) {
        refuse(m_parser.errorText());
        return;
    }
    if (!m_parser.positionalArguments().isEmpty()) {
        refuse(QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first()));
        return;
    }
    if (m_parser.isSet(help))
        m_request = Request::Help;
    else if (m_parser.isSet(version))
        m_request = Request::Version;
    m_allControls = m_parser.isSet(allControls);
    m_userFolder = m_parser.isSet(userFolder);
}

void CommandLine::refuse(const QString &why)
{
    m_request = Request::Refusal;
    m_refusal = QStringLiteral("%1\nTry '%2 --help' for the options.").arg(why, m_program);
}

// Each request is answered on its own: Qt ends the program after the help
// and the version, but nothing here relies on it.
int CommandLine::answer()
{
    if (m_request == Request::Help)
        m_parser.showHelp(0);
    if (m_request == Request::Version)
        m_parser.showVersion();
    if (m_request == Request::Refusal) {
        std::fputs(qPrintable(m_refusal + QLatin1Char('\n')), stderr);
        return RefusedStatus;
    }
    return 0;
}

} // namespace vardelle
