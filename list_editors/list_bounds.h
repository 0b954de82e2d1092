#pragma once

#include "phrase_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vardelle {

// What no list a user keeps comes near, and what a list editor could not take
// while staying quick to answer. The editor gives every line a block of its
// own, about half a kilobyte and two microseconds each, and lays out the whole
// of a line again at every key typed into it: a line of a mebibyte takes two
// seconds a key, a single character of a thousand accents tens of
// milliseconds. Within these bounds six full lists of phrases as users keep
// them fill in about two seconds, and a key typed into them is answered
// within a tenth of a second (see the benchmark bench_app_startup_inputs and
// README).
struct ListBounds {
    // Lines a list, counted as the editor counts them. A mebibyte of the
    // short phrases users keep is some 47,000 lines; this many fill a file
    // only at 16 bytes a line, a file mostly of empty or one-word lines.
    static constexpr std::size_t MostLines = 65'536;
    // Characters (code points) a line: twice the longest phrase the composer
    // uses, since a phrase is only ever its first MaxPhraseLength characters.
    // At this length a key typed into a line of one script is answered in
    // some 20 ms; only a script changing at every character takes 0.1-0.3 s.
    static constexpr std::size_t LongestLine = 2 * PhraseList::MaxPhraseLength;
    // UTF-16 code units a character as the user sees it (a letter with its
    // accents, an emoji sequence); the longest emoji sequences take about 20.
    static constexpr std::size_t LongestCharacter = 32;
};

// Whether the editor starts a new line after text[at]: CR LF (one break), a
// lone CR or LF, a paragraph separator, and the two characters the editor
// keeps for frames.
bool EndsEditorLine(std::u16string_view text, std::size_t at);

// Whether a character of `text` (as the user sees it) takes more than
// LongestCharacter code units.
bool HoldsOverlongCharacter(std::u16string_view text);

// Why `text` goes beyond the bounds above, for a message; nothing when it
// stays within them.
std::optional<std::string> BeyondListBounds(std::u16string_view text);

} // namespace vardelle
