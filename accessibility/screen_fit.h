#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidgetList>

#include <optional>

class QScreen;
class QScrollArea;
class QWidget;

namespace vardelle {

// The size of a window that shows a layout of `laidOut` in a room of `room`
// (the screen's available area less the window's frame), scroll bars
// `barExtent` thick appearing where the layout does not fit; nothing where
// the whole layout fits as it is.
std::optional<QSize> ScrolledWindowSize(QSize laidOut, QSize room, int barExtent);

// Keeps the window within its screen. Where the screen's available area holds
// the window and its frame, the window stays exactly as laid out: one size,
// its controls its own children. Where it does not, as at a large scale
// factor, the same controls move, in their places and tab order, onto a
// canvas in a scroll area that fills a window no larger than the area; the
// user may size that window up to the laid-out size, and the control that
// takes the focus (and the text cursor in it) is scrolled into view. This is
// judged again when the window shows, moves to another screen, or the
// screen's available area changes.
class ScreenFit final : public QObject {
    Q_OBJECT

public:
    // The controls are the window's child widgets as it is now, at its fixed
    // laid-out size.
    explicit ScreenFit(QWidget &window);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Fits the window to an available area of `available` for a frame of
    // `frame`; what the window does itself with its screen's.
    void fitTo(const QRect &available, const QMargins &frame);
    bool scrolls() const { return m_scroller != nullptr; }
    QSize laidOutSize() const { return m_laidOut; }
    // The scroll area the controls are in while the window scrolls.
    QScrollArea *scroller() const { return m_scroller; }

signals:
    // The controls now live in `holder`: the window, or the canvas.
    void controlsMoved(QWidget &holder);
    // The part of the window (in its own pixels) that shows the controls
    // changed: the whole window, or the scroll area's viewport.
    void visibleAreaChanged(const QRect &area);

private:
    void fitToScreen();
    void watchScreen();
    QMargins frameMargins() const;
    void startScrolling();
    void stopScrolling();
    void moveControlsTo(QWidget &holder);
    void allowResizing(bool allowed);
    void placeScroller();
    void showFocused(QWidget *focused);
    void showCursor();
    void scrollToShow(const QRect &rect);

    QWidget &m_window;
    const QSize m_laidOut;
    const QWidgetList m_controls; // in tab order
    QScrollArea *m_scroller = nullptr; // a child while the window scrolls
    QWidget *m_canvas = nullptr; // the scroller's, holding the controls
    QPointer<QWidget> m_view; // the scroller's viewport
    QPointer<QScreen> m_watchedScreen;
};

} // namespace vardelle
