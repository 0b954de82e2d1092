#pragma once

#include <string>
#include <string_view>

namespace vardelle {

// The system's character sets and the conversions between them and UTF-16.
// One implementation a system: the C library's locale and iconv on POSIX, the
// ANSI code page on Windows.

// The character set of the system's 8-bit text: on POSIX that of the current
// C locale (after setlocale(LC_ALL, "")), as iconv names it, "UTF-8" where the
// locale names none or only ASCII; on Windows "CP" and the ANSI code page.
std::string LocaleCodeSet();

// Whether `codeSet` names UTF-8, however it is spelled ("utf8", "UTF-8",
// "CP65001").
bool IsUtf8CodeSet(std::string codeSet);

// The system's text for one of its error codes (errno on POSIX, GetLastError()
// on Windows), as UTF-8, without the trailing full stops, spaces and control
// characters that would clash with a message around it.
std::string SystemErrorText(int error);

// Decodes text in `codeSet`; decoding never fails. A byte that is not valid
// there becomes what the system's conversion makes of it (U+FFFD on POSIX).
std::u16string DecodeText(std::string_view bytes, const std::string &codeSet);
// The same into `text`, which keeps the capacity it was given when that suffices.
void DecodeTextInto(std::string_view bytes, const std::string &codeSet, std::u16string &text);

// Decodes UTF-8 into `text`; false, and `text` unspecified, on any byte
// sequence that is not valid UTF-8 (overlong forms and surrogates included).
bool DecodeUtf8Strictly(std::string_view bytes, std::u16string &text);

// Encodes text in `codeSet`: each character the set lacks becomes a similar
// one where the system knows one, else "?".
std::string EncodeText(std::u16string_view text, const std::string &codeSet);

// Converts UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. For
// messages and names.
std::string ToUtf8(std::u16string_view text);

} // namespace vardelle
