#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vardelle {

// Why a file that is neither a regular file nor a folder (a FIFO, a device, a
// socket) is neither read nor written: the system has no error code for it.
inline constexpr std::string_view NotRegularFileText = "Not a regular file";

// The bytes of a file name as UTF-8 for a message: decoded in `codeSet`
// where they are valid there, and each byte that is not written as "\xE8",
// so that a name in another character set stays readable and exact.
std::string DisplayPath(std::string_view bytes, const std::string &codeSet);
// The same in the locale's character set.
std::string DisplayPath(std::string_view bytes);

// `path` taken against the current folder, without "." and "..", for a
// message. Files are opened by the path as given; this is only its name.
std::string AbsoluteDisplayPath(const std::filesystem::path &path);

} // namespace vardelle
