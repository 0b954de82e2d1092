#include "pane_page.h"

#include <QCoreApplication>
#include <QPointer>

namespace vardelle {

namespace {

// How the engine puts its "leave this page?" question to the page's confirm
// dialog.
QString LeaveQuestion()
{
    return QCoreApplication::translate("QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

template<typename Show> bool PanePage::showOnce(Show show)
{
    if (!m_dialogAllowed)
        return false;
    m_dialogAllowed = false;
    m_dialogOpen = true;
    // The engine's own dialog runs a loop of its own until it is closed; the
    // page may be gone by then.
    const QPointer<PanePage> self(this);
    const bool accepted = show();
    if (self)
        m_dialogOpen = false;
    return accepted;
}

void PanePage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    showOnce([&] {
        QWebEnginePage::javaScriptAlert(securityOrigin, message);
        return true;
    });
}

bool PanePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    if (message == LeaveQuestion())
        return true;
    return showOnce([&] { return QWebEnginePage::javaScriptConfirm(securityOrigin, message); });
}

bool PanePage::javaScriptPrompt(
    const QUrl &securityOrigin, const QString &message, const QString &defaultValue, QString *result)
{
    return showOnce(
        [&] { return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result); });
}

} // namespace vardelle
