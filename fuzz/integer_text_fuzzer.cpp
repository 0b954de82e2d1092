// The batch-count conversion against a small reference that is plainly right:
// the input bytes pick characters from the alphabet the rules care about.
#include "failure.h"
#include "integer_text.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int DigitValue(char16_t c, int base)
{
    int value = 99;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

std::optional<std::int32_t> Reference(std::u16string text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int base = 10;
    if (text.compare(at, 2, u"0x") == 0 || text.compare(at, 2, u"0X") == 0) {
        base = 16;
        at += 2;
    } else if (at < text.size() && (text[at] == u'$' || text[at] == u'x' || text[at] == u'X')) {
        base = 16;
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    __int128 magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0U - bits : bits);
    }
    const __int128 value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr std::u16string_view alphabet = u" \t+-$xX0123456789aAfFgZ7\u0661\uFF10";
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i)
        text += alphabet[data[i] % alphabet.size()];

    const std::optional<std::int32_t> expected = Reference(text);
    try {
        const std::int32_t value = vardelle::IntegerFromText(text);
        Check(expected && *expected == value);
    } catch (const vardelle::Failure &failure) {
        Check(!expected);
        Check(std::string(failure.what()).ends_with("' is not a valid integer value"));
    }
    return 0;
}
