#include "edit_bounds.h"

#include "error_box.h"
#include "failure.h"
#include "list_bounds.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vardelle {

namespace {

std::u16string_view View(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The lines the editor shows: its blocks, less the empty one after a final
// break, which holds no phrase.
int EditorLines(const QTextDocument &document)
{
    const int blocks = document.blockCount();
    return blocks > 1 && document.lastBlock().length() == 1 ? blocks - 1 : blocks;
}

// Replaces the text of `document` by `wanted` in one step of its own, changing
// only the part between what both texts start and end with.
void ChangeTextTo(QTextDocument &document, const QString &wanted)
{
    const QString now = document.toRawText();
    const qsizetype shorter = std::min(now.size(), wanted.size());
    qsizetype head = 0;
    while (head < shorter && now[head] == wanted[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(head));
    cursor.setPosition(static_cast<int>(now.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(wanted.mid(head, wanted.size() - tail - head));
}

} // namespace

EditBounds::EditBounds(QPlainTextEdit &editor, Checked checked)
    : QObject(&editor), m_editor(&editor), m_checked(checked), m_caret(editor.textCursor().position())
{
    QTextDocument *document = editor.document();
    // The change is measured as the document reports it, before the editor
    // lays it out, and taken back only once the document has finished with
    // it: changing the text while it reports the change would break the
    // editor's layout.
    connect(document, &QTextDocument::contentsChange, this, &EditBounds::measure);
    connect(document, &QTextDocument::contentsChanged, this, &EditBounds::takeBack);
    connect(&editor, &QPlainTextEdit::cursorPositionChanged, this,
        [this] { m_caret = m_editor->textCursor().position(); });
}

void EditBounds::measure(int position, int removed, int added)
{
    const QTextDocument *document = m_editor->document();
    if (m_takingBack || !document->isUndoRedoEnabled() || withinBounds(position, added))
        return;
    // Only a change beyond the bounds pays for a copy of the whole text.
    m_beyond = Change {position, removed, added, m_caret, document->toRawText()};
}

// Only the lines the change touched can have grown, each at most to what the
// change put in it beside what was there.
bool EditBounds::withinBounds(int position, int added) const
{
    const QTextDocument *document = m_editor->document();
    if (m_checked == Checked::List && EditorLines(*document) > static_cast<int>(ListBounds::MostLines))
        return false;
    const QTextBlock last = document->findBlock(position + added);
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const bool beyond = m_checked == Checked::List ? BeyondListBounds(View(line)).has_value()
                                                       : HoldsOverlongCharacter(View(line));
        if (beyond)
            return false;
        if (block == last)
            break;
    }
    return true;
}

QString EditBounds::textBefore(const Change &change, const QString &undone)
{
    const QString &after = change.textAfter;
    const qsizetype beforeSize = after.size() - change.added + change.removed;
    if (undone.size() == beforeSize)
        return undone;
    // Undo took back earlier typing with the change. Typed letters join into
    // one step of inserted text, of which the change is the last; deleted
    // ones into one step of removed text, the change removing the part at
    // one end of it: at its start when the caret stood after what the change
    // removed (Backspace), at its end when it stood before it (Delete).
    QString removedText;
    if (change.removed > 0) {
        if (change.added != 0)
            return undone; // not a step the document joins: the earlier text, within the bounds too
        const QString joined = undone.mid(change.position, undone.size() - after.size());
        removedText = change.caretBefore == change.position ? joined.right(change.removed)
                                                            : joined.left(change.removed);
    }
    return after.left(change.position) + removedText + after.mid(change.position + change.added);
}

void EditBounds::takeBack()
{
    if (!m_beyond || m_takingBack)
        return;
    const Change change = *std::exchange(m_beyond, std::nullopt);
    m_takingBack = true;
    QTextDocument *document = m_editor->document();
    m_editor->undo();
    const QString before = textBefore(change, document->toRawText());
    if (document->toRawText() != before)
        ChangeTextTo(*document, before);
    QTextCursor caret = m_editor->textCursor();
    caret.setPosition(std::clamp(change.caretBefore, 0, document->characterCount() - 1));
    m_editor->setTextCursor(caret);
    m_takingBack = false;
    RunHandler([] { throw Failure("Text exceeds memo capacity"); });
}

} // namespace vardelle
