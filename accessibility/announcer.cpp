#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace vardelle {

namespace {

constexpr int Margin = 3;

// A screen reader speaks a notification when it appears, whatever has the
// focus; the role of a plain label would be passed over.
QAccessibleInterface *NotificationAccessible(const QString &, QObject *object)
{
    auto *announcer = qobject_cast<Announcer *>(object);
    return announcer != nullptr ? new QAccessibleWidget(announcer, QAccessible::Notification) : nullptr;
}

} // namespace

Announcer::Announcer(QWidget &window, const QRect &place) : QLabel(&window), m_place(place)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&NotificationAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(Margin);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    hide();
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(ShownMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::announce(const QString &news)
{
    setText(news);
    setAccessibleName(news);
    fitIntoPlace();
    show();
    raise();
    // A label tells no reader that it appears, and one already showing would
    // not appear again: say so each time.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    m_hideTimer.start();
}

void Announcer::setPlace(const QRect &place)
{
    m_place = place;
    if (isVisible())
        fitIntoPlace();
}

// As wide as the news needs, up to the room's width, in its top right corner,
// the window's edge.
void Announcer::fitIntoPlace()
{
    const int width = std::min(sizeHint().width(), m_place.width());
    const int height = std::min(heightForWidth(width), m_place.height());
    setGeometry(m_place.right() + 1 - width, m_place.top(), width, height);
}

} // namespace vardelle
