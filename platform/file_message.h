#pragma once

#include <filesystem>
#include <string_view>

namespace vardelle {

// The failure of reading a file, in the one form every system uses:
// "Cannot open file "<absolute path>". <reason>" names the file as the user
// gave it; `reason` is the system's own text or one of the texts of
// file_message_shared.h. Its "create" twin and the write error, which only
// the platform's saves raise, are there too.
[[noreturn]] void ThrowCannotOpen(const std::filesystem::path &path, std::string_view reason);

} // namespace vardelle
