// The translation page's pane takes its focused look at its first focus and
// not before, and looks, focused or not, as it would with that look given
// from the start.

#include "app_test_support.h"
#include "tform1.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

using vardelle::TForm1;
using vardelle::test::PhraseFolder;

namespace {

QWidget &Pane(TForm1 &form)
{
    return *form.findChild<QWidget *>(QStringLiteral("wb1"));
}

// The pane as drawn; with a style sheet it is drawn with an alpha channel.
QImage Drawn(QWidget &pane)
{
    return pane.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pane as drawn with the keyboard focus in it.
QImage FocusedPane(TForm1 &form)
{
    form.activateWindow();
    Pane(form).setFocus();
    if (!QTest::qWaitFor([&] { return Pane(form).hasFocus(); }))
        return {};
    return Drawn(Pane(form));
}

} // namespace

class PaneFocusStyleTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsStyledFromTheStart()
    {
        const PhraseFolder folder;
        folder.writeOnePhraseEach();
        TForm1 late;
        TForm1 early;
        Pane(early).setStyleSheet(QString(TForm1::PaneFocusStyle));
        for (TForm1 *form : {&late, &early}) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
        }
        QCOMPARE(Pane(late).style(), QApplication::style());

        const QImage unfocused = Drawn(Pane(late));
        QCOMPARE(unfocused, Drawn(Pane(early)));
        QCOMPARE(Pane(late).contentsRect(), Pane(early).contentsRect());

        const QImage focused = FocusedPane(late);
        QVERIFY(!focused.isNull());
        QVERIFY(focused != unfocused);
        QCOMPARE(focused, FocusedPane(early));
        QCOMPARE(Pane(late).contentsRect(), Pane(early).contentsRect());

        // And once the focus has left.
        Pane(late).clearFocus();
        Pane(early).clearFocus();
        QCOMPARE(Drawn(Pane(late)), unfocused);
        QCOMPARE(Drawn(Pane(early)), unfocused);
    }
};

VARDELLE_WIDGET_TEST_MAIN(PaneFocusStyleTest)
#include "pane_focus_style_test.moc"
