#pragma once

#include "browser.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace vardelle {

// The browser pane on Qt WebEngine: a view filling the pane, on a profile of
// its own that keeps nothing on disk. Lives in the engine module, which the
// program loads only for its first page (see WebEngineBrowser).
class WebEnginePane final : public QObject, public Browser {
    Q_OBJECT

public:
    explicit WebEnginePane(QWidget *pane);
    ~WebEnginePane() override;

    // `address` has been checked to be a URL that can be loaded.
    void navigate(const QString &address) override;
    int readyState() const override;
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;

    QWebEngineView *view() const;

private:
    void runStep(const QString &script, StepCallback done);

    std::unique_ptr<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
    int m_readyState = 0;
};

} // namespace vardelle

// The module's entry: a pane filling `pane`, and its view in `view`.
extern "C" Q_DECL_EXPORT vardelle::Browser *vardelle_create_web_engine_pane(QWidget *pane, QWidget **view);
