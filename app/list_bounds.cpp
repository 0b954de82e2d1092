/*
 * Checks a list line by line and describes the first bound it passes, so later lines are not
 * examined. The cheap checks of line count and length run before the search for character
 * boundaries, which therefore never gets a line longer than LongestLine.
 */
#include "list_bounds.h"

#include "line_break.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vardelle {

namespace {

// Whether a character of `line` (as the user sees it) takes more than
// LongestCharacter code units. Only a line that is longer than that can hold
// one.
bool HoldsOverlongCharacter(std::u16string_view line)
{
    if (line.size() <= ListBounds::LongestCharacter)
        return false;
    // Wraps the line's own memory without copying it, so `text` must not outlive `line`.
    const QString text = QString::fromRawData(
        reinterpret_cast<const QChar *>(line.data()), static_cast<qsizetype>(line.size()));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The end of the text counts as a boundary too, so the last character is also measured.
    for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
        if (static_cast<std::size_t>(end - start) > ListBounds::LongestCharacter)
            return true;
        start = end;
    }
    return false;
}

} // namespace

std::optional<std::string> BeyondListBounds(std::u16string_view text)
{
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a line break ends at the end of the text; a break at the very end
        // starts no further line.
        const std::size_t end = std::min(text.find(TextLineBreak, start), text.size());
        const std::u16string_view line = text.substr(start, end - start);
        ++number;
        if (number > ListBounds::MostLines)
            return "More than " + std::to_string(ListBounds::MostLines) + " lines";
        if (line.size() > ListBounds::LongestLine)
            return "Line " + std::to_string(number) + " is longer than "
                + std::to_string(ListBounds::LongestLine) + " characters";
        if (HoldsOverlongCharacter(line))
            return "Line " + std::to_string(number) + " has a character built of more than "
                + std::to_string(ListBounds::LongestCharacter)
                + " parts, such as a letter under many accents";
        start = end + TextLineBreak.size();
    }
    return std::nullopt;
}

} // namespace vardelle
