#include "iconv_converter_posix.h"

#include "failure.h"
#include "memory_advice.h"

#include <bit>
#include <cerrno>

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
    // Byte for byte in the single-byte code pages, with room to spare for a
    // shift sequence or a mark, so that most texts convert in one pass (a
    // longer result only costs a doubling of the buffer).
    return convertInto(input, output, input.size() + 16, onInvalid, replacement);
}

bool IconvConverter::convert(std::string_view input, std::u16string &output, std::size_t expectedUnits,
    OnInvalid onInvalid, std::u16string_view replacement)
{
    return convertInto(input, output, expectedUnits, onInvalid, replacement);
}

template<class String>
bool IconvConverter::convertInto(std::string_view input, String &output, std::size_t expectedUnits,
    OnInvalid onInvalid, std::basic_string_view<typename String::value_type> replacement)
{
    constexpr std::size_t unitSize = sizeof(typename String::value_type);
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    output.reserve(expectedUnits + 1);
    PrepareForWriting(output.data(), (expectedUnits + 1) * unitSize);
    output.resize(expectedUnits + 1);

    char *in = const_cast<char *>(input.data()); // iconv's signature lacks const
    std::size_t inLeft = input.size();
    std::size_t writtenUnits = 0;

    while (true) {
        char *out = reinterpret_cast<char *>(output.data() + writtenUnits);
        std::size_t outLeft = (output.size() - writtenUnits) * unitSize;
        const std::size_t done = inLeft == 0 ? iconv(m_handle, nullptr, nullptr, &out, &outLeft)
                                             : iconv(m_handle, &in, &inLeft, &out, &outLeft);
        writtenUnits = output.size() - outLeft / unitSize;
        if (done != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ: a sequence the source set cannot read; EINVAL: the input
        // ends inside one.
        if (onInvalid == OnInvalid::Fail)
            return false;
        if (output.size() - writtenUnits < replacement.size())
            output.resize(output.size() * 2 + replacement.size());
        output.replace(writtenUnits, replacement.size(), replacement);
        writtenUnits += replacement.size();
        ++in;
        --inLeft;
    }
    output.resize(writtenUnits);
    return true;
}

const char *NativeUtf16Name()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

std::size_t Utf16LengthOfUtf8(std::string_view bytes)
{
    // Each byte that starts a character is a unit, and one of four bytes
    // makes a pair. Counted a run at a time, so that the compiler counts a
    // run's bytes at once.
    const auto units = [](unsigned char byte) {
        return static_cast<unsigned>((byte < 0x80) | (byte > 0xBF)) + static_cast<unsigned>(byte >= 0xF0);
    };
    constexpr std::size_t runLength = 64;
    std::size_t total = 0;
    std::size_t at = 0;
    for (; bytes.size() - at >= runLength; at += runLength) {
        unsigned run = 0;
        for (std::size_t i = 0; i < runLength; ++i)
            run += units(static_cast<unsigned char>(bytes[at + i]));
        total += run;
    }
    for (; at < bytes.size(); ++at)
        total += units(static_cast<unsigned char>(bytes[at]));
    return total;
}

std::string_view BytesOf(std::u16string_view text)
{
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

} // namespace vardelle
