#include "quit_when_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace vardelle::bench {

namespace {

// Watches for the window's first paint and then quits after it has finished.
class FirstPaintQuit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void QuitWhenShown(QWidget &window)
{
    window.installEventFilter(new FirstPaintQuit(&window));
}

} // namespace vardelle::bench
