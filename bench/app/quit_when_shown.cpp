/*
 * An event filter holds a callback back until the window's first paint is done; for a yardstick
 * window that callback prints one line of figures and ends the event loop. Install it before the
 * window first paints.
 */
#include "quit_when_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <utility>

namespace vardelle::bench {

namespace {

// Watches for the window's first paint and, after it has finished, runs what
// was asked.
class FirstPaint final : public QObject {
public:
    FirstPaint(QObject *parent, std::function<void()> shown) : QObject(parent), m_shown(std::move(shown)) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The filter sees the paint before the window does, so a zero timer leaves the
            // callback to a later turn of the event loop.
            QTimer::singleShot(0, this, [this] { m_shown(); });
        }
        // True would keep the paint from the window.
        return false;
    }

private:
    std::function<void()> m_shown;
    bool m_seen = false;
};

} // namespace

long long MonotonicMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The peak resident memory of this process, in kB.
long PeakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmHWM:   51200 kB" gives 51200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void WhenShown(QWidget &window, std::function<void()> shown)
{
    // The window, as parent, deletes the filter.
    window.installEventFilter(new FirstPaint(&window, std::move(shown)));
}

void ReportShownAndQuit(QWidget &window)
{
    WhenShown(window, [] {
        const auto shown = MonotonicMilliseconds();
        // RunOnce reads the third figure as the longest wait.
        std::printf("%lld %lld 0 %ld\n", shown, shown, PeakMemoryKb());
        QCoreApplication::quit();
    });
}

} // namespace vardelle::bench
