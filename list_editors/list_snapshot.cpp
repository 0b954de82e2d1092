#include "list_snapshot.h"

#include "line_break.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vardelle {

namespace {

// The editor's text with a TextLineBreak after each line but the last, as a
// list read from a file holds it; `longestLine` gets the length of its
// longest line, in UTF-16 code units.
std::u16string ListText(const QPlainTextEdit &editor, std::size_t &longestLine)
{
    // One paragraph separator a line break: the document splits every break
    // typed or pasted into it, so no line holds a CR or an LF of its own.
    const QString raw = editor.document()->toRawText();
    std::u16string text;
    text.reserve(static_cast<std::size_t>(raw.size() + editor.document()->blockCount()));
    for (qsizetype start = 0;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        const QStringView line = QStringView(raw).sliced(start, (end < 0 ? raw.size() : end) - start);
        text.append(reinterpret_cast<const char16_t *>(line.utf16()), static_cast<std::size_t>(line.size()));
        longestLine = std::max(longestLine, static_cast<std::size_t>(line.size()));
        if (end < 0)
            return text;
        text += TextLineBreak;
        start = end + 1;
    }
}

} // namespace

ListSnapshot::ListSnapshot(
    const std::array<QPlainTextEdit *, PhraseListCount> &editors, ReviewOptions options)
    : m_options(std::move(options))
{
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        m_lists.at(i) = TextPhraseList(ListText(*editors.at(i), m_longestLines.at(i)));
        m_listPointers.at(i) = &m_lists.at(i);
    }
}

std::u16string ListSnapshot::composeReview() const
{
    return ComposeReview(m_listPointers, m_options);
}

std::size_t ListSnapshot::longestReview() const
{
    return LongestReviewLength(m_longestLines, m_options);
}

} // namespace vardelle
