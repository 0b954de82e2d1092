#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vardelle {

// What a list editor can show at once. The editor gives every line a block of
// its own, some microseconds and a few hundred bytes each, and lays out the
// whole of each line it shows: a line of a mebibyte takes seconds, so does a
// single character of a thousand accents, and a line whose characters change
// script one after the other takes microseconds a character. These bounds keep
// the window's first showing of six full lists under two seconds (see the
// benchmark bench_app_startup_inputs).
struct ListBounds {
    // Lines a list; the lists that come with the program have some fifty.
    static constexpr std::size_t MostLines = 10'000;
    // UTF-16 code units a line: some twenty times the longest phrase that
    // comes with the program. Fourteen lines show in each editor, and with
    // the script changing at every character six full editors take about
    // half a second of processor time at this length, three at twice it.
    static constexpr std::size_t LongestLine = 1024;
    // UTF-16 code units a character as the user sees it (a letter with its
    // accents, an emoji sequence); the longest emoji sequences take about 20.
    static constexpr std::size_t LongestCharacter = 32;
};

// Why `text` (lines ending with CR LF) passes the bounds above, for a message;
// nothing when it does not.
std::optional<std::string> BeyondListBounds(std::u16string_view text);

} // namespace vardelle
