#pragma once

#include <string>
#include <string_view>

namespace vardelle {

// The character set of the current C locale (after setlocale(LC_ALL, "")),
// as iconv names it; "UTF-8" where the locale names none or only ASCII.
std::string LocaleCodeSet();

// Whether `codeSet` names UTF-8, however it is spelled ("utf8", "UTF-8").
bool IsUtf8CodeSet(std::string codeSet);

// The system's text for an error number, as UTF-8, without the trailing full
// stops, spaces and control characters that would clash with a message
// around it.
std::string SystemErrorText(int error);

// Decodes text in `codeSet`. Bytes that are not valid there become U+FFFD;
// decoding never fails.
std::u16string DecodeText(std::string_view bytes, const std::string &codeSet);
// The same into `text`, which keeps the capacity it was given when that suffices.
void DecodeTextInto(std::string_view bytes, const std::string &codeSet, std::u16string &text);
std::u16string DecodeLocaleText(std::string_view bytes);

// Converts between UTF-16 and UTF-8; what cannot be converted (an unpaired
// surrogate, a byte that is not UTF-8) becomes U+FFFD. For messages and names.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

} // namespace vardelle
