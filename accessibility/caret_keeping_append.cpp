/*
 * Inserts through a cursor of its own, then puts back the box's selection and scroll if the
 * insertion carried either end along.
 */
#include "caret_keeping_append.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace vardelle {

void AppendLeavingCaret(QPlainTextEdit &box, const QString &text)
{
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    const QTextCursor caret = box.textCursor();
    const int anchor = caret.anchor();
    const int position = caret.position();
    // Compared before the insertion, which moves `end` too: with 10 as the end, a caret at 10 is
    // carried, one at 9 is not.
    const bool carried = anchor == end.position() || position == end.position();
    end.insertText(text);
    if (!carried)
        return;
    // Setting the caret would scroll it into view.
    const int scrolledDown = box.verticalScrollBar()->value();
    const int scrolledAcross = box.horizontalScrollBar()->value();
    QTextCursor kept(box.document());
    kept.setPosition(anchor);
    // Anchor first, then position, so a backward selection keeps its direction.
    kept.setPosition(position, QTextCursor::KeepAnchor);
    box.setTextCursor(kept);
    box.verticalScrollBar()->setValue(scrolledDown);
    box.horizontalScrollBar()->setValue(scrolledAcross);
}

} // namespace vardelle
