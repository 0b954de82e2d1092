#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace vardelle {

// A conversion between two character sets, done by the C library's iconv;
// only the POSIX implementations of the system seam use it.
class IconvConverter {
public:
    // What happens to input that is not valid in the source character set.
    enum class OnInvalid { Fail, Replace };

    // Throws Failure when the C library knows no such conversion.
    IconvConverter(const std::string &toCode, const std::string &fromCode);
    ~IconvConverter();
    IconvConverter(const IconvConverter &) = delete;
    IconvConverter &operator=(const IconvConverter &) = delete;

    // Converts `input` whole into `output`. With OnInvalid::Replace, each byte
    // that cannot be read becomes `replacement` (already in the target set) and
    // the conversion goes on; with OnInvalid::Fail it returns false instead.
    bool convert(std::string_view input, std::string &output, OnInvalid onInvalid = OnInvalid::Fail,
        std::string_view replacement = {});

    // The same into UTF-16 code units, for a converter whose target is
    // NativeUtf16Name(). `expectedUnits` sizes the output up front, so that a
    // good guess touches no more memory than the result needs.
    bool convert(std::string_view input, std::u16string &output, std::size_t expectedUnits,
        OnInvalid onInvalid = OnInvalid::Fail, std::u16string_view replacement = {});

private:
    template<class String>
    bool convertInto(std::string_view input, String &output, std::size_t expectedUnits, OnInvalid onInvalid,
        std::basic_string_view<typename String::value_type> replacement);

    iconv_t m_handle;
};

// The iconv name of UTF-16 in this machine's byte order, so that converted bytes
// can be used as char16_t directly.
const char *NativeUtf16Name();

std::string_view BytesOf(std::u16string_view text);

// How many UTF-16 units the UTF-8 bytes decode to, when they are valid: each
// byte that starts a character counts one, and a four-byte one counts two.
std::size_t Utf16LengthOfUtf8(std::string_view bytes);

} // namespace vardelle
