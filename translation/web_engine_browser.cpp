#include "web_engine_browser.h"

#include "failure.h"
#include "web_engine_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <array>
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

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *pane, QObject *parent) : QObject(parent), m_pane(pane) { }

WebEngineBrowser::~WebEngineBrowser() = default;

void WebEngineBrowser::setEngineModule(const QString &path)
{
    ChosenModule() = path;
}

void WebEngineBrowser::navigate(const QString &address)
{
    CheckLoadable(address);
    if (!m_engine)
        startEngine();
    m_engine->navigate(address);
}

Browser::ReadyState WebEngineBrowser::readyState() const
{
    return m_engine ? m_engine->readyState() : ReadyState::Uninitialized;
}

bool WebEngineBrowser::awaitsUser() const
{
    return m_engine && m_engine->awaitsUser();
}

QString WebEngineBrowser::pageFailure() const
{
    return m_engine ? m_engine->pageFailure() : QString();
}

void WebEngineBrowser::discardPage()
{
    if (m_engine)
        m_engine->discardPage();
}

void WebEngineBrowser::setElementText(const QString &id, const QString &text, StepCallback done)
{
    if (!m_engine)
        return done(StepOutcome::failed(QString::fromLatin1(NoElementMessage)));
    m_engine->setElementText(id, text, std::move(done));
}

void WebEngineBrowser::readElementText(const QString &id, StepCallback done)
{
    if (!m_engine)
        return done(StepOutcome::failed(QString::fromLatin1(NoElementMessage)));
    m_engine->readElementText(id, std::move(done));
}

void WebEngineBrowser::startEngine()
{
    // The module stays loaded for the rest of the run: the engine cannot be
    // started twice in one process.
    const QString path = EngineModulePath();
    if (path.isEmpty())
        throw Failure("The browser engine is not available in this build");
    const QuietLateStart quiet;
    QLibrary module(path);
    const auto create = reinterpret_cast<CreateWebEnginePane *>(module.resolve(WebEngineEntryName));
    if (!create)
        throw Failure(QStringLiteral("The browser engine cannot be loaded: %1")
                          .arg(module.errorString())
                          .toStdString());
    QWidget *view = nullptr;
    m_engine.reset(create(m_pane, &view));
    m_view = view;
}

} // namespace vardelle
