// Start-up: the creation handler loads ru/1.txt … ru/6.txt into the list
// editors; a failure stops the loading, shows one error box, and the window
// still opens.

#include "app_test_support.h"
#include "list_bounds.h"
#include "tform1.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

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

    // A list that an editor would take seconds to show (too many lines, a
    // line or a character too long) fails like a file that is too large:
    // lists 1 to 3 loaded, list 4 and later as they were, one box. What is
    // within the bounds loads.
    void listsBeyondWhatAnEditorShowsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("list4");
        QTest::addColumn<QString>("reason"); // empty: it loads
        const QByteArray bom = "\xEF\xBB\xBF";
        const QByteArray accent = "\xCC\x81"; // U+0301, one UTF-16 unit
        constexpr auto MostLines = static_cast<qsizetype>(ListBounds::MostLines);
        constexpr auto LongestLine = static_cast<qsizetype>(ListBounds::LongestLine);
        QTest::newRow("most lines") << QByteArray("\n").repeated(MostLines) << QString();
        QTest::newRow("most lines, the last without a break")
            << QByteArray("a\n").repeated(MostLines - 1) + "a" << QString();
        QTest::newRow("one line too many") << QByteArray("\n").repeated(MostLines + 1)
                                           << QStringLiteral("More than %1 lines").arg(MostLines);
        QTest::newRow("a mebibyte of line feeds")
            << QByteArray("\n").repeated(1 << 20) << QStringLiteral("More than %1 lines").arg(MostLines);
        QTest::newRow("longest line") << QByteArray("x").repeated(LongestLine) + "\r\n" << QString();
        QTest::newRow("line too long")
            << "a\r\n" + QByteArray("x").repeated(LongestLine + 1)
            << QStringLiteral("Line 2 is longer than %1 characters").arg(LongestLine);
        QTest::newRow("a line of a mebibyte") << QByteArray("x").repeated(
            1 << 20) << QStringLiteral("Line 1 is longer than %1 characters").arg(LongestLine);
        QTest::newRow("a letter with 31 accents") << bom + "a" + accent.repeated(31) << QString();
        QTest::newRow("a letter with 32 accents")
            << bom + "ok\nok\nok\na" + accent.repeated(32)
            << QStringLiteral(
                   "Line 4 has a character built of more than 32 parts, such as a letter under many accents");
        QTest::newRow("an emoji family and flags") << bom
                + QStringLiteral("семья \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 "
                                 "\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA")
                      .toUtf8() << QString();
    }
    void listsBeyondWhatAnEditorShowsAtOnce()
    {
        QFETCH(QByteArray, list4);
        QFETCH(QString, reason);
        PhraseFolder folder;
        folder.writeOnePhraseEach();
        folder.write(4, list4);

        RecordedFailures failures;
        TForm1 form;

        const bool loads = reason.isEmpty();
        for (int number = 1; number <= 6; ++number) {
            const QString text = form.listEditors().at(number - 1)->toPlainText();
            if (number < 4 || (loads && number > 4))
                QCOMPARE(text, QStringLiteral("P%1\n").arg(number));
            else if (!loads)
                QCOMPARE(text, QString());
        }
        QCOMPARE(failures.texts(),
            loads ? QStringList()
                  : QStringList {
                      QStringLiteral("Cannot open file \"%1\". %2.").arg(folder.absolutePath(4), reason)});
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
