/*
 * Turns bytes in a named character set or the locale's into UTF-16, and UTF-16 into UTF-8, each
 * conversion through an IconvConverter of its own. Decoding replaces unreadable bytes as it goes,
 * while encoding first tries the text as it stands and repairs it only after a refusal. The
 * locale's set is looked up anew on each use, so setlocale must have run before.
 */
#include "locale_codec.h"

#include "iconv_converter.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace vardelle {

namespace {

std::string UpperCased(std::string name)
{
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F may
    // be.
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool NamesOnlyAscii(const std::string &codeSet)
{
    const std::string name = UpperCased(codeSet);
    constexpr std::array asciiNames {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"};
    return std::find(asciiNames.begin(), asciiNames.end(), name) != asciiNames.end();
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16 text as it may come from an editor can hold half a surrogate pair,
// which no conversion takes; each such half becomes U+FFFD.
std::u16string WithoutLoneSurrogates(std::u16string_view text)
{
    std::u16string repaired(text);
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        // A whole pair is stepped over, so that its low half is not taken for a lone one: D83D
        // DE00 stays, while D83D 0041 becomes FFFD 0041.
        if (IsHighSurrogate(repaired[i]) && i + 1 < repaired.size() && IsLowSurrogate(repaired[i + 1]))
            ++i;
        else if (IsHighSurrogate(repaired[i]) || IsLowSurrogate(repaired[i]))
            repaired[i] = u'\uFFFD';
    }
    return repaired;
}

} // namespace

bool IsUtf8CodeSet(std::string codeSet)
{
    std::erase(codeSet, '-');
    return UpperCased(std::move(codeSet)) == "UTF8";
}

std::string SystemErrorText(int error)
{
    // strerror speaks the locale's language in the locale's character set.
    std::string text = ToUtf8(DecodeLocaleText(std::strerror(error)));
    // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and be
    // stripped as control characters.
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::string LocaleCodeSet()
{
    const char *name = nl_langinfo(CODESET);
    // ASCII is a subset of UTF-8, so ASCII text decodes the same and UTF-8 names stay readable
    // too.
    if (name == nullptr || *name == '\0' || NamesOnlyAscii(name))
        return "UTF-8";
    return name;
}

void DecodeTextInto(std::string_view bytes, const std::string &codeSet, std::u16string &text)
{
    IconvConverter converter(NativeUtf16Name(), codeSet);
    // One unit a byte is exact for the single-byte sets and enough for the rest.
    const std::size_t expected = IsUtf8CodeSet(codeSet) ? Utf16LengthOfUtf8(bytes) : bytes.size();
    converter.convert(bytes, text, expected, IconvConverter::OnInvalid::Replace, u"\uFFFD");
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

std::string ToUtf8(std::u16string_view text)
{
    IconvConverter converter("UTF-8", NativeUtf16Name());
    std::string utf8;
    utf8.reserve(text.size() * 3);
    // The default mode stops at a lone surrogate; the second convert starts its output afresh, so
    // nothing half-written remains.
    if (!converter.convert(BytesOf(text), utf8)) {
        const std::u16string repaired = WithoutLoneSurrogates(text);
        converter.convert(BytesOf(repaired), utf8);
    }
    return utf8;
}

std::u16string FromUtf8(std::string_view text)
{
    return DecodeText(text, "UTF-8");
}

} // namespace vardelle
