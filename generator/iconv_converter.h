#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace vardelle {

// A conversion between two character sets, done by the C library's iconv.
class IconvConverter {
public:
    // What happens to input that is not valid in the source character set.
    enum class OnInvalid { Fail, Replace };

    // Throws Failure when the C library knows no such conversion.
    IconvConverter(const std::string &toCode, const std::string &fromCode);
    ~IconvConverter();
    IconvConverter(const IconvConverter &) = delete;
    IconvConverter &operator=(const IconvConverter &) = delete;

    // Converts `input` whole. With OnInvalid::Replace, each byte that cannot be
    // read becomes `replacement` (already in the target character set) and the
    // conversion goes on; with OnInvalid::Fail it returns false instead.
    bool convert(std::string_view input, std::string &output, OnInvalid onInvalid = OnInvalid::Fail,
        std::string_view replacement = {});

private:
    iconv_t m_handle;
};

// The iconv name of UTF-16 in this machine's byte order, so that converted bytes
// can be used as char16_t directly.
const char *NativeUtf16Name();

// Helpers over IconvConverter for UTF-16 text.
std::u16string Utf16FromBytes(std::string_view bytes);
std::string_view BytesOf(std::u16string_view text);

} // namespace vardelle
