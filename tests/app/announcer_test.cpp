// Each command tells what it did, without taking the focus: a notification
// with the news as its name appears for a screen reader, and the same words
// show for a while in a balloon over the box the command filled. A command
// that fails tells nothing: the error box speaks for it. That a reader
// speaks the news is shown over AT-SPI by accessibility_test.py.

#include "announcer.h"
#include "app_test_support.h"
#include "tform1.h"
#include "translation_round_trip.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using vardelle::Announcer;
using vardelle::TForm1;
using vardelle::TranslationRoundTrip;
using vardelle::test::FindControl;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;

namespace {

// What a screen reader finds in the balloon: its role and the name it speaks.
struct Heard {
    QAccessible::Role role;
    QString name;
    bool visible;
};

Heard WhatAReaderHears(Announcer &balloon)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&balloon);
    return {accessible->role(), accessible->text(QAccessible::Name), !accessible->state().invisible};
}

enum class Command { OneReview, Batch, Save, Translation };

} // namespace

class AnnouncerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<PhraseFolder>();
        m_folder->writeOnePhraseEach();
        m_failures = std::make_unique<RecordedFailures>();
        m_form = std::make_unique<TForm1>();
        FindControl<QPushButton>(*m_form, "Button3")->setEnabled(true);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup()
    {
        m_form.reset();
        m_failures.reset();
        m_folder.reset();
    }

    void commandTellsWhatItDid_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("news");
        const QString two = QStringLiteral("2");
        const QString file = QStringLiteral("отзывы");
        QTest::newRow("one review") << Command::OneReview << two << file << "Memo6"
                                    << "Отзыв написан";
        QTest::newRow("batch of 2") << Command::Batch << two << file << "Memo6"
                                    << "Написано отзывов: 2";
        QTest::newRow("batch of 12") << Command::Batch << QStringLiteral("12") << file << "Memo6"
                                     << "Написано отзывов: 12";
        QTest::newRow("batch of 0") << Command::Batch << QStringLiteral("0") << file << "Memo6"
                                    << "Написано отзывов: 0";
        QTest::newRow("file saved") << Command::Save << two << file << "Button3"
                                    << "Файл сохранён: отзывы.csv";
        QTest::newRow("translation") << Command::Translation << two << file << "Memo8"
                                     << "Перевод получен";
    }
    void commandTellsWhatItDid()
    {
        QFETCH(Command, command);
        QFETCH(QString, num);
        QFETCH(QString, fileName);
        QFETCH(QString, place);
        QFETCH(QString, news);
        FindControl<QLineEdit>(*m_form, "num")->setText(num);
        FindControl<QLineEdit>(*m_form, "fname")->setText(fileName);
        auto *focused = FindControl<QPlainTextEdit>(*m_form, "Memo1");
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        run(command);

        QCOMPARE(m_failures->texts(), QStringList());
        QVERIFY(focused->hasFocus());
        auto *balloon = m_form->findChild<Announcer *>();
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->text(), news);
        const Heard heard = WhatAReaderHears(*balloon);
        QCOMPARE(heard.role, QAccessible::Notification);
        QCOMPARE(heard.name, news);
        QVERIFY(heard.visible);
        const auto *placeWidget = FindControl<QWidget>(*m_form, qPrintable(place));
        const QRect placeRect(placeWidget->mapToGlobal(QPoint(0, 0)), placeWidget->size());
        QVERIFY2(placeRect.intersects(balloon->geometry()),
            qPrintable(QStringLiteral("balloon at %1,%2").arg(balloon->x()).arg(balloon->y())));
    }

    // Two results in a row: the later replaces the earlier for eyes and ears.
    void laterNewsReplacesEarlier()
    {
        run(Command::OneReview);
        run(Command::Batch);
        auto *balloon = m_form->findChild<Announcer *>();
        QCOMPARE(balloon->text(), QStringLiteral("Написано отзывов: 2"));
        QCOMPARE(WhatAReaderHears(*balloon).name, QStringLiteral("Написано отзывов: 2"));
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
        FindControl<QLineEdit>(*m_form, "num")->setText(num);
        FindControl<QLineEdit>(*m_form, "fname")->setText(fileName);
        run(command);
        QCOMPARE(m_failures->all().size(), 1);
        auto *balloon = m_form->findChild<Announcer *>();
        QVERIFY(!balloon->isVisible());
        QVERIFY(!WhatAReaderHears(*balloon).visible);
    }

    void balloonGoesAfterAWhile()
    {
        run(Command::OneReview);
        const auto *balloon = m_form->findChild<Announcer *>();
        QVERIFY(balloon->isVisible());
        QTest::qWait(Announcer::ShownMilliseconds / 2);
        QVERIFY(balloon->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!balloon->isVisible(), Announcer::ShownMilliseconds);
    }

private:
    void run(Command command)
    {
        switch (command) {
        case Command::OneReview:
            FindControl<QPushButton>(*m_form, "Button1")->click();
            break;
        case Command::Batch:
            FindControl<QPushButton>(*m_form, "Button2")->click();
            break;
        case Command::Save:
            FindControl<QPushButton>(*m_form, "Button3")->click();
            break;
        case Command::Translation:
            // As the round trip reports a page's translation.
            emit m_form->findChild<TranslationRoundTrip *>()->translationRead(QStringLiteral("A review"));
            QCOMPARE(
                FindControl<QPlainTextEdit>(*m_form, "Memo8")->toPlainText(), QStringLiteral("A review\n"));
            break;
        }
    }

    std::unique_ptr<PhraseFolder> m_folder;
    std::unique_ptr<RecordedFailures> m_failures;
    std::unique_ptr<TForm1> m_form;
};

VARDELLE_WIDGET_TEST_MAIN(AnnouncerTest)
#include "announcer_test.moc"
