#include "focus_ring.h"

#include "colour_contrast.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QWidget>

namespace vardelle {

namespace {

// The least contrast between a visible focus indicator and what it lies on.
constexpr double RingContrast = 3.0;
constexpr int ColourSteps = 20;

QColor Mix(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

QColor FocusRingColour(const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    const QColor selection = palette.color(QPalette::Active, QPalette::Highlight).toRgb();
    // Towards black on a light background, towards white on a dark one: one
    // of the two always reaches the contrast.
    const QColor extreme = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    for (int step = 0; step <= ColourSteps; ++step) {
        // Through QColor's 8-bit channels, so that the contrast checked is
        // that of the colour actually drawn.
        const QColor candidate = Mix(selection, extreme, double(step) / ColourSteps).toRgb();
        const QColor drawn(candidate.red(), candidate.green(), candidate.blue());
        if (ContrastRatio(drawn, background) >= RingContrast)
            return drawn;
    }
    return extreme;
}

FocusRing::FocusRing(QWidget &window) : QObject(&window), m_window(window), m_holder(&window)
{
    m_window.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusRing::moveTo(QWidget &holder)
{
    if (&holder == m_holder)
        return;
    if (m_holder && m_holder != &m_window)
        m_holder->removeEventFilter(this);
    m_holder = &holder;
    m_holder->installEventFilter(this);
    m_control = nullptr;
    follow(m_window.focusWidget());
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    // The holder's own paint event draws nothing, so what is drawn here
    // stays; the controls paint over their own rectangles afterwards.
    if (watched == m_holder && event->type() == QEvent::Paint)
        paint();
    if (watched == &m_window
        && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        follow(m_window.focusWidget());
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow(QWidget *focused)
{
    QWidget *control = m_window.isActiveWindow() && m_holder ? controlOf(focused) : nullptr;
    if (control == m_control)
        return;
    if (m_control)
        m_holder->update(ringRect());
    m_control = control;
    if (m_control)
        m_holder->update(ringRect());
}

// The control that holds `widget`: a combo box's edit, its pop-up list and
// the page inside the pane all stand for their control.
QWidget *FocusRing::controlOf(QWidget *widget) const
{
    while (widget != nullptr && widget->parentWidget() != m_holder)
        widget = widget->parentWidget();
    return widget;
}

QRect FocusRing::ringRect() const
{
    return m_control->geometry().adjusted(-FocusRingWidth, -FocusRingWidth, FocusRingWidth, FocusRingWidth);
}

void FocusRing::paint()
{
    if (!m_control || !m_control->isVisible())
        return;
    QPainter painter(m_holder);
    painter.setClipRegion(QRegion(ringRect()) - QRegion(m_control->geometry()));
    painter.fillRect(ringRect(), FocusRingColour(m_holder->palette()));
}

} // namespace vardelle
