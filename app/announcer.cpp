#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPalette>
#include <QWidget>

namespace vardelle {

namespace {

constexpr int Margin = 3;

// A screen reader speaks a notification when it appears, whatever has the
// focus; the role of a plain label or a tool tip would be passed over.
QAccessibleInterface *NotificationAccessible(const QString &, QObject *object)
{
    auto *announcer = qobject_cast<Announcer *>(object);
    return announcer != nullptr ? new QAccessibleWidget(announcer, QAccessible::Notification) : nullptr;
}

} // namespace

Announcer::Announcer(QWidget &window) : QLabel(&window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&NotificationAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("announcer"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(Margin);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(ShownMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::announce(const QString &news, const QWidget &place)
{
    setText(news);
    setAccessibleName(news);
    adjustSize();
    const QPoint corner = place.mapToGlobal(QPoint(place.width(), place.height()));
    move(corner - QPoint(width() + Margin, height() + Margin));
    show();
    // A window of the tool-tip kind tells no reader that it appears, and one
    // already showing would not appear again: say so each time.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    m_hideTimer.start();
}

} // namespace vardelle
