#pragma once

#include <string>
#include <string_view>

namespace vardelle {

// The character set of the current C locale (after setlocale(LC_ALL, "")),
// as iconv names it; "UTF-8" where the locale names none or only ASCII.
std::string LocaleCodeSet();

// Decodes text in the locale's character set. Bytes that are not valid there
// become U+FFFD; decoding never fails.
std::u16string DecodeLocaleText(std::string_view bytes);

// Converts UTF-16 to UTF-8, keeping what can be kept of unpaired surrogates as
// U+FFFD. For messages and file names.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

} // namespace vardelle
