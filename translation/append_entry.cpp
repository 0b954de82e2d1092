#include "append_entry.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace vardelle {

void AppendEntry(QPlainTextEdit &box, const QString &entry)
{
    const QString text = box.toPlainText();
    const QString newLine = QStringLiteral("\n");
    QString addition;
    if (text.isEmpty() || text.endsWith(u'\n'))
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
