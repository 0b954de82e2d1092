#include "editor_phrase_list.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace vardelle {

EditorPhraseList::EditorPhraseList(const QPlainTextEdit &editor) : m_editor(&editor) { }

std::size_t EditorPhraseList::count() const
{
    const QTextDocument *document = m_editor->document();
    const int blocks = document->blockCount();
    // A document always has a last block; an empty one is the line after the
    // final line break, not a phrase.
    const bool lastIsEmpty = document->lastBlock().length() <= 1;
    return static_cast<std::size_t>(lastIsEmpty ? blocks - 1 : blocks);
}

void EditorPhraseList::appendPhrase(std::size_t index, std::u16string &out) const
{
    const QTextBlock block = m_editor->document()->findBlockByNumber(static_cast<int>(index));
    if (!block.isValid())
        return;
    const QString text = block.text();
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), MaxPhraseLength);
    out.append(reinterpret_cast<const char16_t *>(text.utf16()), length);
}

} // namespace vardelle
