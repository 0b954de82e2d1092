#pragma once

#include <string>
#include <string_view>

namespace vardelle {

// What the two halves of system_text.h share, written once in
// system_text.cpp. For the halves and their tests, not for the rest of the
// program.

// Decodes text in the locale's character set (LocaleCodeSet).
std::u16string DecodeLocaleText(std::string_view bytes);

// A system's message without the full stops, spaces, line breaks and control
// characters it ends with; for the implementations of SystemErrorText.
std::string WithoutTrailingStops(std::string text);

// A character-set name with its ASCII letters in upper case, since the names
// are compared whatever case they are spelled in.
std::string UpperCased(std::string name);

// Whether a UTF-16 unit is the first half of a surrogate pair, which must not
// be cut from its second half.
bool IsHighSurrogate(char16_t unit);

// UTF-16 text as it may come from an editor can hold half a surrogate pair,
// which not every conversion takes; each such half becomes U+FFFD.
std::u16string WithoutLoneSurrogates(std::u16string_view text);

} // namespace vardelle
