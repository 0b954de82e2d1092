#include "iconv_converter.h"

#include "failure.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace vardelle {

IconvConverter::IconvConverter(const std::string &toCode, const std::string &fromCode)
    : m_handle(iconv_open(toCode.c_str(), fromCode.c_str()))
{
    // iconv_open reports failure as (iconv_t)-1.
    if (m_handle == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        throw Failure("No conversion from " + fromCode + " to " + toCode);
}

IconvConverter::~IconvConverter()
{
    iconv_close(m_handle);
}

bool IconvConverter::convert(
    std::string_view input, std::string &output, OnInvalid onInvalid, std::string_view replacement)
{
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    output.clear();
    // Most conversions here at most double the size (8-bit to UTF-16); the
    // buffer grows when one does more.
    output.resize(input.size() * 2 + 16);

    char *in = const_cast<char *>(input.data()); // iconv's signature lacks const
    std::size_t inLeft = input.size();
    std::size_t written = 0;

    while (true) {
        char *out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t done = inLeft == 0 ? iconv(m_handle, nullptr, nullptr, &out, &outLeft)
                                             : iconv(m_handle, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (done != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ: a byte sequence the source set cannot read; EINVAL: the input
        // ends inside a sequence.
        if (onInvalid == OnInvalid::Fail)
            return false;
        output.resize(written);
        output.append(replacement);
        output.resize(output.size() + inLeft + 16);
        written += replacement.size();
        ++in;
        --inLeft;
    }
    output.resize(written);
    return true;
}

const char *NativeUtf16Name()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

std::u16string Utf16FromBytes(std::string_view bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

std::string_view BytesOf(std::u16string_view text)
{
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

} // namespace vardelle
