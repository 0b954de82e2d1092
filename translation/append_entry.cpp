#include "append_entry.h"

#include "line_break.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vardelle {

void AppendEntry(QTextDocument &text, const QString &entry)
{
    // An empty last line: the text is empty or ends with a line break.
    const bool atLineStart = text.lastBlock().length() <= 1;
    const QString newLine(QChar {BoxLineBreak});
    QString addition;
    if (atLineStart)
        addition = entry + newLine;
    else
        addition = newLine + entry + (entry.isEmpty() ? newLine : QString());

    // Through a cursor rather than setPlainText: the rest of the text, its
    // undo history and the box's scroll position stay as they are.
    QTextCursor cursor(&text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(addition);
}

} // namespace vardelle
