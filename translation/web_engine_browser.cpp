#include "web_engine_browser.h"

#include "engine_sandbox.h"
#include "failure.h"
#include "no_page_browser.h"
#include "super_user.h"
#include "web_engine_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace vardelle {

namespace {

// Loaded late, the engine warns that it should have been set up before the
// application object was made; the module does that set-up itself as it
// starts (web_engine_pane.cpp), so these warnings tell the user nothing.
constexpr std::array LateStartWarnings {
    "Qt WebEngine seems to be initialized from a plugin",
    "QtWebEngineQuick::initialize() called with QCoreApplication object already created",
    "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created",
};

QtMessageHandler previousHandler = nullptr;

void DropLateStartWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const auto known = [&](const char *warning) { return message.startsWith(QLatin1String(warning)); };
    if (type == QtWarningMsg && std::any_of(LateStartWarnings.begin(), LateStartWarnings.end(), known))
        return;
    previousHandler(type, context, message);
}

// Drops the late-start warnings for as long as it lives.
class QuietLateStart {
public:
    QuietLateStart() { previousHandler = qInstallMessageHandler(DropLateStartWarnings); }
    ~QuietLateStart() { qInstallMessageHandler(previousHandler); }
    QuietLateStart(const QuietLateStart &) = delete;
    QuietLateStart &operator=(const QuietLateStart &) = delete;
};

void CheckLoadable(const QString &address)
{
    if (address.isEmpty())
        throw Failure("The page address is empty");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw Failure(
            QStringLiteral("The page address \"%1\" is not a valid URL").arg(address).toStdString());
}

// Where the module is installed, relative to the program; empty in a build
// without the engine.
constexpr const char *InstalledModule = VARDELLE_WEB_ENGINE_MODULE_INSTALLED;

std::optional<QString> &ChosenModule()
{
    static std::optional<QString> chosen;
    return chosen;
}

QString EngineModulePath()
{
    if (ChosenModule())
        return *ChosenModule();
    if (*InstalledModule == '\0')
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(InstalledModule));
}

[[noreturn]] void CannotLoad(const QString &why)
{
    throw Failure(QStringLiteral("The browser engine cannot be loaded: %1").arg(why).toStdString());
}

// The engine ends the whole program, with the text of both boxes, where it
// would refuse to run: it must not start then.
void CheckEngineWouldRun()
{
    EngineStartFacts facts;
    facts.superUser = RunsAsSuperUser();
    facts.sandboxSwitchSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        facts.engineFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    facts.arguments = QCoreApplication::arguments();
    if (const std::optional<QString> refusal = EngineStartRefusal(facts))
        CannotLoad(*refusal);
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *pane, QObject *parent)
    : QObject(parent), ForwardingBrowser(std::make_unique<NoPageBrowser>()), m_pane(pane)
{ }

WebEngineBrowser::~WebEngineBrowser() = default;

void WebEngineBrowser::setEngineModule(const QString &path)
{
    ChosenModule() = path;
}

// On Linux the engine keeps every page away from screen readers unless this
// variable is set when it starts: a reader that follows the focus into the
// page then finds nothing there. Set, the engine builds a page's tree only
// while a reader runs (while Qt's accessibility is on), so it costs nothing
// without one, and a reader started later still finds the page. A value the
// user set is theirs. Changing the environment is safe only while no other
// thread may read it, so it is set at start-up, not as the engine loads; a
// build without the engine (the Windows one) has nothing to set.
void WebEngineBrowser::letReadersIntoPages()
{
    constexpr const char *pageAccessibilitySwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (*InstalledModule != '\0' && !qEnvironmentVariableIsSet(pageAccessibilitySwitch))
        qputenv(pageAccessibilitySwitch, "1");
}

bool WebEngineBrowser::engineBuilt()
{
    return !EngineModulePath().isEmpty();
}

void WebEngineBrowser::navigate(const QString &address)
{
    CheckLoadable(address);
    if (!m_engineStarted)
        startEngine();
    ForwardingBrowser::navigate(address);
}

void WebEngineBrowser::startEngine()
{
    // The module stays loaded for the rest of the run: the engine cannot be
    // started twice in one process.
    const QString path = EngineModulePath();
    if (path.isEmpty())
        return; // the browser without a page refuses the navigation
    CheckEngineWouldRun();
    const QuietLateStart quiet;
    QLibrary module(path);
    const auto create = reinterpret_cast<CreateWebEnginePane *>(module.resolve(WebEngineEntryName));
    if (!create)
        CannotLoad(module.errorString());
    QWidget *view = nullptr;
    standFor(std::unique_ptr<Browser>(create(m_pane, &view)));
    m_engineStarted = true;
    m_view = view;
}

} // namespace vardelle
