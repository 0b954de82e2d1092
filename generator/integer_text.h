#pragma once

#include <cstdint>
#include <string_view>

namespace vardelle {

// Reads a whole text as a signed 32-bit integer the way the batch count is
// typed: leading spaces, an optional sign, then decimal digits or hexadecimal
// ones after "$", "x", "X", "0x" or "0X". Nothing may follow the digits.
// Throws Failure("'<text>' is not a valid integer value") otherwise.
std::int32_t IntegerFromText(std::u16string_view text);

} // namespace vardelle
