// A window on a screen too small for its layout: at twice the size on a
// 1920x1080 screen (QT_SCALE_FACTOR=2, as CTest runs it), it is no larger
// than the screen, scrolls, and shows each control as it takes the focus. On
// a second screen twice as large (two_screens.json), it is as laid out.

#include "announcer.h"
#include "app_test_support.h"
#include "focus_ring.h"
#include "screen_fit.h"
#include "tform1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

using vardelle::ScreenFit;
using vardelle::ScrolledWindowSize;
using vardelle::test::WindowFixture;

Q_DECLARE_METATYPE(std::optional<QSize>)

namespace {

const QSize LaidOut(1110, 660);

// The enabled stops of the tab order, as the window starts.
const QStringList TabStops = {"ComboBox1", "Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Button1", "Memo6",
    "info", "Button2", "Memo7", "wb1", "translate", "fname", "Memo8", "CheckName"};

// The control of the window's layout that holds `widget`.
QString ControlName(const QWidget *widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (TabStops.contains(widget->objectName()))
            return widget->objectName();
    }
    return {};
}

// The part of `rect` (in the canvas's pixels) in the scroll area's view.
QRect InView(const QScrollArea &scroller, const QRect &rect)
{
    const QRect view(-scroller.widget()->pos(), scroller.viewport()->size());
    return rect & view;
}

// Whether as much of `rect` is in view as the view can hold, each way.
bool ShownAsFarAsFits(const QScrollArea &scroller, const QRect &rect)
{
    const QSize view = scroller.viewport()->size();
    const QSize shown = InView(scroller, rect).size();
    return shown.width() == std::min(rect.width(), view.width())
        && shown.height() == std::min(rect.height(), view.height());
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<WindowFixture>();
        QVERIFY(m_window->showActive());
        m_fit = m_window->form().findChild<ScreenFit *>();
        QVERIFY(m_fit != nullptr);
    }
    void cleanup()
    {
        QCOMPARE(m_window->failures().texts(), QStringList());
        m_window.reset();
    }

    void scrolledWindowSize_data()
    {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<std::optional<QSize>>("expected");
        const std::optional<QSize> fits;
        QTest::newRow("room to spare") << QSize(1900, 1000) << fits;
        QTest::newRow("just the layout") << LaidOut << fits;
        QTest::newRow("too low: a vertical bar") << QSize(1900, 500) << std::optional(QSize(1110 + 15, 500));
        QTest::newRow("too narrow: a horizontal bar")
            << QSize(900, 1000) << std::optional(QSize(900, 660 + 15));
        QTest::newRow("both") << QSize(900, 500) << std::optional(QSize(900, 500));
        QTest::newRow("too low, and the bar makes it too narrow")
            << QSize(1115, 500) << std::optional(QSize(1115, 500));
        QTest::newRow("too narrow, and the bar makes it too low")
            << QSize(1000, 670) << std::optional(QSize(1000, 670));
    }
    // Not the window's: the size alone, with bars 15 pixels thick.
    void scrolledWindowSize()
    {
        QFETCH(QSize, room);
        QFETCH(std::optional<QSize>, expected);
        QCOMPARE(ScrolledWindowSize(LaidOut, room, 15), expected);
    }

    // Frame and all within the screen's available area, which is half the
    // screen's pixels each way, and smaller than the layout.
    void windowWithinScreen()
    {
        auto &form = m_window->form();
        const QRect available = form.screen()->availableGeometry();
        QVERIFY2(available.width() < LaidOut.width() && available.height() < LaidOut.height(),
            "the screen holds the whole layout; is QT_SCALE_FACTOR=2 set?");
        QVERIFY(m_fit->scrolls());
        QVERIFY2(available.contains(form.frameGeometry()),
            qPrintable(QStringLiteral("%1 %2").arg(ToText(form.frameGeometry()), ToText(available))));
        QVERIFY(form.maximumWidth() <= available.width() && form.maximumHeight() <= available.height());
        // Sized by the user up to the layout, and not beyond the screen.
        QVERIFY(form.minimumWidth() < form.width() && form.minimumHeight() < form.height());
        QScrollArea &scroller = *m_fit->scroller();
        QCOMPARE(scroller.widget()->size(), LaidOut);
        QVERIFY(scroller.horizontalScrollBar()->maximum() > 0 && scroller.verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroller.focusPolicy(), Qt::NoFocus);
    }

    // Every stop, in its order, comes into view with its ring as Tab reaches
    // it, and the ring is drawn around it.
    void tabShowsEachControl()
    {
        QScrollArea &scroller = *m_fit->scroller();
        auto *first = m_window->control<QWidget>("ComboBox1");
        first->setFocus();
        QTRY_VERIFY(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));
        for (const QString &name : TabStops.mid(1) + TabStops.mid(0, 1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(ControlName(QApplication::focusWidget()), name);
            const auto *control = m_window->control<QWidget>(qPrintable(name));
            QCOMPARE(control->parentWidget(), scroller.widget());
            const QRect ringed = control->geometry().adjusted(-vardelle::FocusRingWidth,
                -vardelle::FocusRingWidth, vardelle::FocusRingWidth, vardelle::FocusRingWidth);
            QVERIFY2(ShownAsFarAsFits(scroller, ringed),
                qPrintable(name
                    + QStringLiteral(": %1 of %2 in view")
                          .arg(ToText(InView(scroller, ringed)), ToText(ringed))));
            QVERIFY2(RingDrawnAround(scroller, *control), qPrintable(name));
        }
    }

    // Typing at the end of a line of a box wider than the view: the view
    // follows the text cursor.
    void viewFollowsTextCursor()
    {
        QScrollArea &scroller = *m_fit->scroller();
        auto *reviews = m_window->control<QPlainTextEdit>("Memo6");
        // One line, a little short of the box's width.
        const int letters
            = (reviews->viewport()->width() - 20) / reviews->fontMetrics().horizontalAdvance('x');
        reviews->setPlainText(QString(letters, QLatin1Char('x')));
        reviews->setFocus();
        QTRY_VERIFY(reviews->hasFocus());
        QTest::keyClick(reviews, Qt::Key_Home);
        QCOMPARE(scroller.horizontalScrollBar()->value(), reviews->x() - vardelle::FocusRingWidth);
        reviews->moveCursor(QTextCursor::End);
        const QRect cursor
            = reviews->cursorRect().translated(reviews->viewport()->mapTo(scroller.widget(), QPoint()));
        QVERIFY2(cursor.right() > scroller.viewport()->width(),
            qPrintable(QStringLiteral("the line ends within the view, at %1: a wider test is needed")
                           .arg(cursor.right())));
        QVERIFY2(InView(scroller, cursor) == cursor,
            qPrintable(QStringLiteral("the cursor at %1, in view %2")
                           .arg(ToText(cursor), ToText(InView(scroller, cursor)))));
    }

    // The news shows in the top right corner of what is in view.
    void newsInView()
    {
        auto &form = m_window->form();
        form.Button1Click();
        const auto *news = form.findChild<vardelle::Announcer *>()->balloon();
        QTRY_VERIFY(news->isVisible());
        const QWidget *view = m_fit->scroller()->viewport();
        const QRect viewInWindow(view->mapTo(&form, QPoint()), view->size());
        QVERIFY2(viewInWindow.contains(news->geometry()), qPrintable(ToText(news->geometry())));
        QVERIFY(news->geometry().right() > viewInWindow.right() - 10);
    }

    // Back on a screen that holds it, the window is as laid out again: one
    // size, the controls its own in their places and order.
    void laidOutAgainOnALargerScreen()
    {
        auto &form = m_window->form();
        const auto *reviews = m_window->control<QWidget>("Memo6");
        const QRect place = reviews->geometry();
        m_fit->fitTo(QRect(0, 0, 1920, 1080), QMargins(4, 30, 4, 4));
        QVERIFY(!m_fit->scrolls());
        QVERIFY(form.findChild<QScrollArea *>() == nullptr);
        QCOMPARE(form.size(), LaidOut);
        QCOMPARE(form.minimumSize(), LaidOut);
        QCOMPARE(form.maximumSize(), LaidOut);
        QCOMPARE(reviews->parentWidget(), &form);
        QCOMPARE(reviews->geometry(), place);
        QVERIFY(reviews->isVisible());
        QVERIFY(form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QWidget *first = m_window->control<QWidget>("ComboBox1");
        first->setFocus();
        QTRY_VERIFY(first->isAncestorOf(QApplication::focusWidget()) || first->hasFocus());
        for (const QString &name : TabStops.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(ControlName(QApplication::focusWidget()), name);
        }
        // And scrolling once more on a small one.
        m_fit->fitTo(QRect(0, 0, 960, 540), QMargins(4, 30, 4, 4));
        QVERIFY(m_fit->scrolls());
        QVERIFY(!form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(form.width() <= 952 && form.height() <= 506);
    }

    // Moved to a screen that holds it, and back: laid out, and scrolling
    // again.
    void judgedAgainOnAnotherScreen()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QVERIFY2(screens.size() == 2, "run with two screens, the second twice as large");
        auto &form = m_window->form();
        QVERIFY(m_fit->scrolls());
        form.windowHandle()->setScreen(screens.at(1));
        form.move(screens.at(1)->availableGeometry().topLeft() + QPoint(50, 50));
        QTRY_COMPARE(form.screen(), screens.at(1));
        QTRY_VERIFY(!m_fit->scrolls());
        QCOMPARE(form.size(), LaidOut);
        form.windowHandle()->setScreen(screens.at(0));
        form.move(QPoint(0, 0));
        QTRY_COMPARE(form.screen(), screens.at(0));
        QTRY_VERIFY(m_fit->scrolls());
        QVERIFY(screens.at(0)->availableGeometry().contains(form.frameGeometry()));
    }

private:
    static QString ToText(const QRect &rect)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }

    // The ring's colour just outside the control's top left corner, on the
    // canvas as the window shows it.
    static bool RingDrawnAround(QScrollArea &scroller, const QWidget &control)
    {
        QWidget &canvas = *scroller.widget();
        const QImage shown = canvas.grab().toImage();
        const QPoint corner = control.geometry().topLeft() - QPoint(1, 1);
        const QColor ring = vardelle::FocusRingColour(canvas.palette());
        return shown.pixelColor(corner * shown.devicePixelRatio()) == ring;
    }

    std::unique_ptr<WindowFixture> m_window;
    ScreenFit *m_fit = nullptr;
};

VARDELLE_WIDGET_TEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
