/*
 * Converts text through iconv, with a converter built for each conversion. UTF-8 is the middle
 * step on the way out: EncodeText goes from UTF-16 to UTF-8 and from there to the target set.
 * SystemErrorText decodes the locale's bytes to UTF-16 before ToUtf8 encodes them.
 */
#include "system_text.h"
#include "system_text_shared.h"

#include "iconv_converter_posix.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vardelle {

namespace {

bool NamesOnlyAscii(const std::string &codeSet)
{
    const std::string name = UpperCased(codeSet);
    constexpr std::array asciiNames {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"};
    return std::find(asciiNames.begin(), asciiNames.end(), name) != asciiNames.end();
}

} // namespace

std::string SystemErrorText(int error)
{
    // strerror speaks the locale's language in the locale's character set.
    return WithoutTrailingStops(ToUtf8(DecodeLocaleText(std::strerror(error))));
}

std::string LocaleCodeSet()
{
    const char *name = nl_langinfo(CODESET);
    // ASCII bytes mean the same in UTF-8, so the wider set changes no ASCII text.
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

bool DecodeUtf8Strictly(std::string_view bytes, std::u16string &text)
{
    IconvConverter converter(NativeUtf16Name(), "UTF-8");
    return converter.convert(bytes, text, Utf16LengthOfUtf8(bytes));
}

std::string EncodeText(std::u16string_view text, const std::string &codeSet)
{
    if (IsUtf8CodeSet(codeSet))
        return ToUtf8(text);
    // ToUtf8 has already replaced lone surrogates, so "?" is left for characters that the set
    // lacks and iconv cannot transliterate.
    const std::string utf8 = ToUtf8(text);
    IconvConverter converter(codeSet + "//TRANSLIT", "UTF-8");
    std::string converted;
    converter.convert(utf8, converted, IconvConverter::OnInvalid::Replace, "?");
    return converted;
}

std::string ToUtf8(std::u16string_view text)
{
    IconvConverter converter("UTF-8", NativeUtf16Name());
    std::string utf8;
    // Three bytes a unit is the most UTF-8 needs: a surrogate pair takes four for its two units,
    // and U+FFFD takes three.
    utf8.reserve(text.size() * 3);
    // The repaired copy is made only once the strict conversion has refused the text.
    if (!converter.convert(BytesOf(text), utf8)) {
        const std::u16string repaired = WithoutLoneSurrogates(text);
        converter.convert(BytesOf(repaired), utf8);
    }
    return utf8;
}

} // namespace vardelle
