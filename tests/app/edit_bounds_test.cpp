// Whatever changes a list editor's text, the list stays within its bounds: a
// change beyond them is refused with one box, leaving the text, the caret and
// the undo history as they were; anything else goes through as ever.

#include "app_test_support.h"
#include "edit_bounds.h"
#include "list_bounds.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using vardelle::EditBounds;
using vardelle::ListBounds;
using vardelle::test::RecordedFailures;

namespace {

constexpr auto LongestLine = static_cast<qsizetype>(ListBounds::LongestLine);
constexpr auto MostLines = static_cast<qsizetype>(ListBounds::MostLines);
const QString Accent = QString(QChar(0x0301));

QString Xs(qsizetype count)
{
    return QString(count, u'x');
}

QString Ys(qsizetype count)
{
    return QString(count, u'y');
}

// Each character a key of its own, as a keyboard layout of marks types them.
void Type(QWidget &editor, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One step of the user's: "bs", "del", "enter", "ctrl+left", "undo", "redo";
// "type:" and the letters, typed one key each; "im:" and what an input method
// commits; "reader:" and what a screen reader inserts at the caret.
void Do(QPlainTextEdit &editor, const QString &step)
{
    const auto argument = [&] { return step.section(u':', 1); };
    if (step == QLatin1String("bs"))
        QTest::keyClick(&editor, Qt::Key_Backspace);
    else if (step == QLatin1String("del"))
        QTest::keyClick(&editor, Qt::Key_Delete);
    else if (step == QLatin1String("enter"))
        QTest::keyClick(&editor, Qt::Key_Return);
    else if (step == QLatin1String("ctrl+left"))
        QTest::keyClick(&editor, Qt::Key_Left, Qt::ControlModifier);
    else if (step == QLatin1String("undo"))
        QTest::keySequence(&editor, QKeySequence::Undo);
    else if (step == QLatin1String("redo"))
        QTest::keySequence(&editor, QKeySequence::Redo);
    else if (step.startsWith(QLatin1String("type:")))
        Type(editor, argument());
    else if (step.startsWith(QLatin1String("im:"))) {
        QInputMethodEvent commit;
        commit.setCommitString(argument());
        QCoreApplication::sendEvent(&editor, &commit);
    } else if (step.startsWith(QLatin1String("reader:"))) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&editor);
        accessible->editableTextInterface()->insertText(editor.textCursor().position(), argument());
    } else {
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

void SetCaret(QPlainTextEdit &editor, int position)
{
    QTextCursor caret = editor.textCursor();
    caret.setPosition(position);
    editor.setTextCursor(caret);
}

} // namespace

class EditBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void holdsEveryChange_data();
    void holdsEveryChange();
    void undoAfterARefusalUndoesTheEarlierTyping();
    void aBoxChecksCharactersAlone();
};

void EditBoundsTest::holdsEveryChange_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("after"); // the text after the steps
    QTest::addColumn<int>("refusals");
    const QString nl = QStringLiteral("\n");
    const QString fullLine = Xs(LongestLine);
    const QString tooLongJoined = Xs(5000) + nl + Ys(4000);

    QTest::newRow("Backspace joins two lines that fit")
        << Xs(4000) + nl + Ys(4000) << 4001 << QStringList {"bs"} << Xs(4000) + Ys(4000) << 0;
    QTest::newRow("Backspace joins two lines too long together")
        << tooLongJoined << 5001 << QStringList {"bs"} << tooLongJoined << 1;
    QTest::newRow("Ctrl+Left then Backspace")
        << tooLongJoined << tooLongJoined.size() << QStringList {"ctrl+left", "bs"} << tooLongJoined << 1;
    QTest::newRow("Delete at the end of a full line")
        << fullLine + QStringLiteral("\nabc") << int(LongestLine) << QStringList {"del"}
        << fullLine + QStringLiteral("\nabc") << 1;
    QTest::newRow("a letter typed at the end of a full line")
        << fullLine << int(LongestLine) << QStringList {"type:a"} << fullLine << 1;
    // The document joins typed letters into one step of its undo history:
    // only the last is taken back.
    QTest::newRow("typing that reaches beyond a line")
        << Xs(LongestLine - 3) << int(LongestLine - 3) << QStringList {"type:abcd"}
        << Xs(LongestLine - 3) + "abc" << 1;
    QTest::newRow("marks typed onto one letter")
        << QStringLiteral("a") << 1 << QStringList {"type:" + Accent.repeated(32)}
        << QStringLiteral("a") + Accent.repeated(31) << 1;
    QTest::newRow("Backspaces that reach a line break")
        << Xs(4100) + nl + QStringLiteral("yz") + Xs(4095) << 4103 << QStringList {"bs", "bs", "bs"}
        << Xs(4100) + nl + Xs(4095) << 1;
    QTest::newRow("Deletes that reach a line break")
        << Xs(6000) + QStringLiteral("ab\n") + Xs(2200) << 6000 << QStringList {"del", "del", "del"}
        << Xs(6000) + nl + Xs(2200) << 1;
    // Deleted letters join into one step too: the one taken back is the
    // last, at the start of that step for Backspace and at its end for Delete.
    const QString marks = Accent.repeated(20);
    QTest::newRow("Backspaces that join marks onto one letter")
        << "a" + marks + "cb" + marks << 23 << QStringList {"bs", "bs"} << "a" + marks + "c" + marks << 1;
    // Delete takes a letter with its marks; a tab stands alone.
    QTest::newRow("Deletes that join marks onto one letter")
        << "a" + marks + "b\t" + marks << 21 << QStringList {"del", "del"} << "a" + marks + "\t" + marks << 1;
    QTest::newRow("Enter past the most lines")
        << QStringLiteral("a\n").repeated(MostLines) << 0 << QStringList {"enter"}
        << QStringLiteral("a\n").repeated(MostLines) << 1;
    QTest::newRow("an input method's text")
        << Xs(LongestLine - 2) << int(LongestLine - 2) << QStringList {"im:abc"} << Xs(LongestLine - 2) << 1;
    QTest::newRow("a screen reader's insertion") << Xs(LongestLine - 2) << int(LongestLine - 2)
                                                 << QStringList {"reader:abc"} << Xs(LongestLine - 2) << 1;
    QTest::newRow("redo of a refused join")
        << tooLongJoined << 5001 << QStringList {"bs", "redo"} << tooLongJoined << 2;
    QTest::newRow("undo of a split of a full line")
        << fullLine << 100 << QStringList {"enter", "undo"} << fullLine << 0;
}

void EditBoundsTest::holdsEveryChange()
{
    QFETCH(QString, held);
    QFETCH(int, caret);
    QFETCH(QStringList, steps);
    QFETCH(QString, after);
    QFETCH(int, refusals);
    QPlainTextEdit editor;
    editor.setPlainText(held);
    new EditBounds(editor);
    SetCaret(editor, caret);

    RecordedFailures failures;
    for (const QString &step : steps)
        Do(editor, step);

    QCOMPARE(editor.toPlainText(), after);
    QCOMPARE(failures.texts(), QStringList(refusals, QStringLiteral("Text exceeds memo capacity.")));
}

// What was typed before the refused letter is one step of its own, undone at
// once; the refused letter is no step at all, and the caret stays after the
// letters kept.
void EditBoundsTest::undoAfterARefusalUndoesTheEarlierTyping()
{
    QPlainTextEdit editor;
    const QString held = Xs(LongestLine - 3);
    editor.setPlainText(held);
    new EditBounds(editor);
    SetCaret(editor, int(held.size()));
    RecordedFailures failures;
    Type(editor, QStringLiteral("abcd"));
    QCOMPARE(failures.all().size(), 1);
    QCOMPARE(editor.textCursor().position(), held.size() + 3);

    QTest::keySequence(&editor, QKeySequence::Undo);
    QCOMPARE(editor.toPlainText(), held);
    QTest::keySequence(&editor, QKeySequence::Redo);
    QCOMPARE(editor.toPlainText(), held + "abc");
    QCOMPARE(failures.all().size(), 1);
}

// A box that wraps its lines takes any line, but no letter under many
// accents, however they come.
void EditBoundsTest::aBoxChecksCharactersAlone()
{
    QPlainTextEdit box;
    box.setPlainText(Xs(LongestLine));
    new EditBounds(box, EditBounds::Checked::Characters);
    SetCaret(box, int(LongestLine));
    RecordedFailures failures;
    Type(box, QStringLiteral("xa") + Accent.repeated(40));
    QCOMPARE(box.toPlainText(), Xs(LongestLine + 1) + QStringLiteral("a") + Accent.repeated(31));
    QCOMPARE(failures.texts(), QStringList(9, QStringLiteral("Text exceeds memo capacity.")));
}

VARDELLE_WIDGET_TEST_MAIN(EditBoundsTest)

#include "edit_bounds_test.moc"
