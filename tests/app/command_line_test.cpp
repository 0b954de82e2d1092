// The command line: no option opens the window as laid out, --all-controls
// (-a) with the switched-off controls on; --help and --version answer as Qt
// does; anything else is refused on the error output with status 2, and no
// window opens.

#include "all_controls.h"
#include "app_test_support.h"
#include "command_line.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using vardelle::CommandLine;
using vardelle::SwitchedOffControls;
using vardelle::test::WindowFixture;

Q_DECLARE_METATYPE(CommandLine::Request)

namespace {

QString ProgramOutput(QProcess &program, QProcess::ProcessChannel channel)
{
    program.setReadChannel(channel);
    return QString::fromLocal8Bit(program.readAll());
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the program's name
        QTest::addColumn<CommandLine::Request>("request");
        QTest::addColumn<bool>("allControls");
        QTest::addColumn<QString>("refusal"); // the message's first line

        using Request = CommandLine::Request;
        QTest::newRow("no option") << QStringList {} << Request::Window << false << QString();
        QTest::newRow("-a") << QStringList {"-a"} << Request::Window << true << QString();
        QTest::newRow("--all-controls")
            << QStringList {"--all-controls"} << Request::Window << true << QString();
        QTest::newRow("--all-controls twice")
            << QStringList {"--all-controls", "-a"} << Request::Window << true << QString();
        QTest::newRow("the engine's arguments are its own")
            << QStringList {"-a", "--webEngineArgs", "--no-sandbox"} << Request::Window << true << QString();
        QTest::newRow("--help") << QStringList {"--help"} << Request::Help << false << QString();
        QTest::newRow("-h") << QStringList {"-h"} << Request::Help << false << QString();
        QTest::newRow("--version") << QStringList {"--version"} << Request::Version << false << QString();
        QTest::newRow("an unknown option")
            << QStringList {"--all-control"} << Request::Refusal << false << "Unknown option 'all-control'.";
        QTest::newRow("an unknown option after a known one")
            << QStringList {"-a", "-x"} << Request::Refusal << false << "Unknown option 'x'.";
        QTest::newRow("the engine's switch as the program's own")
            << QStringList {"--no-sandbox"} << Request::Refusal << false << "Unknown option 'no-sandbox'.";
        QTest::newRow("a file name") << QStringList {"отзывы.txt"} << Request::Refusal << false
                                     << "Unexpected argument 'отзывы.txt'.";
    }
    void reading()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Request, request);
        QFETCH(bool, allControls);
        QFETCH(QString, refusal);
        const CommandLine commandLine(QStringList {QStringLiteral("/usr/bin/vardelle")} + arguments);
        QCOMPARE(commandLine.request(), request);
        QCOMPARE(commandLine.allControls(), allControls);
        if (refusal.isEmpty())
            QVERIFY(commandLine.refusal().isEmpty());
        else
            QCOMPARE(commandLine.refusal(), refusal + "\nTry 'vardelle --help' for the options.");
    }

    void helpNamesTheOption()
    {
        const QString help = CommandLine({QStringLiteral("vardelle"), QStringLiteral("--help")}).helpText();
        QVERIFY2(help.contains("-a, --all-controls"), qPrintable(help));
        QVERIFY2(help.contains("--version"), qPrintable(help));
    }

    // The program itself, as a shell starts it: what it writes where, and the
    // status it ends with, before any window.
    void answers_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorOutput");
        QTest::newRow("--help") << "--help" << 0 << "--all-controls" << QString();
        QTest::newRow("--version") << "--version" << 0 << "Vardelle " VARDELLE_VERSION "\n" << QString();
        QTest::newRow("unknown") << "--bogus" << 2 << QString()
                                 << "Unknown option 'bogus'.\nTry 'vardelle --help' for the options.\n";
    }
    void answers()
    {
        QFETCH(QString, argument);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errorOutput);
        // A runtime folder of its own: without one Qt says so on the error output.
        const QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VARDELLE_PROGRAM_PATH), {argument});
        // A window would keep it running: it must end of itself.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString written = ProgramOutput(program, QProcess::StandardOutput);
        const QString said = ProgramOutput(program, QProcess::StandardError);
        if (output.isEmpty())
            QCOMPARE(written, QString());
        else if (output.endsWith('\n'))
            QCOMPARE(written, output);
        else
            QVERIFY2(written.contains(output), qPrintable(written));
        QCOMPARE(said, errorOutput);
    }

    void windowAsLaidOut()
    {
        const WindowFixture window;
        for (const char *name : SwitchedOffControls)
            QVERIFY2(!window.control<QWidget>(name)->isEnabled(), name);
    }

    void allControlsOn_data()
    {
        QTest::addColumn<bool>("pageEngine");
        QTest::newRow("with a page engine") << true;
        QTest::newRow("without one") << false;
    }
    void allControlsOn()
    {
        QFETCH(bool, pageEngine);
        const WindowFixture window;
        auto *translate = window.control<QWidget>("perevodcheck");
        const QString laidOutDescription = translate->accessibleDescription();
        vardelle::SwitchOnAllControls(window.form(), pageEngine);
        for (const char *name : SwitchedOffControls) {
            if (translate->objectName() != QLatin1String(name))
                QVERIFY2(window.control<QWidget>(name)->isEnabled(), name);
        }
        QCOMPARE(translate->isEnabled(), pageEngine);
        const QString why = QString::fromUtf8(vardelle::NoTranslationHere);
        QCOMPARE(translate->accessibleDescription(), pageEngine ? laidOutDescription : why);
        QCOMPARE(translate->toolTip(), pageEngine ? QString() : why);
    }
};

VARDELLE_WIDGET_TEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
