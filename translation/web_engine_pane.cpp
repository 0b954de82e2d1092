#include "web_engine_pane.h"

#include "pane_page.h"
#include "web_engine_module.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <utility>

namespace vardelle {

namespace {

// The page scripts of the two steps. They run in the page's own world, so
// that what the page's scripts do to its elements (a property that throws,
// say) is what the step meets. Form fields take their text as their value:
// setting a text area's innerText would turn each line break into a <br>
// element that its value then drops. A missing element is told as such and
// worded on this side, with Browser::NoElementMessage.
constexpr auto SetTextScript = R"js(function (id, text) {
    try {
        const element = document.getElementById(id);
        if (element === null)
            return { kind: "missing" };
        if (element instanceof HTMLTextAreaElement || element instanceof HTMLInputElement)
            element.value = text;
        else
            element.innerText = text;
        // Pages learn of typed text through input events; a script's change
        // raises none of its own.
        element.dispatchEvent(new Event("input", { bubbles: true }));
        return { kind: "empty" };
    } catch (error) {
        return { failure: (error && error.message) || String(error) };
    }
})js";

constexpr auto ReadTextScript = R"js(function (id) {
    try {
        const element = document.getElementById(id);
        if (element === null)
            return { kind: "missing" };
        const value = (element instanceof HTMLTextAreaElement || element instanceof HTMLInputElement)
            ? element.value : element.innerText;
        if (value === undefined)
            return { kind: "empty" };
        if (value === null)
            return { kind: "null" };
        return { kind: "text", text: String(value) };
    } catch (error) {
        return { failure: (error && error.message) || String(error) };
    }
})js";

// `text` as a JavaScript string literal, written by the JSON writer: no text
// can end the literal early or add to the script.
QString Literal(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // the one element of ["..."]
}

// A call of `function` with `arguments`, each given as a literal.
QString Call(const char *function, const QStringList &arguments)
{
    QStringList literals;
    for (const QString &argument : arguments)
        literals << Literal(argument);
    return QStringLiteral("(%1)(%2)").arg(QLatin1String(function), literals.join(QStringLiteral(", ")));
}

StepOutcome OutcomeOf(const QVariant &answer)
{
    const QVariantMap fields = answer.toMap();
    if (fields.contains(QStringLiteral("failure")))
        return StepOutcome::failed(fields.value(QStringLiteral("failure")).toString());
    const QString kind = fields.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("text"))
        return StepOutcome::text(fields.value(QStringLiteral("text")).toString());
    if (kind == QLatin1String("empty"))
        return StepOutcome::empty();
    if (kind == QLatin1String("null"))
        return StepOutcome::null();
    if (kind == QLatin1String("missing"))
        return StepOutcome::failed(QString::fromLatin1(Browser::NoElementMessage));
    // The engine answers with nothing when the page went away or its renderer
    // died before the script ran.
    return StepOutcome::failed(QStringLiteral("The page did not answer"));
}

// Whether loading `target` over `current` only moves to another fragment of
// the same document, as the engine has it: same address but for the fragment,
// and a fragment that differs (the very same address loads anew).
bool MovesWithinPage(const QUrl &current, const QUrl &target)
{
    return target.hasFragment() && target != current
        && target.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment);
}

} // namespace

// The profile has no storage name: it is off the record and keeps nothing on disk.
WebEnginePane::WebEnginePane(QWidget *pane)
    : m_profile(std::make_unique<QWebEngineProfile>()), m_view(new QWebEngineView(pane))
{
    discardPage();
    QLayout *layout = pane->layout();
    if (!layout) {
        layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_view);
    placeInTabWalk();
}

WebEnginePane::~WebEnginePane()
{
    // The page must go before its profile.
    delete m_view;
}

// The page follows the pane in the Tab walk. The engine draws each page in a
// widget of its own, which it makes with the page at the end of the walk and
// which the view hands its focus on to; that widget is put right after the
// pane, and the view, left at the end, no longer leads there. The pane stays
// a stop of its own, both ways: the focus rests on it while a reader names
// it, and never moves on by itself under that name. Tab then walks the
// page's own stops, and at the page's end the engine hands the focus on to
// the window's next stop; Shift+Tab out of the page comes back to the pane.
void WebEnginePane::placeInTabWalk()
{
    QWidget *pane = m_view->parentWidget();
    pane->setFocusPolicy(Qt::FocusPolicy(pane->focusPolicy() | Qt::TabFocus));
    if (QWidget *page = m_view->focusProxy()) {
        m_view->setFocusProxy(nullptr);
        QWidget::setTabOrder(pane, page);
    }
}

void WebEnginePane::watchPage()
{
    connect(m_page, &QWebEnginePage::loadingChanged, this,
        [this](const QWebEngineLoadingInfo &loading) { loadingChanged(loading); });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] { rendererEnded(); });
    // Left alone, the certificate is refused and the load fails; the engine
    // tells why only here.
    connect(m_page, &QWebEnginePage::certificateError, this,
        [this](const QWebEngineCertificateError &error) { m_certificateProblem = error.description(); });
}

void WebEnginePane::navigate(const QString &address)
{
    // A page that still owes answers may be stuck in a script, and the next
    // page of its site would wait behind it.
    if (m_stepsWaiting > 0)
        discardPage();
    const QUrl url(address);
    m_address = address;
    m_failure.clear();
    m_certificateProblem.clear();
    // The engine tells of the load only later; until it does, the page that is
    // about to go must not pass for complete. A move to another fragment of the
    // page on show loads nothing and tells of nothing: that page stays complete.
    if (!MovesWithinPage(m_page->url(), url))
        m_readyState = ReadyState::Loading;
    m_page->allowOneDialog();
    m_page->load(url);
}

// The engine reports one loading at a time: a load that replaces another one
// still under way takes over its start, and only the last one is told to end.
void WebEnginePane::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    placeInTabWalk();
    switch (loading.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_readyState = ReadyState::Loading;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_readyState = ReadyState::Complete;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: // also an address the engine has no handler for
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // The page on show is the one before, or the engine's error page:
        // neither is the page asked for.
        m_readyState = ReadyState::Loading;
        m_failure = loadFailure(loading);
        break;
    }
}

// Names the address that failed: the page may have gone on by itself from the
// one asked for (to a download, say).
QString WebEnginePane::loadFailure(const QWebEngineLoadingInfo &loading)
{
    const QString address
        = loading.url() == QUrl(m_address) || loading.url().isEmpty() ? m_address : loading.url().toString();
    QString failure = QStringLiteral("The page \"%1\" could not be loaded").arg(address);
    if (!m_certificateProblem.isEmpty())
        failure += QStringLiteral(": ") + std::exchange(m_certificateProblem, QString());
    return failure;
}

void WebEnginePane::rendererEnded()
{
    m_readyState = ReadyState::Loading;
    m_failure = QStringLiteral("The page \"%1\" stopped working").arg(m_address);
}

void WebEnginePane::discardPage()
{
    // The page's dialog runs inside the page's own call, which must find its
    // page still there when the user closes it.
    if (awaitsUser())
        return;
    // The view deletes the page it owned; steps still waiting on it get an
    // empty answer then.
    m_stepsWaiting = 0;
    m_readyState = ReadyState::Uninitialized;
    m_failure.clear();
    m_page = new PanePage(m_profile.get(), m_view);
    watchPage();
    m_view->setPage(m_page);
    placeInTabWalk();
}

QWebEngineView *WebEnginePane::view() const
{
    return m_view;
}

Browser::ReadyState WebEnginePane::readyState() const
{
    return m_readyState;
}

bool WebEnginePane::awaitsUser() const
{
    return m_page && m_page->showsDialog();
}

QString WebEnginePane::pageFailure() const
{
    return m_failure;
}

void WebEnginePane::setElementText(const QString &id, const QString &text, StepCallback done)
{
    runStep(Call(SetTextScript, {id, text}), std::move(done));
}

void WebEnginePane::readElementText(const QString &id, StepCallback done)
{
    runStep(Call(ReadTextScript, {id}), std::move(done));
}

void WebEnginePane::runStep(const QString &script, StepCallback done)
{
    ++m_stepsWaiting;
    m_page->runJavaScript(
        script, [self = QPointer(this), page = m_page, done = std::move(done)](const QVariant &answer) {
            if (self && page && page == self->m_page)
                --self->m_stepsWaiting;
            done(OutcomeOf(answer));
        });
}

} // namespace vardelle

vardelle::Browser *VARDELLE_WEB_ENGINE_ENTRY(QWidget *pane, QWidget **view)
{
    // The view draws through Qt Quick. On the graphics card, it would turn the
    // whole window over to OpenGL, which the system does by destroying the
    // window's native window and making a new one: the window would vanish and
    // come back. Drawn in software, the page is painted like any widget.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Linked in, the engine would have made at start the OpenGL context that
    // its views share; loaded late, it needs it made now, before its first
    // view, unless the program asked for shared contexts at its start.
    if (!QOpenGLContext::globalShareContext())
        QtWebEngineQuick::initialize();
    auto *created = new vardelle::WebEnginePane(pane);
    *view = created->view();
    return created;
}
