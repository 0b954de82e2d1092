#pragma once

#include "forwarding_browser.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vardelle {

// The browser pane of the window, on Qt WebEngine. The engine is heavy to load
// and to start, so until the first navigation the pane stays an empty widget
// and the engine is not even loaded: the window opens as fast and as small as
// it would without it. The first navigation loads the engine module and puts a
// view filling the pane, on a profile that keeps nothing on disk. Until then
// it stands for a browser without a page.
class WebEngineBrowser final : public QObject, public ForwardingBrowser {
    Q_OBJECT

public:
    explicit WebEngineBrowser(QWidget *pane, QObject *parent = nullptr);
    ~WebEngineBrowser() override;

    // The engine module is loaded from where it is installed beside the
    // program, and from nowhere else. Tests and benchmarks, which run from the
    // build tree, name the module that the build made; an empty path stands
    // for a build without the engine. Counts for every pane that has not
    // loaded its engine yet.
    static void setEngineModule(const QString &path);
    // Opens the pages to screen readers on Linux unless the user said
    // otherwise. Call first thing in main(), before the application object
    // starts any thread: it sets a variable of the environment.
    static void letReadersIntoPages();
    // Whether this build has a page engine at all: one without it (the
    // Windows build) cannot load a page, so it cannot translate.
    static bool engineBuilt();

    // Refuses, before loading anything, an address that is empty or not a
    // URL. Also throws Failure when the engine module cannot be loaded, the
    // build has none, or the engine would refuse to run (as root with its
    // sandbox on, where it would end the program).
    void navigate(const QString &address) override;

    // The engine's view inside the pane (a QWebEngineView); null until the
    // first navigation.
    QWidget *view() const { return m_view; }

private:
    void startEngine();

    QPointer<QWidget> m_pane;
    bool m_engineStarted = false;
    QPointer<QWidget> m_view;
};

} // namespace vardelle
