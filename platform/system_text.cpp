#include "system_text.h"

#include <algorithm>
#include <cctype>

namespace vardelle {

bool IsUtf8CodeSet(std::string codeSet)
{
    std::erase(codeSet, '-');
    std::transform(codeSet.begin(), codeSet.end(), codeSet.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return codeSet == "UTF8" || codeSet == "CP65001";
}

std::string WithoutTrailingStops(std::string text)
{
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::u16string DecodeText(std::string_view bytes, const std::string &codeSet)
{
    std::u16string text;
    DecodeTextInto(bytes, codeSet, text);
    return text;
}

std::u16string DecodeLocaleText(std::string_view bytes)
{
    return DecodeText(bytes, LocaleCodeSet());
}

} // namespace vardelle
