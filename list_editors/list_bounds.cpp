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

// Latin letters and their neighbours below the combining accents, and
// Cyrillic letters: none joins the character before it, so a line of them
// alone needs no search for long characters.
// This and MayEndEditorLine use | and & rather than || and &&, so that the
// compiler tests a run of characters at once.
bool StandsAlone(char16_t c)
{
    return (c < 0x0300) | (static_cast<char16_t>(c - 0x0400) <= 0x0482 - 0x0400)
        | (static_cast<char16_t>(c - 0x048A) <= 0x052F - 0x048A);
}

// Only these may end an editor line: the scan asks EndsEditorLine of nothing
// else.
bool MayEndEditorLine(char16_t c)
{
    return (c == u'\r') | (c == u'\n') | (c >= ParagraphSeparator);
}

// Characters the scan tests at once.
constexpr std::size_t RunLength = 16;

// Whether none of the RunLength characters from `text` on can end a line or
// join the character before it: most runs of a list.
bool IsPlainRun(const char16_t *text)
{
    unsigned plain = 1;
    for (std::size_t i = 0; i < RunLength; ++i)
        plain &= static_cast<unsigned>(!MayEndEditorLine(text[i]))
            & static_cast<unsigned>(StandsAlone(text[i]));
    return plain != 0;
}

// A line as the scan finds it: where it ends and whether a character in it
// could join the one before.
struct ScannedLine {
    std::size_t end = 0; // the character that ends it, or the text's end
    bool standsAlone = true;
};

ScannedLine ScanLine(std::u16string_view text, std::size_t start)
{
    ScannedLine line {start};
    while (line.end < text.size()) {
        if (text.size() - line.end >= RunLength && IsPlainRun(text.data() + line.end)) {
            line.end += RunLength;
            continue;
        }
        const std::size_t runEnd = std::min(line.end + RunLength, text.size());
        for (; line.end < runEnd; ++line.end) {
            const char16_t c = text[line.end];
            if (MayEndEditorLine(c) && EndsEditorLine(text, line.end))
                return line;
            line.standsAlone = line.standsAlone && StandsAlone(c);
        }
    }
    return line;
}

// Whether `text` has a character of more than LongestCharacter code units, as
// the grapheme boundaries part it.
bool HasOverlongGrapheme(std::u16string_view text)
{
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

std::optional<std::string> BeyondLineBounds(std::u16string_view line, bool standsAlone, std::size_t number)
{
    if (line.size() > ListBounds::LongestLine)
        return "Line " + std::to_string(number) + " is longer than " + std::to_string(ListBounds::LongestLine)
            + " characters";
    if (!standsAlone && line.size() > ListBounds::LongestCharacter && HasOverlongGrapheme(line))
        return "Line " + std::to_string(number) + " has a character built of more than "
            + std::to_string(ListBounds::LongestCharacter) + " parts, such as a letter under many accents";
    return std::nullopt;
}

} // namespace

// Only a text that is longer than LongestCharacter can hold one.
bool HoldsOverlongCharacter(std::u16string_view text)
{
    return text.size() > ListBounds::LongestCharacter && !std::all_of(text.begin(), text.end(), StandsAlone)
        && HasOverlongGrapheme(text);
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

// One pass over the text, a line at a time.
std::optional<std::string> BeyondListBounds(std::u16string_view text)
{
    std::size_t number = 0;
    for (std::size_t start = 0;;) {
        const ScannedLine line = ScanLine(text, start);
        const bool lastLine = line.end == text.size();
        // The empty line after a final break is not a line the list holds.
        if (lastLine && start == line.end && number > 0)
            return std::nullopt;
        if (++number > ListBounds::MostLines)
            return "More than " + std::to_string(ListBounds::MostLines) + " lines";
        // A CR LF ends at its LF; the CR is no part of the line.
        const bool crLf
            = !lastLine && text[line.end] == u'\n' && line.end > start && text[line.end - 1] == u'\r';
        const std::size_t end = crLf ? line.end - 1 : line.end;
        if (auto beyond = BeyondLineBounds(text.substr(start, end - start), line.standsAlone, number))
            return beyond;
        if (lastLine)
            return std::nullopt;
        start = line.end + 1;
    }
}

} // namespace vardelle
