// The two generate commands: one review into Memo6, or a batch of `num`
// reviews one a line, composed from the editors' text and the controls' state
// at the moment of the click.

#include "app_test_support.h"
#include "review_batch.h"
#include "tform1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

using vardelle::TForm1;
using vardelle::test::WindowFixture;

namespace {

// What every review is with one phrase a list, the first kind, no name and
// all three closing phrases.
const QString FullReview = QStringLiteral("P1 P2 эту услугу. P3 P4 P5 P6");

// A batch that takes long enough to be caught half-way on any machine, and
// little enough memory to be allowed on any.
constexpr int LargeBatch = 200'000;

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<WindowFixture>();
        // Fixed shape: every review is FullReview.
        control<QCheckBox>("stlb")->setChecked(false);
        control<QCheckBox>("CheckName")->setChecked(false);
        control<QPlainTextEdit>("Memo8")->setPlainText(QStringLiteral("earlier translation"));
    }
    void cleanup() { m_window.reset(); }

    void button1ReplacesTheReviewAndKeepsTranslations()
    {
        click("Button1");
        click("Button1");
        QCOMPARE(text("Memo6"), FullReview);
        QCOMPARE(text("Memo8"), QStringLiteral("earlier translation"));
        QCOMPARE(m_window->failures().texts(), QStringList());
    }

    void button2Batch_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<int>("reviews");
        QTest::addColumn<QString>("failure");
        QTest::newRow("initial 2") << QStringLiteral("2") << 2 << QString();
        QTest::newRow("zero") << QStringLiteral("0") << 0 << QString();
        QTest::newRow("negative") << QStringLiteral("-3") << 0 << QString();
        QTest::newRow("leading space") << QStringLiteral(" 5") << 5 << QString();
        QTest::newRow("hexadecimal") << QStringLiteral("$A") << 10 << QString();
        QTest::newRow("trailing space")
            << QStringLiteral("5 ") << 0 << QStringLiteral("'5 ' is not a valid integer value.");
        QTest::newRow("empty") << QString() << 0 << QStringLiteral("'' is not a valid integer value.");
        QTest::newRow("Cyrillic") << QStringLiteral("два") << 0
                                  << QStringLiteral("'два' is not a valid integer value.");
    }
    void button2Batch()
    {
        QFETCH(QString, num);
        QFETCH(int, reviews);
        QFETCH(QString, failure);
        control<QLineEdit>("num")->setText(num);

        click("Button2");

        QString expected;
        for (int i = 0; i < reviews; ++i)
            expected += FullReview + QLatin1Char('\n');
        QCOMPARE(text("Memo6"), expected);
        QCOMPARE(text("Memo8"), QString());
        QCOMPARE(m_window->failures().texts(), failure.isEmpty() ? QStringList() : QStringList {failure});
        if (reviews > 0)
            QCOMPARE(control<QPlainTextEdit>("Memo6")->document()->blockCount(), reviews + 1);
    }

    // A small batch is done within the click and says so at once.
    void smallBatchFinishesWithinTheClick()
    {
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);
        click("Button2");
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 2);
        QVERIFY(!m_window->form().batchRunning());
    }

    // A batch that could never fit is refused before anything is emptied.
    void hugeBatchIsRefusedFirst_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("failure");
        QTest::newRow("decimal") << QStringLiteral("2147483647")
                                 << QStringLiteral("Not enough memory for 2147483647 reviews.");
        QTest::newRow("hexadecimal") << QStringLiteral("$7FFFFFFF")
                                     << QStringLiteral("Not enough memory for 2147483647 reviews.");
    }
    void hugeBatchIsRefusedFirst()
    {
        QFETCH(QString, num);
        QFETCH(QString, failure);
        control<QLineEdit>("num")->setText(num);
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);

        click("Button2");

        QCOMPARE(m_window->failures().texts(), QStringList {failure});
        QCOMPARE(text("Memo6"), QStringLiteral("Отзыв"));
        QCOMPARE(text("Memo8"), QStringLiteral("earlier translation"));
        QVERIFY(!m_window->form().batchRunning());
        QCOMPARE(finished.count(), 0);
    }

    // A large batch goes on between events, shows how far it has come in the
    // title, and Escape stops it with the whole reviews composed so far kept.
    void largeBatchStaysResponsiveAndStops()
    {
        const QString caption = m_window->form().windowTitle();
        QVERIFY(m_window->showActive());
        control<QLineEdit>("num")->setText(QString::number(LargeBatch));
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);
        int ticks = 0;
        QTimer other;
        connect(&other, &QTimer::timeout, this, [&ticks] { ++ticks; });
        other.start(0);

        click("Button2");
        QVERIFY(m_window->form().batchRunning());
        QCOMPARE(text("Memo8"), QString());
        QTRY_VERIFY(m_window->form().windowTitle().startsWith(caption + QStringLiteral(" — ")));
        QVERIFY(m_window->form().windowTitle().endsWith(QLatin1Char('%')));
        QVERIFY(ticks > 0);

        QTest::keyClick(&m_window->form(), Qt::Key_Escape);
        QVERIFY(!m_window->form().batchRunning());
        QCOMPARE(finished.count(), 1);
        const int composed = finished.at(0).at(0).toInt();
        QVERIFY2(composed > 0 && composed < LargeBatch, qPrintable(QString::number(composed)));
        const QString kept = text("Memo6");
        QCOMPARE(kept, (FullReview + QLatin1Char('\n')).repeated(composed));
        QCOMPARE(m_window->form().windowTitle(), caption);

        // Stopped means stopped: nothing more arrives.
        QCoreApplication::processEvents();
        QCOMPARE(text("Memo6").size(), kept.size());
        QCOMPARE(m_window->failures().texts(), QStringList());
    }

    // A large batch that runs to its end holds every review, one a line.
    void largeBatchCompletes()
    {
        const int count = 3 * vardelle::ReviewBatch::AtOnceLimit;
        control<QLineEdit>("num")->setText(QString::number(count));
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);
        click("Button2");
        QVERIFY(finished.wait());
        QCOMPARE(finished.at(0).at(0).toInt(), count);
        QCOMPARE(text("Memo6"), (FullReview + QLatin1Char('\n')).repeated(count));
        QCOMPARE(text("Memo8"), QString());
        QVERIFY(!control<QPlainTextEdit>("Memo6")->document()->isUndoAvailable());
        QCOMPARE(m_window->failures().texts(), QStringList());
    }

    // With the translate switch on, a large batch starts the round trip once it
    // is complete, as a small one does at once; a stopped one does not. An
    // empty page address makes the start show in the failures without loading
    // the engine.
    void translationFollowsACompleteBatchOnly()
    {
        QVERIFY(m_window->showActive());
        control<QCheckBox>("perevodcheck")->setChecked(true);
        control<QLineEdit>("translate")->clear();
        click("Button2");
        QCOMPARE(m_window->failures().texts().size(), 1);
        const QString started = m_window->failures().texts().at(0);

        control<QLineEdit>("num")->setText(QString::number(LargeBatch));
        click("Button2");
        QTest::keyClick(&m_window->form(), Qt::Key_Escape);
        QVERIFY(!m_window->form().batchRunning());
        QCOMPARE(m_window->failures().texts(), QStringList {started});

        control<QLineEdit>("num")->setText(QString::number(3 * vardelle::ReviewBatch::AtOnceLimit));
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);
        click("Button2");
        QCOMPARE(m_window->failures().texts(), QStringList {started});
        QVERIFY(finished.wait());
        QCOMPARE(m_window->failures().texts(), (QStringList {started, started}));
    }

    // One review replaces the box, so it ends a batch that is filling it.
    void button1StopsABatch()
    {
        control<QLineEdit>("num")->setText(QString::number(LargeBatch));
        QSignalSpy finished(&m_window->form(), &TForm1::batchFinished);
        click("Button2");
        QVERIFY(m_window->form().batchRunning());
        click("Button1");
        QVERIFY(!m_window->form().batchRunning());
        QCOMPARE(finished.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(text("Memo6"), FullReview);
    }

    void afterAFailureTheWindowGoesOn()
    {
        control<QLineEdit>("num")->setText(QStringLiteral("x"));
        click("Button2");
        QCOMPARE(m_window->failures().texts(), QStringList {"'x' is not a valid integer value."});
        click("Button1");
        QCOMPARE(text("Memo6"), FullReview);
        QCOMPARE(m_window->failures().texts().size(), 1);
    }

    // The batch reaches the box as one change, not one a review.
    void batchIsOneUpdate()
    {
        control<QLineEdit>("num")->setText(QStringLiteral("50"));
        QSignalSpy changes(control<QPlainTextEdit>("Memo6")->document(), &QTextDocument::contentsChanged);
        click("Button2");
        QVERIFY2(changes.count() <= 2, qPrintable(QString::number(changes.count())));
        QCOMPARE(control<QPlainTextEdit>("Memo6")->document()->blockCount(), 51);
    }

    // The composer reads the editors and controls as they are at the click.
    void reviewsFollowTheControls()
    {
        control<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("свой текст"));
        click("Button1");
        QCOMPARE(text("Memo6"), QStringLiteral("свой текст P2 эту услугу. P3 P4 P5 P6"));

        control<QComboBox>("ComboBox1")->setCurrentIndex(4);
        click("Button1");
        QCOMPARE(text("Memo6"), QStringLiteral("свой текст P2 это казино. P3 P4 P5 P6"));

        auto *combo = control<QComboBox>("ComboBox1");
        combo->setFocus();
        combo->lineEdit()->selectAll();
        vardelle::test::TypeKeys(combo, QStringLiteral("ж"));
        QCOMPARE(combo->currentIndex(), -1);
        click("Button1");
        QCOMPARE(text("Memo6"), QStringLiteral("свой текст . P3 P4 P5 P6"));
    }

    // With random columns and the name switch on, reviews vary only in their
    // tail and in the name, which is the text of `uname`.
    void switchesReachTheComposer()
    {
        control<QCheckBox>("stlb")->setChecked(true);
        control<QCheckBox>("CheckName")->setChecked(true);
        control<QLineEdit>("uname")->setText(QStringLiteral(" Имя "));
        std::set<QString> seen;
        for (int i = 0; i < 300; ++i) {
            click("Button1");
            seen.insert(text("Memo6"));
        }
        std::set<QString> possible;
        for (const QString &name : {QString(), QStringLiteral("  Имя ")}) {
            const QString start = QStringLiteral("P1 P2 эту услугу") + name + QStringLiteral(". P3 P4 ");
            possible.insert(start);
            possible.insert(start + QStringLiteral("P5 "));
            possible.insert(start + QStringLiteral("P5 P6"));
        }
        for (const QString &review : seen)
            QVERIFY2(possible.count(review) == 1, qPrintable(review));
        QCOMPARE(seen.size(), possible.size());
    }

private:
    template<typename Widget> Widget *control(const char *name) const
    {
        return vardelle::test::FindControl<Widget>(m_window->form(), name);
    }
    QString text(const char *name) const { return control<QPlainTextEdit>(name)->toPlainText(); }
    void click(const char *button) const { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

    std::unique_ptr<WindowFixture> m_window;
};

VARDELLE_WIDGET_TEST_MAIN(CommandsTest)

#include "commands_test.moc"
