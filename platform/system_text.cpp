/*
 * Both system implementations build on these text helpers, which repair UTF-16, compare
 * character-set names and trim messages. DecodeText and DecodeLocaleText only wrap DecodeTextInto,
 * which each system defines for itself.
 */
#include "system_text.h"
#include "system_text_shared.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vardelle {

namespace {

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string UpperCased(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::u16string WithoutLoneSurrogates(std::u16string_view text)
{
    std::u16string repaired(text);
    // A whole pair is stepped over at once, so its low half is not taken for a lone one: D800 D83D
    // DE00 becomes FFFD D83D DE00, the length unchanged.
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        if (IsHighSurrogate(repaired[i]) && i + 1 < repaired.size() && IsLowSurrogate(repaired[i + 1]))
            ++i;
        else if (IsHighSurrogate(repaired[i]) || IsLowSurrogate(repaired[i]))
            repaired[i] = u'\uFFFD';
    }
    return repaired;
}

bool IsUtf8CodeSet(std::string codeSet)
{
    std::erase(codeSet, '-');
    codeSet = UpperCased(std::move(codeSet));
    return codeSet == "UTF8" || codeSet == "CP65001";
}

std::string WithoutTrailingStops(std::string text)
{
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
    // trimmed as control characters.
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::u16string DecodeText(std::string_view bytes, const std::string &codeSet)
{
    std::u16string text;
    DecodeTextInto(bytes, codeSet, text);
    return text;
}

std::u16string DecodeLocaleText(std::string_view bytes)
{
    return DecodeText(bytes, LocaleCodeSet());
}

} // namespace vardelle
