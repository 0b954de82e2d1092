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
    m_parser.setApplicationDescription(QStringLiteral("Writes short customer reviews in Russian."));
    const QCommandLineOption help = m_parser.addHelpOption();
    const QCommandLineOption version = m_parser.addVersionOption();
    m_parser.addOption(allControls);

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
}

void CommandLine::refuse(const QString &why)
{
    m_request = Request::Refusal;
    m_refusal = QStringLiteral("%1\nTry '%2 --help' for the options.").arg(why, m_program);
}

int CommandLine::answer()
{
    switch (m_request) {
    case Request::Help:
        m_parser.showHelp(0);
    case Request::Version:
        m_parser.showVersion();
    case Request::Refusal:
        std::fputs(qPrintable(m_refusal + QLatin1Char('\n')), stderr);
        return RefusedStatus;
    case Request::Window:
        break;
    }
    return 0;
}

} // namespace vardelle
