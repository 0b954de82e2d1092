#pragma once

#include <filesystem>
#include <string_view>

namespace vardelle {

// The failures of reading and writing files, in the one form every system
// uses: "Cannot open file "<absolute path>". <reason>" and its "create" twin
// name the file as the user gave it; `reason` is the system's own text or one
// of the texts of file_message_shared.h.
[[noreturn]] void ThrowCannotOpen(const std::filesystem::path &path, std::string_view reason);
[[noreturn]] void ThrowCannotCreate(const std::filesystem::path &path, std::string_view reason);
// A write that did not reach the disk whole; the earlier file is kept.
[[noreturn]] void ThrowWriteError();

} // namespace vardelle
