#include "screen_fit.h"

#include "focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vardelle {

namespace {

// Before the window manager has framed the window its frame is unknown: room
// for a title bar and borders as thick as the thickest common ones (Windows
// counts its invisible sizing borders in the frame). Too much only makes a
// window scroll that would just have fitted.
constexpr QMargins EstimatedFrame(8, 40, 8, 8);

constexpr int CursorMargin = 2;

// The least a scrolling window may be sized down to, as a share of the layout.
constexpr int SmallestShare = 4;

// A scroll area that leaves the scrolling on Tab to ScreenFit: its own would
// centre a control wider than the view, or show no more of a text box than
// the text cursor and a margin.
class Scroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // QScrollArea's own is the one passed over.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// The child of `holder` that `widget` is or is inside, if any.
QWidget *ChildHolding(QWidget *widget, const QWidget &holder)
{
    while (widget != nullptr && widget->parentWidget() != &holder)
        widget = widget->parentWidget();
    return widget;
}

// The window's child widgets in the order the focus passes them.
QWidgetList ControlsInFocusOrder(QWidget &window)
{
    QWidgetList controls;
    for (QWidget *widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        QWidget *control = ChildHolding(widget, window);
        if (control != nullptr && !control->isWindow() && !controls.contains(control))
            controls.append(control);
    }
    return controls;
}

// Scrolls `bar` so that `length` pixels from `start` are in a view of `view`
// pixels, moving it as little as it takes; of something longer than the view,
// its start.
void ScrollToShow(QScrollBar &bar, int start, int length, int view)
{
    if (length > view || start < bar.value())
        bar.setValue(start);
    else if (start + length > bar.value() + view)
        bar.setValue(start + length - view);
}

QMargins Between(const QRect &outer, const QRect &inner)
{
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom()};
}

} // namespace

std::optional<QSize> ScrolledWindowSize(QSize laidOut, QSize room, int barExtent)
{
    bool across = laidOut.width() > room.width(); // a horizontal bar
    bool down = laidOut.height() > room.height(); // a vertical one
    if (!across && !down)
        return std::nullopt;
    // Each bar takes its thickness from the room the other way, which may
    // then call for the other bar too.
    for (int pass = 0; pass < 2; ++pass) {
        across = across || (down && laidOut.width() + barExtent > room.width());
        down = down || (across && laidOut.height() + barExtent > room.height());
    }
    return QSize(std::min(laidOut.width() + (down ? barExtent : 0), room.width()),
        std::min(laidOut.height() + (across ? barExtent : 0), room.height()));
}

ScreenFit::ScreenFit(QWidget &window)
    : QObject(&window), m_window(window), m_laidOut(window.size()), m_controls(ControlsInFocusOrder(window))
{
    m_window.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
    connect(
        QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this, &ScreenFit::showCursor);
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        // Sent before the window reaches the screen: a window that will not
        // fit never shows at a size that does not.
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
            watchScreen();
            fitToScreen();
            break;
        // Framed by now, as a rule: the frame is known.
        case QEvent::Move:
            if (m_window.isVisible())
                fitToScreen();
            break;
        case QEvent::Resize:
            placeScroller();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Resize && m_view != nullptr && watched == m_view) {
        // Asked of the view itself: the scroll area may be going already.
        emit visibleAreaChanged(QRect(m_view->mapTo(&m_window, QPoint()), m_view->size()));
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::fitToScreen()
{
    if (const QScreen *screen = m_window.screen())
        fitTo(screen->availableGeometry(), frameMargins());
}

void ScreenFit::watchScreen()
{
    QScreen *screen = m_window.screen();
    if (screen == m_watchedScreen)
        return;
    if (m_watchedScreen)
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    m_watchedScreen = screen;
    if (screen != nullptr)
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::fitToScreen);
}

QMargins ScreenFit::frameMargins() const
{
    const QMargins frame = Between(m_window.frameGeometry(), m_window.geometry());
    return frame.isNull() ? EstimatedFrame : frame;
}

void ScreenFit::fitTo(const QRect &available, const QMargins &frame)
{
    const QSize room = available.size().shrunkBy(frame);
    const int barExtent = m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_window);
    const std::optional<QSize> size = ScrolledWindowSize(m_laidOut, room, barExtent);
    if (!size) {
        if (scrolls())
            stopScrolling();
        return;
    }
    const bool started = !scrolls();
    if (started)
        startScrolling();
    m_window.setMinimumSize((m_laidOut / SmallestShare).boundedTo(room));
    m_window.setMaximumSize((m_laidOut + QSize(barExtent, barExtent)).boundedTo(room));
    m_window.resize(started ? *size : m_window.size().boundedTo(room));
    // Its frame within the area too, where the window was placed otherwise;
    // once it scrolls, it goes where the user moves it.
    const QRect framed = m_window.geometry().marginsAdded(frame);
    if (started && !available.contains(framed)) {
        const int left = std::clamp(framed.left(), available.left(), available.right() + 1 - framed.width());
        const int top = std::clamp(framed.top(), available.top(), available.bottom() + 1 - framed.height());
        m_window.move(left, top);
    }
}

void ScreenFit::startScrolling()
{
    m_scroller = new Scroller(&m_window);
    m_scroller->setObjectName(QStringLiteral("scroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->setFixedSize(m_laidOut);
    moveControlsTo(*m_canvas);
    m_scroller->setWidget(m_canvas);
    m_view = m_scroller->viewport();
    m_view->installEventFilter(this);
    placeScroller();
    // Beneath whatever else the window holds (the news).
    m_scroller->lower();
    m_scroller->show();
    allowResizing(true);
    emit controlsMoved(*m_canvas);
}

void ScreenFit::stopScrolling()
{
    moveControlsTo(m_window);
    emit controlsMoved(m_window);
    m_view = nullptr;
    delete m_scroller;
    m_scroller = nullptr;
    m_canvas = nullptr;
    allowResizing(false);
    m_window.setFixedSize(m_laidOut);
    emit visibleAreaChanged(m_window.rect());
}

// Each control keeps its place and whether it shows; the focus passes them
// in the order it did, and stays where it was.
void ScreenFit::moveControlsTo(QWidget &holder)
{
    QWidget *focused = m_window.focusWidget();
    for (QWidget *control : m_controls) {
        const QRect place = control->geometry();
        const bool hidden = control->isHidden();
        control->setParent(&holder);
        control->setGeometry(place);
        control->setVisible(!hidden);
    }
    for (qsizetype i = 1; i < m_controls.size(); ++i)
        QWidget::setTabOrder(m_controls.at(i - 1), m_controls.at(i));
    if (focused != nullptr)
        focused->setFocus();
}

// A window of one size gets the thin border of a fixed window on Windows;
// one that scrolls, a frame to size it by. The flags go to the window as it
// is: setting them anew would make the window afresh, hidden.
void ScreenFit::allowResizing(bool allowed)
{
    Qt::WindowFlags flags = m_window.windowFlags();
    flags.setFlag(Qt::MSWindowsFixedSizeDialogHint, !allowed);
    if (flags == m_window.windowFlags())
        return;
    m_window.overrideWindowFlags(flags);
    if (QWindow *handle = m_window.windowHandle())
        handle->setFlags(flags);
}

void ScreenFit::placeScroller()
{
    if (m_scroller != nullptr)
        m_scroller->setGeometry(m_window.rect());
}

// The whole control with its focus ring, or as much of it from its top left
// as the view holds.
void ScreenFit::showFocused(QWidget *focused)
{
    if (m_canvas == nullptr)
        return;
    QWidget *control = ChildHolding(focused, *m_canvas);
    if (control == nullptr)
        return;
    scrollToShow(
        control->geometry().adjusted(-FocusRingWidth, -FocusRingWidth, FocusRingWidth, FocusRingWidth));
    showCursor();
}

// The text cursor of the focused control, as it moves, in a control larger
// than the view.
void ScreenFit::showCursor()
{
    QWidget *focused = QApplication::focusWidget();
    if (m_canvas == nullptr || focused == nullptr || !m_canvas->isAncestorOf(focused)
        || !focused->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With a margin: the widgets' own idea of where the cursor is may be a
    // pixel off what they draw.
    if (cursor.isValid())
        scrollToShow(QRect(focused->mapTo(m_canvas, cursor.topLeft()), cursor.size())
                         .adjusted(-CursorMargin, -CursorMargin, CursorMargin, CursorMargin));
}

void ScreenFit::scrollToShow(const QRect &rect)
{
    const QWidget *view = m_scroller->viewport();
    ScrollToShow(*m_scroller->horizontalScrollBar(), rect.left(), rect.width(), view->width());
    ScrollToShow(*m_scroller->verticalScrollBar(), rect.top(), rect.height(), view->height());
}

} // namespace vardelle
