// The batch-count conversion checked by what must hold of any answer rather
// than by a second parser: where the grammar is plain decimal it agrees with
// std::from_chars, every value it gives reads back from its decimal and
// hexadecimal forms, leading spaces and a "+" change nothing, and every
// refusal carries the text as typed. The input bytes pick characters from the
// alphabet the rules care about.
#include "failure.h"
#include "integer_text.h"
#include "system_text.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using vardelle::IntegerFromText;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::u16string Ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The value, or nothing when the conversion refuses the text; a refusal must
// name the text exactly.
std::optional<std::int32_t> Convert(const std::u16string &text)
{
    try {
        return IntegerFromText(text);
    } catch (const vardelle::Failure &failure) {
        Check(failure.what() == "'" + vardelle::ToUtf8(text) + "' is not a valid integer value");
        return std::nullopt;
    }
}

// A "-" and decimal digits, or digits alone: the one form std::from_chars
// reads the same way.
bool IsPlainDecimal(std::u16string_view text)
{
    if (text.starts_with(u'-'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void AgreesWithFromChars(const std::u16string &text, const std::optional<std::int32_t> &value)
{
    if (!IsPlainDecimal(text))
        return;
    const std::string narrow(text.begin(), text.end());
    std::int32_t expected = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), expected);
    Check(end == narrow.data() + narrow.size());
    Check(error == std::errc() ? value == expected : !value);
}

void ReadsBackFromItsForms(std::int32_t value)
{
    Check(Convert(Ascii(std::to_string(value))) == value);
    char hex[9] = {};
    const auto written = std::to_chars(hex, hex + 8, static_cast<std::uint32_t>(value), 16);
    const std::string digits(hex, written.ptr);
    for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"})
        Check(Convert(Ascii(std::string(prefix) + digits)) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr std::u16string_view alphabet = u" \t+-$xX0123456789aAfFgZ7\u0661\uFF10";
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i)
        text += alphabet[data[i] % alphabet.size()];

    const std::optional<std::int32_t> value = Convert(text);
    AgreesWithFromChars(text, value);
    if (value)
        ReadsBackFromItsForms(*value);
    Check(Convert(u"   " + text) == value);
    if (!text.empty() && text.front() != u' ' && text.front() != u'+' && text.front() != u'-')
        Check(Convert(u"+" + text) == value);
    // Nothing may follow the digits, not even a space; a tab is never skipped.
    Check(!Convert(text + u" "));
    Check(!Convert(u"\t" + text));
    return 0;
}
