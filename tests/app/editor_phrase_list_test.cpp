// A list editor read as a phrase list, and a snapshot of it taken for a
// batch, count and read its lines exactly as the generator's own phrase list
// does for the same text.

#include "app_test_support.h"
#include "editor_list_sink.h"
#include "editor_phrase_list.h"
#include "list_loading.h"
#include "list_snapshot.h"
#include "text_phrase_list.h"

#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <string>

using vardelle::EditorListSink;
using vardelle::EditorPhraseList;
using vardelle::ListSnapshot;
using vardelle::TextPhraseList;

class EditorPhraseListTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheTextList_data()
    {
        QTest::addColumn<QString>("text"); // lines end with CR LF, as a loaded file's do
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one line without a break") << "a" << 1;
        QTest::newRow("one line with a break") << "a\r\n" << 1;
        QTest::newRow("two lines") << "a\r\nb\r\n" << 2;
        QTest::newRow("empty phrase between") << "a\r\n\r\nb" << 3;
        QTest::newRow("empty phrases at the end") << "a\r\n\r\n" << 2;
        QTest::newRow("only a break") << "\r\n" << 1;
        QTest::newRow("spaces kept") << "  a \r\n\tb" << 2;
        QTest::newRow("long line cut") << QString(5000, QChar(u'ы')) + "\r\nb" << 2;
        QTest::newRow("line separator inside a line") << QStringLiteral("a\u2028b\r\nc") << 2;
    }
    void sameAsTheTextList()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QPlainTextEdit editor;
        // As typed: a line may be longer than a phrase file may hold.
        editor.setPlainText(text);
        const EditorPhraseList list(editor);
        const ListSnapshot snapshot({&editor, &editor, &editor, &editor, &editor, &editor}, {});
        const vardelle::PhraseList &snapshotList = *snapshot.lists()[0];
        const TextPhraseList reference(text.toStdU16String());

        QCOMPARE(list.count(), std::size_t(count));
        QCOMPARE(list.count(), reference.count());
        QCOMPARE(snapshotList.count(), reference.count());
        std::size_t longest = 0;
        for (std::size_t i = 0; i < list.count(); ++i) {
            QCOMPARE(list.phrase(i), reference.phrase(i));
            QCOMPARE(snapshotList.phrase(i), reference.phrase(i));
            QVERIFY(list.phrase(i).size() <= vardelle::PhraseList::MaxPhraseLength);
            longest = std::max(longest, reference.phrase(i).size());
        }
        // What a batch from the snapshot is allowed rests on its longest phrase.
        QCOMPARE(snapshot.longestReview(),
            vardelle::LongestReviewLength({longest, longest, longest, longest, longest, longest}, {}));
    }

    // Drawn phrases are appended to what the review already holds, and the
    // list follows the user's edits at once.
    void readsTheCurrentText()
    {
        QPlainTextEdit editor;
        const EditorPhraseList list(editor);
        editor.setPlainText(QStringLiteral("первая\nвторая"));
        std::u16string review = u"> ";
        list.appendPhrase(1, review);
        QCOMPARE(review, std::u16string(u"> вторая"));

        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_Return);
        vardelle::test::TypeKeys(&editor, QStringLiteral("третья"));
        QCOMPARE(list.count(), std::size_t(3));
        QCOMPARE(list.phrase(2), std::u16string(u"третья"));
    }

    // Each list number goes into its own editor, replacing its whole text,
    // once the loading has put it in.
    void listsGoToTheirEditors()
    {
        QPlainTextEdit editors[6];
        vardelle::ListLoading loading;
        EditorListSink texts(
            {&editors[0], &editors[1], &editors[2], &editors[3], &editors[4], &editors[5]}, loading);
        for (int number = 6; number >= 1; --number)
            texts.setListText(number, u"list " + std::u16string(1, char16_t(u'0' + number)) + u"\r\n");
        loading.finish();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(editors[i].toPlainText(), QStringLiteral("list %1\n").arg(i + 1));
        texts.setListText(2, u"");
        loading.finish();
        QCOMPARE(editors[1].toPlainText(), QString());
    }

    // A list put in by pieces is the list put in whole: the same lines, each
    // line break where the file had it, the caret at the start, nothing to
    // undo, and the editor scrolling no further than before.
    void aListPutInByPieces()
    {
        std::u16string text;
        for (int line = 0; line < 20'000; ++line)
            text += u"строка " + QString::number(line).toStdU16String()
                + (line % 7 == 0 ? u"\r\n\r\n" : u"\r\n");
        text += u"последняя";
        QPlainTextEdit whole;
        whole.setPlainText(QString::fromStdU16String(text));
        QPlainTextEdit pieces;
        vardelle::ListLoading loading;
        loading.replace(pieces, text);
        loading.start();
        QVERIFY(!loading.isWhole());
        QTRY_VERIFY(loading.isWhole());
        QCOMPARE(pieces.document()->blockCount(), whole.document()->blockCount());
        QCOMPARE(pieces.toPlainText(), whole.toPlainText());
        QCOMPARE(pieces.textCursor().position(), 0);
        QVERIFY(!pieces.document()->isUndoAvailable());
        QVERIFY(!pieces.centerOnScroll());
    }
};

VARDELLE_WIDGET_TEST_MAIN(EditorPhraseListTest)

#include "editor_phrase_list_test.moc"
