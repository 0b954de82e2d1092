#include "phrase_file.h"

#include "failure.h"
#include "line_break.h"
#include "memory_advice.h"
#include "system_file.h"
#include "system_text.h"

#include <algorithm>

namespace vardelle {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// The wording comes from another runtime and is kept on purpose: users and
// their scripts know it.
[[noreturn]] void ThrowNoMapping()
{
    throw Failure("No mapping for the Unicode character exists in the target multi-byte code page");
}

void DecodeStrictUtf8(std::string_view bytes, std::u16string &text)
{
    if (!DecodeUtf8Strictly(bytes, text))
        ThrowNoMapping();
}

// UTF-16 is taken unit by unit, as it stands: an unpaired surrogate is kept,
// and an odd last byte is dropped.
void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string &text)
{
    if (bytes.size() == 1)
        ThrowNoMapping();
    text.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
}

void DecodeByMark(std::string_view bytes, std::u16string &text)
{
    if (bytes.starts_with(Utf8Mark))
        DecodeStrictUtf8(bytes.substr(Utf8Mark.size()), text);
    else if (bytes.starts_with(Utf16LeMark))
        DecodeUtf16(bytes.substr(Utf16LeMark.size()), false, text);
    else if (bytes.starts_with(Utf16BeMark))
        DecodeUtf16(bytes.substr(Utf16BeMark.size()), true, text);
    else
        DecodeTextInto(bytes, LocaleCodeSet(), text);
}

bool IsLoneLineBreak(std::u16string_view text, std::size_t at)
{
    if (text[at] == u'\n')
        return at == 0 || text[at - 1] != u'\r';
    if (text[at] == u'\r')
        return at + 1 == text.size() || text[at + 1] != u'\n';
    return false;
}

// CR LF, a lone LF and a lone CR each end a line; all become CR LF. Done in
// place from the back, so a text already in CR LF costs one scan.
void UseCrLfLineBreaks(std::u16string &text)
{
    std::size_t loneBreaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        loneBreaks += IsLoneLineBreak(text, at);
    if (loneBreaks == 0)
        return;

    std::size_t read = text.size();
    text.resize(text.size() + loneBreaks * (TextLineBreak.size() - 1));
    std::size_t write = text.size();
    while (read > 0) {
        const char16_t c = text[--read];
        if (c == u'\n' || c == u'\r') {
            if (c == u'\n' && read > 0 && text[read - 1] == u'\r')
                --read;
            write -= TextLineBreak.size();
            TextLineBreak.copy(text.data() + write, TextLineBreak.size());
        } else {
            text[--write] = c;
        }
    }
}

// Room for the decoded text and for every line break to grow to CR LF. Only
// reserved, so the pages that are not used are never touched.
std::size_t CapacityFor(std::string_view bytes)
{
    return bytes.size() + static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return c == '\n' || c == '\r';
    })) + 1;
}

} // namespace

std::u16string DecodePhraseText(std::string_view bytes)
{
    std::u16string text;
    text.reserve(CapacityFor(bytes));
    AdviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
    DecodeByMark(bytes, text);
    UseCrLfLineBreaks(text);
    return text;
}

std::u16string ReadPhraseFile(const std::filesystem::path &path)
{
    return DecodePhraseText(ReadRegularFile(path, PhraseFileLimit));
}

} // namespace vardelle
