// The focus shows on every control that can take it: a ring at least two
// pixels wide around the control, standing out 3:1 from the background it
// lies on and from what the same pixels show without the focus, with the
// system's light palette and with a dark one.

#include "app_test_support.h"
#include "colour_contrast.h"
#include "focus_ring.h"
#include "tform1.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <algorithm>
#include <memory>

using vardelle::ContrastRatio;
using vardelle::TForm1;
using vardelle::test::FindControl;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;

namespace {

// The enabled stops of the tab order: every control that takes the focus.
const QStringList FocusableControls = {"ComboBox1", "Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Button1",
    "Memo6", "info", "Button2", "Memo7", "wb1", "translate", "fname", "Memo8", "CheckName"};

// The palette of a dark desktop theme.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

// What the ring looks like along one side of a control: how many pixels
// outwards from the control's edge changed with the focus, and the least
// contrast of those pixels against their unfocused look and against the
// background just beyond them.
struct SideMeasure {
    int width = 0;
    double contrastToUnfocused = 0;
    double contrastToBackground = 0;
};

constexpr int SearchDepth = 5;

SideMeasure MeasureSide(const QImage &focused, const QImage &unfocused, QPoint edge, QPoint outwards)
{
    SideMeasure measure;
    measure.contrastToUnfocused = 21;
    QPoint pixel = edge;
    while (measure.width < SearchDepth && focused.pixel(pixel) != unfocused.pixel(pixel)) {
        measure.contrastToUnfocused = std::min(measure.contrastToUnfocused,
            ContrastRatio(focused.pixelColor(pixel), unfocused.pixelColor(pixel)));
        ++measure.width;
        pixel += outwards;
    }
    measure.contrastToBackground = measure.width == 0
        ? 0
        : ContrastRatio(focused.pixelColor(edge + outwards * (measure.width - 1)), focused.pixelColor(pixel));
    return measure;
}

} // namespace

class FocusRingTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        // The grey that just passes 4.5:1 on white.
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.00;
    }
    void contrastRatio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(ContrastRatio(first, second) - ratio) < 0.005,
            qPrintable(QString::number(ContrastRatio(first, second))));
    }

    // Light and dark, with a selection colour too faint for the background.
    void ringColourStandsOut_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("highlight");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(0x30, 0x8c, 0xc6);
        QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x82, 0xda);
        QTest::newRow("pale selection on white") << QColor(Qt::white) << QColor(0xcc, 0xe8, 0xff);
        QTest::newRow("selection as dark as the window")
            << QColor(0x20, 0x20, 0x20) << QColor(0x20, 0x20, 0x30);
    }
    void ringColourStandsOut()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, highlight);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Highlight, highlight);
        const QColor ring = vardelle::FocusRingColour(palette);
        QVERIFY2(ContrastRatio(ring, window) >= 3.0, qPrintable(ring.name()));
        // A selection colour that already stands out is kept as it is.
        if (ContrastRatio(highlight, window) >= 3.0)
            QCOMPARE(ring, highlight);
    }

    void ringAroundEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            for (const QString &name : FocusableControls)
                QTest::addRow("%s %s", dark ? "dark" : "light", qPrintable(name)) << name << dark;
        }
    }
    void ringAroundEachControl()
    {
        QFETCH(QString, control);
        QFETCH(bool, dark);
        const QPalette previous = QApplication::palette();
        if (dark)
            QApplication::setPalette(DarkPalette());
        const PhraseFolder folder;
        folder.writeOnePhraseEach();
        const RecordedFailures failures;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto *widget = FindControl<QWidget>(form, qPrintable(control));
        auto *elsewhere
            = FindControl<QWidget>(form, control == QLatin1String("Memo6") ? "ComboBox1" : "Memo6");
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        const QImage unfocused = form.grab().toImage();
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        const QImage focused = form.grab().toImage();
        QApplication::setPalette(previous);

        const QRect box = widget->geometry();
        const QPoint middle = box.center();
        const struct {
            const char *side;
            QPoint edge;
            QPoint outwards;
        } sides[] = {
            {"left", {box.left() - 1, middle.y()}, {-1, 0}},
            {"right", {box.right() + 1, middle.y()}, {1, 0}},
            {"top", {middle.x(), box.top() - 1}, {0, -1}},
            {"bottom", {middle.x(), box.bottom() + 1}, {0, 1}},
        };
        for (const auto &side : sides) {
            const SideMeasure measure = MeasureSide(focused, unfocused, side.edge, side.outwards);
            qInfo("%s %s: %d px, %.2f:1 to unfocused, %.2f:1 to background", qPrintable(control), side.side,
                measure.width, measure.contrastToUnfocused, measure.contrastToBackground);
            QVERIFY2(measure.width >= 2, side.side);
            QVERIFY2(measure.contrastToUnfocused >= 3.0, side.side);
            QVERIFY2(measure.contrastToBackground >= 3.0, side.side);
        }
        // The ring keeps to the gap between the controls: beyond it nothing changes.
        const QPoint beyond
            = box.topLeft() - QPoint(vardelle::FocusRingWidth + 1, vardelle::FocusRingWidth + 1);
        QCOMPARE(focused.pixel(beyond), unfocused.pixel(beyond));
    }

    // Every control that takes the focus is in the table above.
    void tableHoldsEveryFocusableControl()
    {
        const PhraseFolder folder;
        folder.writeOnePhraseEach();
        const RecordedFailures failures;
        const TForm1 form;
        QStringList focusable;
        for (const QWidget *child : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isEnabled() && !child->isWindow() && child->focusPolicy() & Qt::TabFocus)
                focusable << child->objectName();
        }
        focusable.sort();
        QStringList expected = FocusableControls;
        expected.sort();
        QCOMPARE(focusable, expected);
    }

    // The window loses the focus: no control shows it.
    void noRingInAnInactiveWindow()
    {
        const PhraseFolder folder;
        folder.writeOnePhraseEach();
        const RecordedFailures failures;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *memo = FindControl<QWidget>(form, "Memo1");
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        const QPoint ringPixel = memo->geometry().topLeft() - QPoint(1, 1);
        const QRgb withFocus = form.grab().toImage().pixel(ringPixel);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        const QImage inactive = form.grab().toImage();
        QCOMPARE_NE(inactive.pixel(ringPixel), withFocus);
        QCOMPARE(inactive.pixel(ringPixel), inactive.pixel(ringPixel - QPoint(3, 3)));
    }
};

VARDELLE_WIDGET_TEST_MAIN(FocusRingTest)
#include "focus_ring_test.moc"
