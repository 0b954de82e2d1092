#include "web_engine_browser.h"

#include "failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <array>

namespace vardelle {

namespace {

using CreatePane = Browser *(*)(QWidget *pane, QWidget **view);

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

// Where it is installed beside the program, else where the build put it.
QString EngineModulePath()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(VARDELLE_WEB_ENGINE_MODULE_INSTALLED));
    return QFile::exists(installed) ? installed : QStringLiteral(VARDELLE_WEB_ENGINE_MODULE_BUILT);
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *pane, QObject *parent) : QObject(parent), m_pane(pane) { }

WebEngineBrowser::~WebEngineBrowser() = default;

void WebEngineBrowser::navigate(const QString &address)
{
    CheckLoadable(address);
    if (!m_engine)
        startEngine();
    m_engine->navigate(address);
}

int WebEngineBrowser::readyState() const
{
    return m_engine ? m_engine->readyState() : 0;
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
    const QuietLateStart quiet;
    QLibrary module(EngineModulePath());
    const auto create = reinterpret_cast<CreatePane>(module.resolve("vardelle_create_web_engine_pane"));
    if (!create)
        throw Failure(QStringLiteral("The browser engine cannot be loaded: %1")
                          .arg(module.errorString())
                          .toStdString());
    QWidget *view = nullptr;
    m_engine.reset(create(m_pane, &view));
    m_view = view;
}

} // namespace vardelle
