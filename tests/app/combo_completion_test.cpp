// Completion in the kind selector, typed key by key as a user would.

#include "app_test_support.h"
#include "combo_completion.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using vardelle::ComboCompletion;

class ComboCompletionTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each row of the table, so no row sees the text, selection or index that an
    // earlier one left.
    void init()
    {
        m_combo = std::make_unique<QComboBox>();
        m_combo->setEditable(true);
        // The order matters to the rows below: indexes count from 0, and "Игра" at 3 stands before
        // "Игровой" at 7, which begins with the same three letters.
        m_combo->addItems(
            {"Услуги", "Товар", "Приложение", "Игра", "Казино", "Слоты", "Организация", "Игровой"});
        new ComboCompletion(*m_combo);
        m_combo->show();
        // The window must be active before the combo box can take the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(m_combo.get()));
        m_combo->setFocus();
        m_combo->lineEdit()->selectAll(); // the user's typing replaces "Услуги"
    }
    void cleanup() { m_combo.reset(); }

    // Keys typed after selecting all; Backspace is written as '\b'.
    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("index");
        QTest::newRow("first letter") << "т"
                                      << "Товар"
                                      << "овар" << 1;
        // The text takes the item's own case, "Игра" and not "иГра", and the part not yet typed is
        // selected so that the next key replaces it.
        QTest::newRow("case ignored") << "иГ"
                                      << "Игра"
                                      << "ра" << 3;
        QTest::newRow("first of two in list order") << "игр"
                                                    << "Игра"
                                                    << "а" << 3;
        // After "игр" the box shows "Игра" with "а" selected. The "о" replaces that letter, and
        // "Игро" begins only "Игровой".
        QTest::newRow("typing on into a later item") << "игро"
                                                     << "Игровой"
                                                     << "вой" << 7;
        QTest::newRow("whole item") << "слоты"
                                    << "Слоты"
                                    << "" << 5;
        QTest::newRow("begins no item") << "ж"
                                        << "ж"
                                        << "" << -1;
        // The "т" has already become the "Т" of "Товар", and "я" replaces the selected "овар"; the
        // capital stays although no item fits any longer.
        QTest::newRow("leaves the items") << "тя"
                                          << "Тя"
                                          << "" << -1;
        // "игра" completes the item with nothing left selected, so "!" is appended to it.
        QTest::newRow("past the end of an item") << "игра!"
                                                 << "Игра!"
                                                 << "" << -1;
        // "тов" shows "Товар" with "ар" selected, and Backspace deletes just that selection.
        // Completing again at once would make the key useless, so the text stays "Тов" with no
        // current item.
        QTest::newRow("backspace drops the completion") << "тов\b"
                                                        << "Тов"
                                                        << "" << -1;
        // The first Backspace removes the selected "ар" and the second the typed "в".
        QTest::newRow("backspace then a letter") << "тов\b\b"
                                                 << "То"
                                                 << "" << -1;
        // A deletion holds completion back for that key alone: "Тов" and "а" make "Това", which
        // finds "Товар" again.
        QTest::newRow("typing after backspace completes again") << "тов\bа"
                                                                << "Товар"
                                                                << "р" << 1;
        // A fully typed item has no selected tail, so Backspace takes its last letter, and the
        // index goes back to -1.
        QTest::newRow("backspace on a whole item") << "казино\b"
                                                   << "Казин"
                                                   << "" << -1;
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(int, index);
        // Keys go in one at a time because each one works on the text and selection that the one
        // before it left.
        for (const QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(m_combo.get(), Qt::Key_Backspace);
            else
                vardelle::test::TypeKeys(m_combo.get(), QString(key));
        }
        QCOMPARE(m_combo->lineEdit()->text(), text);
        QCOMPARE(m_combo->lineEdit()->selectedText(), selected);
        QCOMPARE(m_combo->currentIndex(), index);
    }

    // A letter typed in the middle of the text counts where the caret stands.
    void typingAtTheCaret()
    {
        // The "и" completes to "Игра" with "гра" selected, then "а" replaces that, leaving "Иа",
        // which begins no item.
        vardelle::test::TypeKeys(m_combo.get(), QStringLiteral("иа"));
        QCOMPARE(m_combo->currentIndex(), -1);
        // With the caret after "И", the "г" gives "Ига", still no item, and the "р" gives "Игра",
        // a whole item at index 3.
        m_combo->lineEdit()->setCursorPosition(1);
        vardelle::test::TypeKeys(m_combo.get(), QStringLiteral("гр"));
        QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Игра"));
        QCOMPARE(m_combo->currentIndex(), 3);
    }

private:
    std::unique_ptr<QComboBox> m_combo;
};

VARDELLE_WIDGET_TEST_MAIN(ComboCompletionTest)

#include "combo_completion_test.moc"
