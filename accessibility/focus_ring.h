#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPalette;
class QWidget;

namespace vardelle {

// The width of the ring, in the window's pixels.
inline constexpr int FocusRingWidth = 2;

// The ring's colour in `palette`: the selection colour, darkened or lightened
// just as far as it takes to stand out 3:1 from the window's background.
QColor FocusRingColour(const QPalette &palette);

// Draws a ring around whichever control of `window` has the keyboard focus,
// in the gap between the controls, so that the focus shows on every control
// alike (the multi-line boxes draw none of their own) and no control moves or
// shrinks. What holds the controls (the window, or the canvas it scrolls)
// paints it on its own background: it adds no widget.
class FocusRing final : public QObject {
    Q_OBJECT

public:
    explicit FocusRing(QWidget &window);

    // The controls now live in `holder`, the window or a widget in it.
    void moveTo(QWidget &holder);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focused);
    QWidget *controlOf(QWidget *widget) const;
    QRect ringRect() const;
    void paint();

    QWidget &m_window;
    QPointer<QWidget> m_holder; // of the controls, where the ring is painted
    QPointer<QWidget> m_control; // the control the ring is around, if any
};

} // namespace vardelle
