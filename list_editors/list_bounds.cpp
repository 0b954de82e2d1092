#include "list_bounds.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vardelle {

namespace {

constexpr char16_t ParagraphSeparator = u'\u2029';
// QTextBeginningOfFrame and QTextEndOfFrame: a document starts a block at each.
constexpr char16_t FrameStart = u'\uFDD0';
constexpr char16_t FrameEnd = u'\uFDD1';

// Characters as the message counts them: a surrogate pair is one.
std::size_t CodePoints(std::u16string_view line)
{
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        pairs += QChar::isHighSurrogate(line[i - 1]) && QChar::isLowSurrogate(line[i]) ? 1 : 0;
    return line.size() - pairs;
}

// Latin letters and their neighbours below the combining accents, and
// Cyrillic letters: none joins the character before it, so a line of them
// alone needs no search for long characters.
bool StandsAlone(char16_t c)
{
    return c < 0x0300 || (c >= 0x0400 && c <= 0x0482) || (c >= 0x048A && c <= 0x052F);
}

std::optional<std::string> BeyondLineBounds(std::u16string_view line, std::size_t number)
{
    if (CodePoints(line) > ListBounds::LongestLine)
        return "Line " + std::to_string(number) + " is longer than " + std::to_string(ListBounds::LongestLine)
            + " characters";
    if (HoldsOverlongCharacter(line))
        return "Line " + std::to_string(number) + " has a character built of more than "
            + std::to_string(ListBounds::LongestCharacter) + " parts, such as a letter under many accents";
    return std::nullopt;
}

} // namespace

// Only a text that is longer than LongestCharacter can hold one.
bool HoldsOverlongCharacter(std::u16string_view text)
{
    if (text.size() <= ListBounds::LongestCharacter || std::all_of(text.begin(), text.end(), StandsAlone))
        return false;
    const QString characters = QString::fromRawData(
        reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, characters);
    qsizetype start = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end != -1; end = boundaries.toNextBoundary()) {
        if (static_cast<std::size_t>(end - start) > ListBounds::LongestCharacter)
            return true;
        start = end;
    }
    return false;
}

bool EndsEditorLine(std::u16string_view text, std::size_t at)
{
    switch (text[at]) {
    case u'\r':
        return at + 1 == text.size() || text[at + 1] != u'\n';
    case u'\n':
    case ParagraphSeparator:
    case FrameStart:
    case FrameEnd:
        return true;
    default:
        return false;
    }
}

std::optional<std::string> BeyondListBounds(std::u16string_view text)
{
    std::size_t number = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const bool lastLine = at == text.size();
        if (!lastLine && !EndsEditorLine(text, at))
            continue;
        // The empty line after a final break is not a line the list holds.
        if (lastLine && start == at && number > 0)
            break;
        if (++number > ListBounds::MostLines)
            return "More than " + std::to_string(ListBounds::MostLines) + " lines";
        // A CR LF ends at its LF; the CR is no part of the line.
        const std::size_t end
            = !lastLine && text[at] == u'\n' && at > start && text[at - 1] == u'\r' ? at - 1 : at;
        if (auto beyond = BeyondLineBounds(text.substr(start, end - start), number))
            return beyond;
        start = at + 1;
    }
    return std::nullopt;
}

} // namespace vardelle
