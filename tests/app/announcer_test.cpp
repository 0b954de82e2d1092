// Each command tells what it did, without taking the focus: a notification
// with the news as its name appears for a screen reader, and the same words
// show for a while in a balloon inside the window that covers no control and
// lets every click through. A command that fails tells nothing: the error box
// speaks for it. That a reader speaks the news is shown over AT-SPI by
// accessibility_test.py, and that Orca says it by orca_test.py.

#include "announcer.h"
#include "app_test_support.h"
#include "tform1.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using vardelle::Announcer;
using vardelle::TForm1;
using vardelle::test::WindowFixture;

namespace {

// What a screen reader finds in the balloon: its role and the name it speaks.
struct Heard {
    QAccessible::Role role;
    QString name;
    bool visible;
};

Heard WhatAReaderHears(QLabel &balloon)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&balloon);
    return {accessible->role(), accessible->text(QAccessible::Name), !accessible->state().invisible};
}

enum class Command { OneReview, Batch, Save };

} // namespace

class AnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<WindowFixture>();
        control<QPushButton>("Button3")->setEnabled(true);
        QVERIFY(m_window->showActive());
    }
    void cleanup() { m_window.reset(); }

    void commandTellsWhatItDid_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("news");
        const QString two = QStringLiteral("2");
        const QString file = QStringLiteral("отзывы");
        QTest::newRow("one review") << Command::OneReview << two << file << "Отзыв написан";
        QTest::newRow("batch of 2") << Command::Batch << two << file << "Написано отзывов: 2";
        QTest::newRow("batch of 12") << Command::Batch << QStringLiteral("12") << file
                                     << "Написано отзывов: 12";
        QTest::newRow("batch of 0") << Command::Batch << QStringLiteral("0") << file << "Написано отзывов: 0";
        // The whole path, so that a user who did not choose the folder finds
        // it; <folder> is the current one.
        QTest::newRow("file saved") << Command::Save << two << file << "Файл сохранён: <folder>/отзывы.csv";
    }
    void commandTellsWhatItDid()
    {
        QFETCH(Command, command);
        QFETCH(QString, num);
        QFETCH(QString, fileName);
        QFETCH(QString, news);
        news = QDir::toNativeSeparators(news.replace("<folder>", QDir::currentPath()));
        control<QLineEdit>("num")->setText(num);
        control<QLineEdit>("fname")->setText(fileName);
        auto *focused = control<QPlainTextEdit>("Memo1");
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        run(command);

        QCOMPARE(m_window->failures().texts(), QStringList());
        QVERIFY(focused->hasFocus());
        auto *balloon = this->balloon();
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->text(), news);
        const Heard heard = WhatAReaderHears(*balloon);
        QCOMPARE(heard.role, QAccessible::Notification);
        QCOMPARE(heard.name, news);
        QVERIFY(heard.visible);
        QCOMPARE(controlsUnder(*balloon), QStringList());
    }

    // The balloon is part of the window, not a window over it: it moves with
    // the window, goes with it, and passes every click on to what lies under it.
    void balloonBlocksNothing()
    {
        run(Command::Save);
        auto *balloon = this->balloon();
        QVERIFY(balloon->isVisible());
        QVERIFY(!balloon->isWindow());
        QCOMPARE(balloon->window(), &m_window->form());
        QVERIFY(balloon->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(m_window->form().rect().contains(balloon->geometry()));
        // The spot a second click on the save button lands on is the button's.
        auto *button = control<QPushButton>("Button3");
        const QPoint buttonCentre = button->mapTo(&m_window->form(), button->rect().center());
        QCOMPARE(m_window->form().childAt(buttonCentre), button);
    }

    // The balloon is no window of the tool-tip kind: those let the user reach
    // the window only around them, and stay where they were when it moves.
    void balloonMovesWithTheWindow()
    {
        run(Command::OneReview);
        auto *balloon = this->balloon();
        const QPoint offset = balloon->mapToGlobal(QPoint(0, 0)) - m_window->form().mapToGlobal(QPoint(0, 0));
        m_window->form().move(m_window->form().pos() + QPoint(40, 30));
        QTRY_COMPARE(balloon->mapToGlobal(QPoint(0, 0)) - m_window->form().mapToGlobal(QPoint(0, 0)), offset);
        QCOMPARE(controlsUnder(*balloon), QStringList());
    }

    // Two results in a row: the later replaces the earlier for eyes and ears.
    // The earlier balloon goes rather than take the later words: a reader
    // that comes late to the earlier news finds it gone, and does not speak
    // the later news twice.
    void laterNewsReplacesEarlier()
    {
        run(Command::OneReview);
        const QPointer<QLabel> earlier = balloon();
        QCOMPARE(WhatAReaderHears(*earlier).name, QStringLiteral("Отзыв написан"));
        run(Command::Batch);
        QVERIFY(earlier.isNull());
        auto *balloon = this->balloon();
        QCOMPARE(balloon->text(), QStringLiteral("Написано отзывов: 2"));
        QCOMPARE(WhatAReaderHears(*balloon).name, QStringLiteral("Написано отзывов: 2"));
        QCOMPARE(m_window->form().findChildren<QLabel *>(balloon->objectName()).size(), 1);
    }

    // A batch stopped by Escape is not heard as a finished one: the news says
    // it was stopped, and how many reviews it wrote.
    void stoppedBatchSaysSo()
    {
        control<QLineEdit>("num")->setText(QStringLiteral("1000000"));
        run(Command::Batch);
        QVERIFY(m_window->form().batchRunning());
        QTest::keyClick(&m_window->form(), Qt::Key_Escape);
        QVERIFY(!m_window->form().batchRunning());
        const qsizetype written = control<QPlainTextEdit>("Memo6")->toPlainText().count(u'\n');
        QVERIFY(written < 1'000'000);
        const QString news = QStringLiteral("Остановлено: написано отзывов: %1").arg(written);
        QCOMPARE(balloon()->text(), news);
        QCOMPARE(WhatAReaderHears(*balloon()).name, news);
    }

    void failedCommandTellsNothing_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("batch count not a number")
            << Command::Batch << QStringLiteral("5 ") << QStringLiteral("f");
        QTest::newRow("save into a missing folder")
            << Command::Save << QStringLiteral("2") << QStringLiteral("no-such-folder/out");
    }
    void failedCommandTellsNothing()
    {
        QFETCH(Command, command);
        QFETCH(QString, num);
        QFETCH(QString, fileName);
        control<QLineEdit>("num")->setText(num);
        control<QLineEdit>("fname")->setText(fileName);
        run(command);
        QCOMPARE(m_window->failures().all().size(), 1);
        QVERIFY(balloon() == nullptr);
    }

    // The balloon stays for ShownMilliseconds from the latest news, then goes;
    // the test runs its clock on by restarting the hiding timer at once.
    void balloonGoesAfterAWhile()
    {
        run(Command::OneReview);
        auto *balloon = this->balloon();
        auto *hiding = m_window->form().findChild<Announcer *>()->findChild<QTimer *>();
        QVERIFY(hiding != nullptr);
        QVERIFY(hiding->isActive());
        QVERIFY(hiding->isSingleShot());
        QCOMPARE(hiding->interval(), Announcer::ShownMilliseconds);
        QVERIFY(balloon->isVisible());
        hiding->start(0);
        QTRY_VERIFY(!balloon->isVisible());
        QVERIFY(!WhatAReaderHears(*balloon).visible);
    }

private:
    void run(Command command)
    {
        switch (command) {
        case Command::OneReview:
            control<QPushButton>("Button1")->click();
            break;
        case Command::Batch:
            control<QPushButton>("Button2")->click();
            break;
        case Command::Save:
            control<QPushButton>("Button3")->click();
            break;
        }
    }

    template<typename Control> Control *control(const char *name) const
    {
        return m_window->control<Control>(name);
    }
    QLabel *balloon() const { return m_window->form().findChild<Announcer *>()->balloon(); }

    // The window's controls that the balloon lies over, in its window's pixels.
    QStringList controlsUnder(const QLabel &balloon) const
    {
        const QRect covered(balloon.mapToGlobal(QPoint(0, 0)), balloon.size());
        QStringList under;
        for (const QWidget *child : m_window->form().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == &balloon || !child->isVisible())
                continue;
            if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).intersects(covered))
                under << child->objectName();
        }
        return under;
    }

    std::unique_ptr<WindowFixture> m_window;
};

VARDELLE_WIDGET_TEST_MAIN(AnnouncerTest)
#include "announcer_test.moc"
