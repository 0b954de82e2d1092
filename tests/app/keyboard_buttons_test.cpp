// Return, keypad Enter and Space press the focused command button; in the
// text boxes Return and Enter keep their meaning and press nothing.

#include "app_test_support.h"
#include "tform1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using vardelle::test::FindControl;
using vardelle::test::WindowFixture;

namespace {

// Sends synthetic key clicks to the focused widget of a freshly built window and counts button
// presses through signal spies. A button's index in this array also serves as its test data value
// and as the position of its spy in m_clicks, so the three must stay in step. For each data row,
// init() builds and activates the window before attaching the spies, the test moves the focus
// through focus(), and cleanup() drops both.
const char *const Buttons[] = {"Button1", "Button2", "Button3"};

struct Key {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key ReturnKey {"Return", Qt::Key_Return, Qt::NoModifier};
// Qt reports the keypad's key as Key_Enter with KeypadModifier, distinct from Key_Return, so both
// need a row.
const Key KeypadEnter {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier};
const Key SpaceKey {"Space", Qt::Key_Space, Qt::NoModifier};

} // namespace

class KeyboardButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<WindowFixture>();
        // The export button starts disabled; a keyboard user reaches it once it is on.
        m_window->control<QPushButton>("Button3")->setEnabled(true);
        // A widget has the keyboard focus only in an active window, so focus() depends on this.
        QVERIFY(m_window->showActive());
        for (const char *button : Buttons)
            m_clicks.push_back(std::make_unique<QSignalSpy>(
                FindControl<QPushButton>(m_window->form(), button), &QPushButton::clicked));
    }
    void cleanup()
    {
        // Without this, the next init() would append behind the old spies, and m_clicks.at(0)
        // would still be the previous window's.
        m_clicks.clear();
        m_window.reset();
    }

    void keyPressesFocusedButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        for (int button = 0; button < 3; ++button) {
            for (const Key &key : {ReturnKey, KeypadEnter, SpaceKey})
                QTest::addRow("%s %s", Buttons[button], key.name) << button << int(key.key) << key.modifiers;
        }
    }
    void keyPressesFocusedButton()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        focus(Buttons[button]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        // Exactly one click on the focused button and none elsewhere: for button 1 the counts must
        // be 0, 1, 0.
        for (int other = 0; other < 3; ++other)
            QCOMPARE(m_clicks.at(other)->count(), other == button ? 1 : 0);
        QCOMPARE(m_window->failures().texts(), QStringList());
    }

    void enterKeepsItsMeaningInTextBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        for (const char *box : {"Memo1", "Memo6", "Memo8", "info", "fname", "translate"}) {
            for (const Key &key : {ReturnKey, KeypadEnter})
                QTest::addRow("%s %s", box, key.name)
                    << QString::fromLatin1(box) << int(key.key) << key.modifiers;
        }
    }
    void enterKeepsItsMeaningInTextBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QWidget *widget = focus(qPrintable(box));
        auto *multiLine = qobject_cast<QPlainTextEdit *>(widget);
        // Blocks are paragraphs, so word wrap does not affect the count: Memo6, holding one word,
        // goes from 1 to 2. The 0 for a single-line box is never compared.
        const int lines = multiLine ? multiLine->blockCount() : 0;
        QTest::keyClick(widget, Qt::Key(key), modifiers);
        // A multi-line box starts a new line; a single-line one keeps its text as it was.
        if (multiLine)
            QCOMPARE(multiLine->blockCount(), lines + 1);
        QVERIFY(widget->hasFocus());
        for (const auto &clicks : m_clicks)
            QCOMPARE(clicks->count(), 0);
    }

private:
    // Returns the widget once it really has the focus. QVERIFY cannot be used here because it
    // returns without a value, so a timeout ends the whole test program through qFatal.
    QWidget *focus(const char *name)
    {
        auto *widget = FindControl<QWidget>(m_window->form(), name);
        widget->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([&] { return widget->hasFocus(); }))
            qFatal("%s takes no focus", name);
        return widget;
    }

    std::unique_ptr<WindowFixture> m_window;
    std::vector<std::unique_ptr<QSignalSpy>> m_clicks;
};

VARDELLE_WIDGET_TEST_MAIN(KeyboardButtonsTest)
#include "keyboard_buttons_test.moc"
