#include "readable_file_name_posix.h"

#include "iconv_converter_posix.h"
#include "system_text.h"

#include <cstdio>

namespace vardelle {

namespace {

// The longest character of the supported sets takes four bytes.
constexpr std::size_t LongestCharacter = 4;

std::string EscapedByte(char byte)
{
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
    return escape;
}

// Where the bytes are not valid as a whole, each character is tried on its
// own: the shortest run of bytes at `at` that decodes whole, else one byte
// escaped. File names are short, so trying costs nothing worth counting.
std::string DecodeCharacterByCharacter(std::string_view bytes, IconvConverter &converter)
{
    std::string text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::string character;
        std::size_t length = 1;
        for (; length <= LongestCharacter && at + length <= bytes.size(); ++length) {
            if (converter.convert(bytes.substr(at, length), character))
                break;
        }
        if (length <= LongestCharacter && at + length <= bytes.size()) {
            text += character;
            at += length;
        } else {
            text += EscapedByte(bytes[at]);
            ++at;
        }
    }
    return text;
}

} // namespace

std::string ReadableFileName(std::string_view bytes, const std::string &codeSet)
{
    IconvConverter converter("UTF-8", codeSet);
    std::string text;
    if (converter.convert(bytes, text))
        return text;
    return DecodeCharacterByCharacter(bytes, converter);
}

std::string ReadableFileName(std::string_view bytes)
{
    return ReadableFileName(bytes, LocaleCodeSet());
}

} // namespace vardelle
