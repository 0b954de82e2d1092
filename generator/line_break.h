#pragma once

#include <string_view>

namespace vardelle {

// How lines end in the text the program reads and writes (phrase files, the
// texts handed to the lists and the composed batch) and how the boxes hold
// them (one block a line; a box turns CR LF into one break on the way in).
inline constexpr std::u16string_view TextLineBreak = u"\r\n";
inline constexpr char16_t BoxLineBreak = u'\n';

} // namespace vardelle
