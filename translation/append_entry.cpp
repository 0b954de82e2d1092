#include "append_entry.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vardelle {

void AppendEntry(QPlainTextEdit &box, const QString &entry)
{
    // An empty last line: the box is empty or its text ends with a line break.
    const bool atLineStart = box.document()->lastBlock().length() <= 1;
    const QString newLine = QStringLiteral("\n");
    QString addition;
    if (atLineStart)
        addition = entry + newLine;
    else
        addition = newLine + entry + (entry.isEmpty() ? newLine : QString());

    // Through a cursor rather than setPlainText: the rest of the box, its undo
    // history and its scroll position stay as they are.
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(addition);
}

} // namespace vardelle
