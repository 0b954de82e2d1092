#pragma once

#include <string>
#include <string_view>

namespace vardelle {

// The bytes of a file name as UTF-8 for a message: decoded in `codeSet`
// where they are valid there, and each byte that is not written as "\xE8",
// so that a name in another character set stays readable and exact.
std::string ReadableFileName(std::string_view bytes, const std::string &codeSet);
// The same in the locale's character set.
std::string ReadableFileName(std::string_view bytes);

} // namespace vardelle
