#pragma once

#include "browser.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace vardelle {

class PanePage;

// The browser pane on Qt WebEngine: a view filling the pane, on a profile of
// its own that keeps nothing on disk. Lives in the engine module, which the
// program loads only for its first page (see WebEngineBrowser).
//
// The engine tells of a load that fails, and of a renderer that dies, only by
// signals; the pane keeps what they said as the page's failure until the next
// navigation. A page that was discarded, or that still owes answers when it is
// navigated away from, is replaced by a fresh one: a renderer that hangs in a
// script would otherwise hold up every later load of its site. A page that
// shows a dialog of its own is never replaced under it.
class WebEnginePane final : public QObject, public Browser {
    Q_OBJECT

public:
    explicit WebEnginePane(QWidget *pane);
    ~WebEnginePane() override;

    // `address` has been checked to be a URL that can be loaded.
    void navigate(const QString &address) override;
    ReadyState readyState() const override;
    bool awaitsUser() const override;
    QString pageFailure() const override;
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;
    void discardPage() override;

    QWebEngineView *view() const;

private:
    void placeInTabWalk();
    void watchPage();
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    QString loadFailure(const QWebEngineLoadingInfo &loading);
    void rendererEnded();
    void runStep(const QString &script, StepCallback done);

    std::unique_ptr<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
    QPointer<PanePage> m_page;
    QString m_address; // as last navigated to
    ReadyState m_readyState = ReadyState::Uninitialized;
    QString m_failure;
    QString m_certificateProblem; // of the load under way
    int m_stepsWaiting = 0; // on m_page
};

} // namespace vardelle
