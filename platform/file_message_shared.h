#pragma once

#include <filesystem>
#include <string_view>

namespace vardelle {

// What the platform's halves share of the failures of file_message.h. For
// the halves and their tests, not for the rest of the program.

// Why a file that is neither a regular file nor a folder (a FIFO, a device, a
// socket) is neither read nor written: the system has no error code for it.
inline constexpr std::string_view NotRegularFileText = "Not a regular file";

// Why a file is not read whole: it is, or grew while read, past the limit.
inline constexpr std::string_view FileTooLargeText = "File too large";

// Why a save gives up on a file that another save (in this program or
// another) keeps locked for longer than it waits.
inline constexpr std::string_view FileLockedText = "Another save of the file has not finished";

// "Cannot create file "<absolute path>". <reason>", the twin of
// ThrowCannotOpen for a save.
[[noreturn]] void ThrowCannotCreate(const std::filesystem::path &path, std::string_view reason);
// "Stream write error": a write that did not reach the disk whole; the
// earlier file is kept.
[[noreturn]] void ThrowWriteError();

// The failures of file_message.h with the system's text for one of its error
// codes (SystemErrorText).
[[noreturn]] void ThrowCannotOpen(const std::filesystem::path &path, int systemError);
[[noreturn]] void ThrowCannotCreate(const std::filesystem::path &path, int systemError);

// `path` taken against the current folder, without "." and "..", for a
// message. Files are opened by the path as given; this is only its name. A
// ".." after a folder that does not exist is kept: the system stops at that
// folder, and the message must name it ("nodir/../x" is not "x").
std::filesystem::path AbsoluteWithoutDots(const std::filesystem::path &path);

} // namespace vardelle
