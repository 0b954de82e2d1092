/*
 * Keeps the offset at which each phrase starts, so a phrase is cut out by index.
 */
#include "text_phrase_list.h"

#include "line_break.h"

#include <algorithm>

namespace vardelle {

TextPhraseList::TextPhraseList(std::u16string text) : m_text(std::move(text))
{
    // "a", CR LF, "b", CR LF gives starts 0, 3 and 6; 6 is the text's size and is dropped, leaving
    // two phrases. An empty text drops its 0 and counts none.
    m_lineStarts.push_back(0);
    for (std::size_t at = m_text.find(TextLineBreak); at != std::u16string::npos;
         at = m_text.find(TextLineBreak, at + TextLineBreak.size()))
        m_lineStarts.push_back(at + TextLineBreak.size());
    // The line after the last break is empty: not a phrase.
    if (m_lineStarts.back() == m_text.size())
        m_lineStarts.pop_back();
}

std::size_t TextPhraseList::count() const
{
    return m_lineStarts.size();
}

void TextPhraseList::appendPhrase(std::size_t index, std::u16string &out) const
{
    if (index >= m_lineStarts.size())
        return;
    const std::size_t start = m_lineStarts[index];
    // The last phrase has no next start: its end is the final break or, when find gives npos, the
    // text's size.
    const std::size_t end = index + 1 < m_lineStarts.size()
        ? m_lineStarts[index + 1] - TextLineBreak.size()
        : std::min(m_text.find(TextLineBreak, start), m_text.size());
    out.append(m_text, start, phraseLength(std::u16string_view(m_text).substr(start, end - start)));
}

} // namespace vardelle
