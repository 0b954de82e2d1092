#include "system_text.h"
#include "system_text_shared.h"

#include "failure.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace vardelle {

namespace {

// The Win32 text calls take int lengths; longer texts go in pieces of this size.
constexpr std::size_t LargestPiece = std::size_t {1} << 30;

std::optional<UINT> NumberAfter(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    UINT number = 0;
    const char *end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    if (error != std::errc {} || stop != end)
        return std::nullopt;
    return number;
}

// The code page that a character-set name stands for: the "CP1251" that
// LocaleCodeSet() gives, the other usual spellings of Windows and IBM code
// pages, and the few named sets the Cyrillic phrase files may come in.
UINT CodePageOf(const std::string &codeSet)
{
    if (IsUtf8CodeSet(codeSet))
        return CP_UTF8;
    const std::string name = UpperCased(codeSet);
    for (const std::string_view prefix : {"CP", "WINDOWS-", "IBM"}) {
        if (const std::optional<UINT> number = NumberAfter(name, prefix))
            return *number;
    }
    if (name == "KOI8-R")
        return 20866;
    if (name == "KOI8-U")
        return 21866;
    if (const std::optional<UINT> part = NumberAfter(name, "ISO-8859-"))
        return 28590 + *part;
    throw Failure("No conversion from " + codeSet + " to UTF-16");
}

bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where a piece of at most LargestPiece bytes from `at` may end without
// cutting a character in two.
std::size_t PieceEnd(std::string_view bytes, std::size_t at, UINT codePage)
{
    std::size_t end = std::min(bytes.size(), at + LargestPiece);
    if (end == bytes.size())
        return end;
    if (codePage == CP_UTF8) {
        while (end > at && IsUtf8Continuation(bytes[end]))
            --end;
        return end;
    }
    // In a double-byte code page a trail byte may look like a lead byte, so
    // only the length of the run of lead-looking bytes before the cut tells
    // whether its last one starts a pair.
    std::size_t leads = 0;
    while (end - leads > at && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[end - leads - 1])))
        ++leads;
    return end - leads % 2;
}

// Appends the UTF-16 of one piece; false when `flags` make the system refuse it.
bool AppendDecoded(std::string_view piece, UINT codePage, DWORD flags, std::u16string &text)
{
    const int length = static_cast<int>(piece.size());
    const int units = MultiByteToWideChar(codePage, flags, piece.data(), length, nullptr, 0);
    if (units <= 0)
        return false;
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(units));
    MultiByteToWideChar(
        codePage, flags, piece.data(), length, reinterpret_cast<wchar_t *>(text.data() + start), units);
    return true;
}

bool DecodeInPieces(std::string_view bytes, UINT codePage, DWORD flags, std::u16string &text)
{
    text.clear();
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = PieceEnd(bytes, at, codePage);
        if (!AppendDecoded(bytes.substr(at, end - at), codePage, flags, text))
            return false;
        at = end;
    }
    return true;
}

void AppendEncoded(std::u16string_view piece, UINT codePage, std::string &bytes)
{
    const auto *units = reinterpret_cast<const wchar_t *>(piece.data());
    const int length = static_cast<int>(piece.size());
    const int size = WideCharToMultiByte(codePage, 0, units, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(size));
    WideCharToMultiByte(codePage, 0, units, length, bytes.data() + start, size, nullptr, nullptr);
}

} // namespace

std::string LocaleCodeSet()
{
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8)
        return "UTF-8";
    return "CP" + std::to_string(codePage);
}

void DecodeTextInto(std::string_view bytes, const std::string &codeSet, std::u16string &text)
{
    // With no flags the system never refuses: what the code page lacks comes
    // out as the system maps it.
    DecodeInPieces(bytes, CodePageOf(codeSet), 0, text);
}

bool DecodeUtf8Strictly(std::string_view bytes, std::u16string &text)
{
    return DecodeInPieces(bytes, CP_UTF8, MB_ERR_INVALID_CHARS, text);
}

std::string EncodeText(std::u16string_view text, const std::string &codeSet)
{
    const UINT codePage = CodePageOf(codeSet);
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + LargestPiece);
        if (end < text.size() && IsHighSurrogate(text[end - 1]))
            --end; // a surrogate pair stays whole
        AppendEncoded(text.substr(at, end - at), codePage, bytes);
        at = end;
    }
    return bytes;
}

std::string SystemErrorText(int error)
{
    // Language 0: the user's own language, as the system speaks it to them.
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    const std::u16string text(reinterpret_cast<const char16_t *>(buffer), length);
    LocalFree(buffer);
    std::string shown = WithoutTrailingStops(ToUtf8(text));
    // A code the system has no text for is still told, by its number.
    if (shown.empty())
        return "System error " + std::to_string(static_cast<DWORD>(error));
    return shown;
}

std::string ToUtf8(std::u16string_view text)
{
    // The system's UTF-8 conversion turns an unpaired surrogate into U+FFFD.
    return EncodeText(text, "UTF-8");
}

} // namespace vardelle
