#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vardelle {

// What a list editor can show at once. The editor gives every line a block of
// its own, some microseconds and a few hundred bytes each, and lays out the
// whole of each line it shows, a long one or one long character (a letter
// under thousands of accents) taking seconds. These bounds keep the window's
// first showing of six full lists well under two seconds.
struct ListBounds {
    // Lines a list; the lists that come with the program have some fifty.
    static constexpr std::size_t MostLines = 10'000;
    // UTF-16 code units a line: as long as a phrase can be.
    static constexpr std::size_t LongestLine = 4096;
    // UTF-16 code units a character as the user sees it (a letter with its
    // accents, an emoji sequence); the longest emoji sequences take about 20.
    static constexpr std::size_t LongestCharacter = 32;
};

// Why `text` (lines ending with CR LF) passes the bounds above, for a message;
// nothing when it does not.
std::optional<std::string> BeyondListBounds(std::u16string_view text);

} // namespace vardelle
