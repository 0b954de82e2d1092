#include "announcer.h"

#include <QAccessible>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace vardelle {

namespace {

constexpr int Margin = 3;

// A balloon holding `news`, named by it before a reader can learn of it.
QLabel *NewBalloon(QWidget &window, const QString &news)
{
    auto *balloon = new QLabel(&window);
    balloon->setObjectName(AnnouncerName);
    balloon->setAttribute(Qt::WA_TransparentForMouseEvents);
    balloon->setFocusPolicy(Qt::NoFocus);
    balloon->setForegroundRole(QPalette::ToolTipText);
    balloon->setBackgroundRole(QPalette::ToolTipBase);
    balloon->setAutoFillBackground(true);
    balloon->setFrameStyle(QFrame::Box | QFrame::Plain);
    balloon->setMargin(Margin);
    balloon->setWordWrap(true);
    balloon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    balloon->setTextFormat(Qt::PlainText);
    balloon->setAccessibleName(news);
    balloon->setText(news);
    return balloon;
}

} // namespace

Announcer::Announcer(QWidget &window, const QRect &place) : QObject(&window), m_window(window), m_place(place)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(ShownMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_balloon)
            m_balloon->hide();
    });
}

// Showing the balloon tells a reader that it appears, once.
void Announcer::announce(const QString &news)
{
    delete m_balloon;
    m_balloon = NewBalloon(m_window, news);
    fitIntoPlace();
    m_balloon->show();
    m_balloon->raise();
    m_hideTimer.start();
}

void Announcer::setPlace(const QRect &place)
{
    m_place = place;
    if (m_balloon && m_balloon->isVisible())
        fitIntoPlace();
}

// As wide as the news needs, up to the room's width, in its top right corner,
// the window's edge.
void Announcer::fitIntoPlace()
{
    const int width = std::min(m_balloon->sizeHint().width(), m_place.width());
    const int height = std::min(m_balloon->heightForWidth(width), m_place.height());
    m_balloon->setGeometry(m_place.right() + 1 - width, m_place.top(), width, height);
}

} // namespace vardelle
