// What a screen reader is told as the focus moves into a one-line field and
// out of it. Qt selects the field's text as Shift+Tab or Tab comes in and
// clears it as the focus leaves; readers are told of the focus, and of no
// selection change that only comes with it. What the user selects inside the
// field is told as ever. Runs on a real display with the accessibility bridge
// on, as under a reader; the news is caught before it reaches the bridge, by
// a recorder that the program's filter passes it on to.

#include "app_test_support.h"

#include <QAccessible>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vardelle;
using namespace vardelle::test;

namespace {

struct News {
    QAccessible::Event type;
    QObject *object;
};

QList<News> &Told()
{
    static QList<News> told;
    return told;
}

void Record(QAccessibleEvent *event)
{
    Told().append({event->type(), event->object()});
}

qsizetype CountOf(QAccessible::Event type, const QObject *object)
{
    return std::count_if(Told().cbegin(), Told().cend(),
        [&](const News &news) { return news.type == type && news.object == object; });
}

} // namespace

class FocusSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void selectionThatComesWithTheFocusIsNotTold();
    void selectionInsideTheFieldIsTold();

private:
    QLineEdit *field() const { return FindControl<QLineEdit>(m_window->form(), "fname"); }
    QPlainTextEdit *nextStop() const { return FindControl<QPlainTextEdit>(m_window->form(), "Memo8"); }

    std::unique_ptr<WindowFixture> m_window;
};

void FocusSelectionTest::initTestCase()
{
    QTRY_VERIFY2(QAccessible::isActive(), "the accessibility bridge is off");
    m_window = std::make_unique<WindowFixture>();
    // No window manager hands the window the keyboard: it takes it itself.
    m_window->form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window->form()));
    m_window->form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_window->form()));
}

void FocusSelectionTest::cleanupTestCase()
{
    m_window.reset();
}

void FocusSelectionTest::selectionThatComesWithTheFocusIsNotTold()
{
    nextStop()->setFocus();
    QTRY_VERIFY(nextStop()->hasFocus());
    Told().clear();

    QTest::keyClick(nextStop(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(field()->hasFocus());
    QCOMPARE(field()->selectedText(), field()->text()); // Qt's own: all selected on the way in
    QCOMPARE(CountOf(QAccessible::Focus, field()), 1);
    QCOMPARE(CountOf(QAccessible::TextSelectionChanged, field()), 0);

    QTest::keyClick(field(), Qt::Key_Tab);
    QTRY_VERIFY(nextStop()->hasFocus());
    QVERIFY(!field()->hasSelectedText()); // and cleared on the way out
    QCOMPARE(CountOf(QAccessible::Focus, nextStop()), 1);
    QCOMPARE(CountOf(QAccessible::TextSelectionChanged, field()), 0);
}

void FocusSelectionTest::selectionInsideTheFieldIsTold()
{
    field()->setFocus();
    QTRY_VERIFY(field()->hasFocus());
    field()->setCursorPosition(0);
    Told().clear();

    QTest::keyClick(field(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(field()->selectedText(), field()->text());
    QVERIFY(CountOf(QAccessible::TextSelectionChanged, field()) > 0);
}

VARDELLE_READER_TEST_MAIN(FocusSelectionTest, &Record)
#include "focus_selection_test.moc"
