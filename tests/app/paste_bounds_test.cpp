// A paste into a list editor that would take the list beyond its bounds is
// refused with one box and leaves the list as it was; anything else pastes
// as ever.

#include "app_test_support.h"
#include "list_bounds.h"
#include "list_loading.h"
#include "paste_bounds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using vardelle::ListBounds;
using vardelle::test::RecordedFailures;

// Sets a list or box in a plain text editor, puts a PasteBounds on it, fills the clipboard and
// pastes by key or by menu. Each test then compares the editor's text, or its blocks, with what
// should be there, and the texts of the recorded failures with an exact list, so both a missing
// box and a second one fail. Every editor is built afresh, but the clipboard is shared by the
// whole program, so each test sets it before its own paste.
class PasteBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void pastes_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("fits");
        constexpr auto LongestLine = static_cast<qsizetype>(ListBounds::LongestLine);
        constexpr auto MostLines = static_cast<qsizetype>(ListBounds::MostLines);
        // The count is written out, not taken from ListBounds::LongestCharacter: 32 accents and
        // the letter under them make 33 units, one beyond the bound, so it has to follow that
        // bound if it changes.
        const QString accents = QString(QChar(0x0301)).repeated(32);
        QTest::newRow("a phrase") << QStringLiteral("первая\nвторая\n") << 7 << QStringLiteral("новая\n")
                                  << true;
        QTest::newRow("the longest line") << QString() << 0 << QString(LongestLine, u'x') << true;
        QTest::newRow("a line too long") << QString() << 0 << QString(LongestLine + 1, u'x') << false;
        QTest::newRow("a line of a mebibyte") << QString() << 0 << QString(1 << 20, u'x') << false;
        // The first line holds LongestLine - 10 letters and gains 11, ending one over. Neither
        // text is too long alone, so the line around the caret must be counted in.
        QTest::newRow("too long with the line it goes into")
            << QString(LongestLine - 10, u'x') + QStringLiteral("\nok") << 5 << QString(11, u'y') << false;
        // The same 11 letters fit here, since the breaks around them leave three short lines of 5,
        // 11 and LongestLine - 15.
        QTest::newRow("a long line broken in two")
            << QString(LongestLine - 10, u'x') << 5
            << QStringLiteral("\n") + QString(11, u'y') + QStringLiteral("\n") << true;
        QTest::newRow("a letter under many accents")
            << QString() << 0 << QStringLiteral("a") + accents << false;
        // 32 accents alone are within the bound; it is the "a" before the caret that makes them 33
        // units.
        QTest::newRow("accents onto the letter before the caret")
            << QStringLiteral("ab\n") << 1 << accents << false;
        // The empty line after the last break does not count against the bound.
        QTest::newRow("the most lines") << QString() << 0 << QString(MostLines, u'\n') << true;
        // The breaks go in before the "a", which is left as the text of line MostLines + 1.
        QTest::newRow("too many lines") << QStringLiteral("a") << 0 << QString(MostLines, u'\n') << false;
        QTest::newRow("too many lines by paragraph separators")
            << QString() << 0 << QString(MostLines + 1, QChar::ParagraphSeparator) << false;
    }
    void pastes()
    {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(bool, fits);
        QPlainTextEdit editor;
        editor.setPlainText(held);
        new vardelle::PasteBounds(editor);
        // textCursor() gives a copy, so moving it does nothing to the editor until it is set back.
        QTextCursor at = editor.textCursor();
        at.setPosition(caret);
        editor.setTextCursor(at);
        QGuiApplication::clipboard()->setText(pasted);

        RecordedFailures failures;
        QTest::keySequence(&editor, QKeySequence::Paste);

        if (fits) {
            // The raw text has one unit for each break, whichever kind was pasted, so the sizes
            // add up: in the first row 14 held and 6 pasted give 20.
            QCOMPARE(editor.document()->toRawText().size(), held.size() + pasted.size());
            QVERIFY(failures.all().isEmpty());
        } else {
            QCOMPARE(editor.toPlainText(), held);
            QCOMPARE(failures.texts(), QStringList {QStringLiteral("Text exceeds memo capacity.")});
        }
    }

    // A box that wraps its lines takes any line, but no letter under many
    // accents.
    void aBoxChecksCharactersAlone()
    {
        QPlainTextEdit box;
        new vardelle::PasteBounds(box, vardelle::PasteBounds::Checked::Characters);
        RecordedFailures failures;
        const QString longLine(ListBounds::LongestLine * 2, u'x');
        QGuiApplication::clipboard()->setText(longLine);
        QTest::keySequence(&box, QKeySequence::Paste);
        QCOMPARE(box.toPlainText(), longLine);
        QGuiApplication::clipboard()->setText(QStringLiteral("a") + QString(QChar(0x0301)).repeated(19'999));
        // The caret stands after the long line, so this would be added to its end; the text
        // staying equal to longLine shows that none of it went in.
        QTest::keySequence(&box, QKeySequence::Paste);
        QCOMPARE(box.toPlainText(), longLine);
        QCOMPARE(failures.texts(), QStringList {QStringLiteral("Text exceeds memo capacity.")});
    }

    // A paste into a list still filling is measured against the whole list,
    // which it fills first itself: it does not rest on the filling's watch
    // over the editor coming first.
    void aPasteIntoAListStillFillingCountsTheWholeList()
    {
        constexpr auto MostLines = static_cast<qsizetype>(ListBounds::MostLines);
        QPlainTextEdit editor;
        vardelle::ListLoading loading;
        // Exactly MostLines lines, so the list is at its bound and one more pasted line is too
        // many, while the same line would fit an editor taken as empty.
        const QString whole = QStringLiteral("a\r\n").repeated(MostLines);
        loading.replace(editor, whole.toStdU16String());
        // Installed after the filling's watch, this watch runs first.
        new vardelle::PasteBounds(editor, vardelle::PasteBounds::Checked::List, [&] { loading.finish(); });
        // Were the list already in the editor here, the paste would not show that the filling is
        // finished first.
        QVERIFY(editor.document()->isEmpty());
        QGuiApplication::clipboard()->setText(QStringLiteral("b\n"));

        RecordedFailures failures;
        // The paste's key alone: a Ctrl key pressed before it would have the
        // list filled already.
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        // Sent directly, the key is handled before the call returns, with no turn of the event
        // loop in which the list could fill by itself.
        QCoreApplication::sendEvent(&editor, &paste);

        QVERIFY(loading.isWhole());
        // Each CR LF is one break, and the last leaves an empty block after it; a pasted "b" would
        // add one more.
        QCOMPARE(editor.document()->blockCount(), int(MostLines + 1));
        QCOMPARE(editor.document()->firstBlock().text(), QStringLiteral("a"));
        QCOMPARE(failures.texts(), QStringList {QStringLiteral("Text exceeds memo capacity.")});
    }

    // The context menu's Paste is checked as the keys are, and pastes what fits.
    void pasteFromTheMenu_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("fits");
        QTest::newRow("a phrase") << QStringLiteral("фраза") << true;
        QTest::newRow("a line too long") << QString(ListBounds::LongestLine + 1, u'x') << false;
    }
    void pasteFromTheMenu()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, fits);
        QPlainTextEdit editor;
        new vardelle::PasteBounds(editor);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QGuiApplication::clipboard()->setText(pasted);

        RecordedFailures failures;
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), editor.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(editor.viewport(), &menuEvent);
        QMenu *menu = nullptr;
        // The popup may take a few turns of the event loop to appear, so it is asked for until it
        // is there.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        // Found by the object name Qt gives the standard Paste action, which does not depend on
        // the language of the menu's text.
        QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        QVERIFY(paste != nullptr);
        // The action is the menu's child, so it is triggered before the menu is closed.
        paste->trigger();
        menu->close();

        QCOMPARE(editor.toPlainText(), fits ? pasted : QString());
        QCOMPARE(failures.texts(),
            fits ? QStringList() : QStringList {QStringLiteral("Text exceeds memo capacity.")});
    }
};

VARDELLE_WIDGET_TEST_MAIN(PasteBoundsTest)

#include "paste_bounds_test.moc"
