// Start-up: the creation handler loads ru/1.txt … ru/6.txt into the list
// editors; a failure stops the loading, shows one error box, and the window
// still opens.

#include "app_test_support.h"
#include "list_bounds.h"
#include "tform1.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>
#include <memory>

#include <sys/stat.h>

using vardelle::ListBounds;
using vardelle::TForm1;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;

namespace {

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // `missing` is the list whose file is absent (0: none); `broken` the one
    // whose file has bad UTF-8 after its mark (0: none).
    void loading_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("broken");
        QTest::addColumn<int>("loaded"); // lists 1..loaded hold their phrases
        QTest::newRow("all files") << 0 << 0 << 6;
        QTest::newRow("ru/3.txt missing") << 3 << 0 << 2;
        QTest::newRow("ru/1.txt missing") << 1 << 0 << 0;
        QTest::newRow("ru/6.txt missing") << 6 << 0 << 5;
        QTest::newRow("bad UTF-8 in ru/2.txt") << 0 << 2 << 1;
    }
    void loading()
    {
        QFETCH(int, missing);
        QFETCH(int, broken);
        QFETCH(int, loaded);
        PhraseFolder folder;
        for (int number = 1; number <= 6; ++number) {
            if (number == broken)
                folder.write(number,
                    "\xEF\xBB\xBF"
                    "ok\r\n\xC3\x28\r\n");
            else if (number != missing)
                folder.write(number,
                    "\xEF\xBB\xBF"
                    "фраза "
                        + QByteArray::number(number) + "\r\nвторая\r\n");
        }

        RecordedFailures failures;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        for (int number = 1; number <= 6; ++number) {
            const auto *editor = form.listEditors().at(number - 1);
            const QString expected
                = number <= loaded ? QStringLiteral("фраза %1\nвторая\n").arg(number) : QString();
            QCOMPARE(editor->toPlainText(), expected);
        }
        QCOMPARE(form.findChild<QPlainTextEdit *>(QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("Отзыв"));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentIndex(), 0);

        QStringList expectedFailures;
        if (missing != 0)
            expectedFailures << QStringLiteral("Cannot open file \"%1\". %2.")
                                    .arg(folder.absolutePath(missing), SystemText(ENOENT));
        if (broken != 0)
            expectedFailures << QStringLiteral(
                "No mapping for the Unicode character exists in the target multi-byte code page.");
        QCOMPARE(failures.texts(), expectedFailures);
        for (const auto &failure : failures.all())
            QCOMPARE(failure.caption, QStringLiteral("Vardelle"));
    }

    // A list that no user keeps and an editor could not take fails like a
    // file that is too large (too many lines, counted as the editor counts
    // them; a line too long in code units, a character of too many parts): lists 1 to 3
    // loaded, list 4 and later as they were, one box. What is within the
    // bounds loads whole, in as many lines as the file has.
    void listsBeyondTheBounds_data()
    {
        QTest::addColumn<QByteArray>("list4");
        QTest::addColumn<int>("lines"); // of list 4 in its editor, when it loads
        QTest::addColumn<QString>("reason"); // empty: it loads
        const QByteArray bom = "\xEF\xBB\xBF";
        const QByteArray accent = "\xCC\x81"; // U+0301, one UTF-16 unit
        const QByteArray emoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
        const QByteArray paragraphSeparator = "\xE2\x80\xA9"; // U+2029
        const QByteArray frameStart = "\xEF\xB7\x90"; // U+FDD0
        constexpr auto MostLines = static_cast<qsizetype>(ListBounds::MostLines);
        constexpr auto LongestLine = static_cast<qsizetype>(ListBounds::LongestLine);
        const QString tooManyLines = QStringLiteral("More than %1 lines").arg(MostLines);
        const auto tooLong = [](int line) {
            return QStringLiteral("Line %1 is longer than %2 characters").arg(line).arg(LongestLine);
        };
        QTest::newRow("most lines") << QByteArray("\n").repeated(MostLines) << int(MostLines + 1)
                                    << QString();
        QTest::newRow("most lines, the last without a break")
            << QByteArray("a\n").repeated(MostLines - 1) + "a" << int(MostLines) << QString();
        QTest::newRow("one line too many") << QByteArray("\n").repeated(MostLines + 1) << 0 << tooManyLines;
        QTest::newRow("a mebibyte of line feeds") << QByteArray("\n").repeated(1 << 20) << 0 << tooManyLines;
        QTest::newRow("one line too many, by paragraph separators")
            << bom + QByteArray("a" + paragraphSeparator).repeated(MostLines) + "a" << 0 << tooManyLines;
        QTest::newRow("one line too many, by frame marks")
            << bom + QByteArray("a\n").repeated(MostLines - 1) + "a" + frameStart + "a" << 0 << tooManyLines;
        QTest::newRow("a line of 5,000 letters") << bom + QStringLiteral("я").repeated(5000).toUtf8()
                + "\r\nok\r\n" << 3 << QString();
        QTest::newRow("longest line") << QByteArray("x").repeated(LongestLine) + "\r\n" << 2 << QString();
        QTest::newRow("longest line in emoji, two units each")
            << bom + emoji.repeated(LongestLine / 2) << 1 << QString();
        QTest::newRow("line too long in emoji")
            << bom + emoji.repeated(LongestLine / 2) + "x" << 0 << tooLong(1);
        QTest::newRow("line too long")
            << "a\r\n" + QByteArray("x").repeated(LongestLine + 1) << 0 << tooLong(2);
        QTest::newRow("line too long by one emoji")
            << bom + "a\n" + QByteArray("x").repeated(LongestLine) + emoji << 0 << tooLong(2);
        QTest::newRow("two longest lines parted by a paragraph separator") << bom
                + QByteArray("x").repeated(LongestLine) + paragraphSeparator
                + QByteArray("x").repeated(LongestLine) << 2 << QString();
        QTest::newRow("a frame mark parts a line") << bom + "a" + frameStart + "b" << 2 << QString();
        QTest::newRow("a line of a mebibyte") << QByteArray("x").repeated(1 << 20) << 0 << tooLong(1);
        QTest::newRow("a letter with 31 accents") << bom + "a" + accent.repeated(31) << 1 << QString();
        QTest::newRow("a letter with 32 accents")
            << bom + "ok\nok\nok\na" + accent.repeated(32) << 0
            << QStringLiteral(
                   "Line 4 has a character built of more than 32 parts, such as a letter under many accents");
        QTest::newRow("a Cyrillic letter with 32 accents, in a Cyrillic line")
            << bom + QStringLiteral("слово ").repeated(8).toUtf8() + "\xD1\x8F" + accent.repeated(32) << 0
            << QStringLiteral(
                   "Line 1 has a character built of more than 32 parts, such as a letter under many accents");
        QTest::newRow("an emoji family and flags") << bom
                + QStringLiteral("семья \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 "
                                 "\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA")
                      .toUtf8() << 1 << QString();
    }
    void listsBeyondTheBounds()
    {
        QFETCH(QByteArray, list4);
        QFETCH(int, lines);
        QFETCH(QString, reason);
        PhraseFolder folder;
        folder.writeOnePhraseEach();
        folder.write(4, list4);

        RecordedFailures failures;
        TForm1 form;
        QTRY_VERIFY_WITH_TIMEOUT(form.listsWhole(), 20'000);

        const bool loads = reason.isEmpty();
        for (int number = 1; number <= 6; ++number) {
            const QString text = form.listEditors().at(number - 1)->toPlainText();
            if (number < 4 || (loads && number > 4))
                QCOMPARE(text, QStringLiteral("P%1\n").arg(number));
            else if (!loads)
                QCOMPARE(text, QString());
        }
        if (loads)
            QCOMPARE(form.listEditors().at(3)->document()->blockCount(), lines);
        QCOMPARE(failures.texts(),
            loads ? QStringList()
                  : QStringList {
                      QStringLiteral("Cannot open file \"%1\". %2.").arg(folder.absolutePath(4), reason)});
    }

    // Six lists of a mebibyte of short phrases fill between events: the window
    // is made before they are whole, and they are whole afterwards, each
    // editor's last line its file's last line. Whatever needs them before
    // then (a generate command, a key typed into a list) finds them whole.
    void longListsFillBetweenEvents_data()
    {
        QTest::addColumn<QString>("before"); // what happens before the lists are whole
        QTest::newRow("nothing") << QString();
        QTest::newRow("Отзыв!") << QStringLiteral("Button1");
        QTest::newRow("Отзывов") << QStringLiteral("Button2");
        QTest::newRow("a key in list 3") << QStringLiteral("Memo3");
    }
    void longListsFillBetweenEvents()
    {
        QFETCH(QString, before);
        PhraseFolder folder;
        constexpr int Lines = 30'000; // a mebibyte of them
        for (int number = 1; number <= 6; ++number) {
            QByteArray file = "\xEF\xBB\xBF";
            for (int line = 1; line <= Lines; ++line)
                file += QStringLiteral("фраза %1 списка %2\r\n").arg(line).arg(number).toUtf8();
            folder.write(number, file);
        }

        RecordedFailures failures;
        TForm1 form;
        QVERIFY(failures.all().isEmpty());
        QVERIFY(!form.listsWhole());
        if (before == QStringLiteral("Memo3"))
            QTest::keyClick(form.findChild<QPlainTextEdit *>(before), Qt::Key_X);
        else if (!before.isEmpty())
            form.findChild<QPushButton *>(before)->click();
        if (!before.isEmpty())
            QVERIFY(form.listsWhole());
        QTRY_VERIFY_WITH_TIMEOUT(form.listsWhole(), 20'000);

        for (int number = 1; number <= 6; ++number) {
            const QTextDocument *document = form.listEditors().at(number - 1)->document();
            QCOMPARE(document->blockCount(), Lines + 1);
            QCOMPARE(document->lastBlock().previous().text(),
                QStringLiteral("фраза %1 списка %2").arg(Lines).arg(number));
            const QString first = QStringLiteral("фраза 1 списка %1").arg(number);
            QCOMPARE(document->firstBlock().text(),
                number == 3 && before == QStringLiteral("Memo3") ? "x" + first : first);
        }
        const QString review = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo6"))->toPlainText();
        if (before.startsWith(QStringLiteral("Button")))
            QVERIFY2(review.startsWith(QStringLiteral("фраза ")), qPrintable(review));
        QVERIFY(failures.all().isEmpty());
    }

    // A FIFO in place of ru/2.txt neither holds up the start waiting for a
    // writer nor gets read: it fails like a missing file, once, and the window
    // opens with list 1 loaded.
    void fifoAsPhraseFile()
    {
        PhraseFolder folder;
        folder.writeOnePhraseEach();
        QVERIFY(QFile::remove(folder.absolutePath(2)));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.absolutePath(2)).constData(), 0600), 0);

        RecordedFailures failures;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(
            form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(), QStringLiteral("P1\n"));
        for (int number = 2; number <= 6; ++number)
            QCOMPARE(form.listEditors().at(number - 1)->toPlainText(), QString());
        QCOMPARE(failures.texts(),
            QStringList {
                QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(folder.absolutePath(2))});
    }

    // Every way a file can end a line gives one line in the editor, and an
    // editor holds the text as a user sees it: one phrase a line.
    void lineBreaksBecomeLines()
    {
        PhraseFolder folder;
        folder.writeOnePhraseEach();
        folder.write(1, "a\nb\rc\r\nd\n\re");
        RecordedFailures failures;
        TForm1 form;
        const auto *memo1 = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QCOMPARE(memo1->document()->blockCount(), 6);
        QCOMPARE(memo1->toPlainText(), QStringLiteral("a\nb\nc\nd\n\ne"));
        QVERIFY(failures.all().isEmpty());
    }
};

VARDELLE_WIDGET_TEST_MAIN(StartupTest)

#include "startup_test.moc"
