// The window's translation round trip and export, switched on as the shipped
// layout never does: a generate command sends Memo6 to a translation page of
// our own, served on 127.0.0.1, its translation lands in Memo8, and Button3
// saves that to a file.

#include "announcer.h"
#include "app_test_support.h"
#include "page_server.h"
#include "round_trip_wait.h"
#include "tform1.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using vardelle::Announcer;
using vardelle::TForm1;
using vardelle::test::PageServer;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;
using vardelle::test::RoundTripRunning;
using vardelle::test::RoundTripTimeout;

namespace {

// Every review reads "Хороший сервис! Рекомендую эту услугу. Отличный товар и
// быстрый ответ", which the test page turns into English word by word.
const char *const Phrases[] = {"Хороший сервис!", "Рекомендую", "Отличный", "товар", "и", "быстрый ответ"};
const QString Translated
    = QStringLiteral("Good service! Recommend эту услугу. Excellent product and fast answer");

} // namespace

class WindowTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        vardelle::test::UseBuiltEngine();
    }

    void init()
    {
        m_folder = std::make_unique<PhraseFolder>();
        for (int list = 1; list <= 6; ++list)
            m_folder->write(list, QByteArray("\xEF\xBB\xBF") + Phrases[list - 1]);
        m_failures = std::make_unique<RecordedFailures>();
        m_form = std::make_unique<TForm1>();
        control<QCheckBox>("stlb")->setChecked(false);
        control<QCheckBox>("CheckName")->setChecked(false);
        // The shipped layout keeps these off; the round trip and export are
        // tested as they would work with them on.
        control<QCheckBox>("perevodcheck")->setEnabled(true);
        control<QCheckBox>("perevodcheck")->setChecked(true);
        control<QPushButton>("Button3")->setEnabled(true);
        control<QLineEdit>("translate")->setText(m_server.address(QStringLiteral("/?lang=ru-en&text=")));
    }
    void cleanup()
    {
        m_form.reset();
        m_failures.reset();
        m_folder.reset();
    }

    void batchIsTranslatedAsOneEntryAndSaved()
    {
        control<QPlainTextEdit>("Memo8")->setPlainText(QStringLiteral("dropped by the batch"));
        control<QPushButton>("Button2")->click();
        QCOMPARE(text("Memo6"), QStringLiteral("%1\n%1\n").arg(Review()));
        QCOMPARE(text("Memo8"), QString());

        QTRY_VERIFY_WITH_TIMEOUT(!RoundTripRunning(*m_form), RoundTripTimeout);
        QCOMPARE(text("Memo8"), QStringLiteral("%1\n%1\n\n").arg(Translated));
        QCOMPARE(m_failures->texts(), QStringList());

        control<QPushButton>("Button3")->click();
        QCOMPARE(m_failures->texts(), QStringList());
        QFile saved(QStringLiteral("ИмяФайла.csv"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(),
            QByteArray("\xEF\xBB\xBF") + QStringLiteral("%1\r\n%1\r\n\r\n").arg(Translated).toUtf8());
    }

    void singleReviewsAccumulateTheirTranslations()
    {
        control<QPushButton>("Button1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RoundTripRunning(*m_form), RoundTripTimeout);
        control<QPushButton>("Button1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RoundTripRunning(*m_form), RoundTripTimeout);
        QCOMPARE(text("Memo8"), QStringLiteral("%1\n%1\n").arg(Translated));
        QCOMPARE(m_failures->texts(), QStringList());
        // Each translation is news, as each command's result is.
        auto *news = m_form->findChild<Announcer *>()->balloon();
        QVERIFY(news->isVisibleTo(m_form.get()));
        QCOMPARE(news->text(), QStringLiteral("Перевод получен"));
        QCOMPARE(QAccessible::queryAccessibleInterface(news)->text(QAccessible::Name), news->text());
    }

    void refusedAddressLeavesTheReviewsAndNoTimer()
    {
        control<QLineEdit>("translate")->setText(QString());
        control<QPushButton>("Button1")->click();
        QCOMPARE(text("Memo6"), Review());
        QVERIFY(!RoundTripRunning(*m_form));
        QCOMPARE(m_failures->texts(), QStringList {QStringLiteral("The page address is empty.")});
    }

    // A translation holding a letter under hundreds of accents would have
    // Memo8 redraw it at every blink of the caret: it is refused, and Memo8
    // keeps what it held.
    void aLetterUnderManyAccentsIsRefused()
    {
        control<QLineEdit>("translate")
            ->setText(m_server.address(QStringLiteral("/long?size=1&accents=19999")));
        control<QPlainTextEdit>("Memo8")->setPlainText(QStringLiteral("earlier"));
        control<QPushButton>("Button1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RoundTripRunning(*m_form), RoundTripTimeout);
        QCOMPARE(text("Memo8"), QStringLiteral("earlier"));
        QCOMPARE(m_failures->texts(),
            QStringList {
                QStringLiteral("The translation has a character built of more than 32 parts, such as "
                               "a letter under many accents.")});
    }

    void exportFailureIsReported()
    {
        control<QLineEdit>("fname")->setText(QStringLiteral("no-such-folder/out"));
        control<QPushButton>("Button3")->click();
        QCOMPARE(m_failures->texts().size(), 1);
        QVERIFY2(m_failures->texts().first().startsWith(QStringLiteral("Cannot create file \"")),
            qPrintable(m_failures->texts().first()));
        QVERIFY(m_failures->texts().first().contains(QStringLiteral("no-such-folder/out.csv\". ")));
    }

private:
    static QString Review()
    {
        return QStringLiteral("Хороший сервис! Рекомендую эту услугу. Отличный товар и быстрый ответ");
    }

    template<typename Control> Control *control(const char *name) const
    {
        return vardelle::test::FindControl<Control>(*m_form, name);
    }
    QString text(const char *name) const { return control<QPlainTextEdit>(name)->toPlainText(); }

    PageServer m_server;
    std::unique_ptr<PhraseFolder> m_folder;
    std::unique_ptr<RecordedFailures> m_failures;
    std::unique_ptr<TForm1> m_form;
};

VARDELLE_WIDGET_TEST_MAIN(WindowTranslationTest)
#include "window_translation_test.moc"
