#include "integer_text.h"

#include "failure.h"
#include "system_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vardelle {

namespace {

// The digits after sign and prefix as narrow text for from_chars; nothing if any
// of them is not ASCII (such a character is no digit anyway).
std::optional<std::string> AsciiDigits(std::u16string_view digits)
{
    std::string narrow;
    narrow.reserve(digits.size());
    for (const char16_t c : digits) {
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

// The unsigned magnitude of the whole of `digits` in `base`; nothing when a
// character is no digit, there is none, or it overflows 64 bits.
std::optional<std::uint64_t> Magnitude(std::u16string_view digits, int base)
{
    const std::optional<std::string> narrow = AsciiDigits(digits);
    if (!narrow || narrow->empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const char *end = narrow->data() + narrow->size();
    const auto [stop, error] = std::from_chars(narrow->data(), end, value, base);
    if (error != std::errc {} || stop != end)
        return std::nullopt;
    return value;
}

// Hex prefixes, longest first so that "0x" is not read as the decimal 0.
std::size_t HexPrefixLength(std::u16string_view text)
{
    if (text.starts_with(u"0x") || text.starts_with(u"0X"))
        return 2;
    if (text.starts_with(u"$") || text.starts_with(u"x") || text.starts_with(u"X"))
        return 1;
    return 0;
}

std::optional<std::int32_t> Parse(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);

    bool negative = false;
    if (text.starts_with(u'+') || text.starts_with(u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }

    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    if (const std::size_t prefix = HexPrefixLength(text); prefix > 0) {
        const std::optional<std::uint64_t> magnitude = Magnitude(text.substr(prefix), 16);
        if (!magnitude || *magnitude > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        // All 32 bits count and the sign negates the bit pattern: FFFFFFFF is -1.
        const auto bits = static_cast<std::uint32_t>(*magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    const std::optional<std::uint64_t> magnitude = Magnitude(text, 10);
    if (!magnitude || *magnitude > maxPositive + (negative ? 1 : 0))
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

} // namespace

std::int32_t IntegerFromText(std::u16string_view text)
{
    if (const std::optional<std::int32_t> value = Parse(text))
        return *value;
    // The wording comes from another runtime and is kept on purpose: users and
    // their scripts know it.
    throw Failure("'" + ToUtf8(text) + "' is not a valid integer value");
}

} // namespace vardelle
