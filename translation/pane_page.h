#pragma once

#include <QWebEnginePage>

namespace vardelle {

// A page of the browser pane whose own dialogs cannot take the window over.
// Each dialog is modal: a page that opened one after another (an alert every
// few hundred milliseconds, say) would keep the user from ever reaching the
// window. So a page shows one dialog of its own for each load the program
// asks for, and every later one is answered at once as cancelled, as browsers
// offer to do. A "leave this page?" question is answered "leave": the page is
// only ever left because the program, on the user's command, loads another.
class PanePage final : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

    // Lets the page show one dialog of its own from now on.
    void allowOneDialog() { m_dialogAllowed = true; }
    // One of the page's dialogs is open, and the page waits for the user.
    bool showsDialog() const { return m_dialogOpen; }

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
        QString *result) override;

private:
    // Runs `show` if the page may still show a dialog; false when it may not.
    template<typename Show> bool showOnce(Show show);

    bool m_dialogAllowed = true;
    bool m_dialogOpen = false;
};

} // namespace vardelle
