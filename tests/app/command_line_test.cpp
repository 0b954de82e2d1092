// The command line: no option opens the window as laid out, --all-controls
// (-a) with the switched-off controls on, --user-folder in the user's own
// folder; --help and --version answer as Qt does; anything else is refused on
// the error output with status 2, and no window opens. All three answers need
// no display; Qt's own options are left to Qt.

#include "all_controls.h"
#include "app_test_support.h"
#include "command_line.h"
#include "toolkit_options.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using vardelle::CommandLine;
using vardelle::SwitchedOffControls;
using vardelle::test::WindowFixture;

// Lets the enumeration be a column of the test tables, which keep their cells as QVariant.
Q_DECLARE_METATYPE(CommandLine::Request)

namespace {

// Takes what is buffered on one channel. The two channels have separate buffers, so reading one
// leaves the other for a later call.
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
        QTest::addColumn<bool>("userFolder");
        QTest::addColumn<QString>("refusal"); // the message's first line

        using Request = CommandLine::Request;
        QTest::newRow("no option") << QStringList {} << Request::Window << false << false << QString();
        QTest::newRow("-a") << QStringList {"-a"} << Request::Window << true << false << QString();
        QTest::newRow("--all-controls")
            << QStringList {"--all-controls"} << Request::Window << true << false << QString();
        // The long and the short form are the same switch, and giving it twice is no error.
        QTest::newRow("--all-controls twice")
            << QStringList {"--all-controls", "-a"} << Request::Window << true << false << QString();
        // What follows --webEngineArgs is left to the engine, so --no-sandbox passes here although
        // it is refused further down when given as the program's own option.
        QTest::newRow("the engine's arguments are its own")
            << QStringList {"-a", "--webEngineArgs", "--no-sandbox"} << Request::Window << true << false
            << QString();
        QTest::newRow("--user-folder")
            << QStringList {"--user-folder"} << Request::Window << false << true << QString();
        QTest::newRow("--user-folder with --all-controls")
            << QStringList {"--user-folder", "-a"} << Request::Window << true << true << QString();
        // An option that takes a value must be dropped together with it: were "отзывы" or ":1"
        // left behind, it would be refused as an unexpected argument. Options such as -reverse and
        // -nograb take none, so the argument after them must stay. Of the whole line just
        // --user-folder remains for the program.
        QTest::newRow("Qt's own options are Qt's") << QStringList {"-platform", "offscreen", "-style=fusion",
            "--style", "Windows", "-reverse", "-qwindowgeometry", "600x400+10+10", "-qwindowtitle", "отзывы",
            "-stylesheet", "a.qss", "--user-folder", "-platformtheme", "gtk3", "-display", ":1", "-nograb"}
                                                   << Request::Window << false << true << QString();
        // The "-a" is consumed as the value of -style, so allControls stays false.
        QTest::newRow("a value of Qt's option is no option of the program")
            << QStringList {"-style", "-a"} << Request::Window << false << false << QString();
        // Both readings stop at --webEngineArgs: -reverse is not looked at, and --user-folder
        // after it does not set userFolder.
        QTest::newRow("the engine's arguments are not Qt's")
            << QStringList {"--webEngineArgs", "-reverse", "--user-folder"} << Request::Window << false
            << false << QString();
        QTest::newRow("--help") << QStringList {"--help"} << Request::Help << false << false << QString();
        QTest::newRow("-h") << QStringList {"-h"} << Request::Help << false << false << QString();
        QTest::newRow("--version") << QStringList {"--version"} << Request::Version << false << false
                                   << QString();
        QTest::newRow("an unknown option") << QStringList {"--all-control"} << Request::Refusal << false
                                           << false << "Unknown option 'all-control'.";
        // The refusal outweighs what was read before it: allControls is expected to be false
        // although -a came first.
        QTest::newRow("an unknown option after a known one")
            << QStringList {"-a", "-x"} << Request::Refusal << false << false << "Unknown option 'x'.";
        QTest::newRow("the engine's switch as the program's own") << QStringList {
            "--no-sandbox"} << Request::Refusal << false << false << "Unknown option 'no-sandbox'.";
        // "-style=fusion" is dropped as Qt's, but "--platform=xcb" stays for the program's own
        // parser, which names the option without its value.
        QTest::newRow("Qt takes no value after '=' but the style's") << QStringList {
            "--platform=xcb"} << Request::Refusal << false << false << "Unknown option 'platform'.";
        QTest::newRow("--help-all is not offered") << QStringList {"--help-all"} << Request::Refusal << false
                                                   << false << "Unknown option 'help-all'.";
        // An argument that is no option gets a message of its own, with the text quoted as it was
        // typed.
        QTest::newRow("a file name") << QStringList {"отзывы.txt"} << Request::Refusal << false << false
                                     << "Unexpected argument 'отзывы.txt'.";
    }
    void reading()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Request, request);
        QFETCH(bool, allControls);
        QFETCH(bool, userFolder);
        QFETCH(QString, refusal);
        // As main() reads it before the toolkit starts.
        const CommandLine commandLine(
            vardelle::WithoutToolkitOptions(QStringList {QStringLiteral("/usr/bin/vardelle")} + arguments));
        QCOMPARE(commandLine.request(), request);
        QCOMPARE(commandLine.allControls(), allControls);
        QCOMPARE(commandLine.userFolder(), userFolder);
        // The table holds just the first line of a refusal; the second is the same for each and is
        // added here. An empty cell means that there must be no refusal text at all.
        if (refusal.isEmpty())
            QVERIFY(commandLine.refusal().isEmpty());
        else
            QCOMPARE(commandLine.refusal(), refusal + "\nTry 'vardelle --help' for the options.");
    }

    void helpNamesTheOption()
    {
        // Asked of the class directly, with the program's name as the first argument, so no
        // process is started for it.
        const QString help = CommandLine({QStringLiteral("vardelle"), QStringLiteral("--help")}).helpText();
        QVERIFY2(help.contains("-a, --all-controls"), qPrintable(help));
        QVERIFY2(help.contains("--user-folder"), qPrintable(help));
        QVERIFY2(help.contains("--version"), qPrintable(help));
        QVERIFY2(!help.contains("--help-all"), qPrintable(help));
    }

    // The program itself, as a shell with no display starts it (over ssh, in
    // a packaging script): what it writes where, and the status it ends with.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // An empty cell means no output at all, one that ends in a line break is the whole output,
        // and anything else is a part that the output must contain.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorOutput");
        const QString refused = QStringLiteral("Try 'vardelle --help' for the options.\n");
        QTest::newRow("--help") << QStringList {"--help"} << 0 << "--user-folder" << QString();
        QTest::newRow("--version") << QStringList {"--version"} << 0 << "Vardelle " VARDELLE_VERSION "\n"
                                   << QString();
        // With no display set, the xcb platform could not start, so this row passes only if the
        // version is answered before the platform is loaded.
        QTest::newRow("--version after Qt's options")
            << QStringList {"-style", "fusion", "-platform", "xcb", "--version"} << 0
            << "Vardelle " VARDELLE_VERSION "\n"
            << QString();
        QTest::newRow("unknown") << QStringList {"--bogus"} << 2 << QString()
                                 << "Unknown option 'bogus'.\n" + refused;
        QTest::newRow("--help-all") << QStringList {"--help-all"} << 2 << QString()
                                    << "Unknown option 'help-all'.\n" + refused;
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errorOutput);
        // A runtime folder of its own: without one Qt says so on the error output.
        const QTemporaryDir runtime;
        // A copy of the test's own environment, so that libraries and locale are found as usual.
        // Dropping QT_QPA_PLATFORM along with the two displays keeps a platform chosen for the
        // test run, such as offscreen, from reaching the program.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(display));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VARDELLE_PROGRAM_PATH), arguments);
        // A window would keep it running: it must end of itself.
        QVERIFY(program.waitForFinished(30000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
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
        // Compared in full, also for the rows that succeed: a single stray warning on the error
        // output fails the row.
        QCOMPARE(said, errorOutput);
    }

    void windowAsLaidOut()
    {
        // A fresh window on which SwitchOnAllControls has not been called, so this is the state
        // that the switch starts from.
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
        // Made anew for each row, because switching the controls on changes the window for good.
        const WindowFixture window;
        // The one control whose state depends on the page engine; the others are switched on
        // either way.
        auto *translate = window.control<QWidget>("perevodcheck");
        // Read before the switch, since with a page engine the description must come through
        // unchanged.
        const QString laidOutDescription = translate->accessibleDescription();
        vardelle::SwitchOnAllControls(window.form(), pageEngine);
        for (const char *name : SwitchedOffControls) {
            // The translate switch is in the same list, so it is skipped here and checked on its
            // own below.
            if (translate->objectName() != QLatin1String(name))
                QVERIFY2(window.control<QWidget>(name)->isEnabled(), name);
        }
        QCOMPARE(translate->isEnabled(), pageEngine);
        const QString why = QString::fromUtf8(vardelle::NoTranslationHere);
        // Without an engine the reason goes into both the accessible description and the tool tip,
        // so a screen reader and a mouse user both learn why the control is off. With one, the
        // tool tip stays empty.
        QCOMPARE(translate->accessibleDescription(), pageEngine ? laidOutDescription : why);
        QCOMPARE(translate->toolTip(), pageEngine ? QString() : why);
    }
};

VARDELLE_WIDGET_TEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
