#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vardelle {

// Files as the system keeps them. One implementation a system; every failure
// throws Failure in the forms of file_message.h, naming the file as given.

// The whole of a regular file's bytes, as they are (no text mode). Refuses
// what is not a regular file without waiting on it ("Not a regular file"), a
// folder with the system's own text, and a file larger than `limit` bytes
// ("File too large") before taking memory for it; a file that grows past
// `limit` while it is read fails the same way. Throws "Cannot open file ...".
std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit);

// Makes `bytes` the content of the file at `path`, creating it where there is
// none, so that a failure at any point leaves the earlier content whole. A
// link to a regular file writes that file and stays a link; a folder, a FIFO
// or a device is refused. Throws "Cannot create file ..." or "Stream write
// error".
void ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes);

// A name the user typed, as the system's file names spell it (on POSIX in
// the locale's character set, on Windows in UTF-16).
std::filesystem::path PathFromText(std::u16string_view typed);

// The name of `path` for a message, as UTF-8: taken against the current
// folder, without "." and "..", readable whatever bytes it holds.
std::string FileNameInMessage(const std::filesystem::path &path);

// What the implementations share, written once in system_file.cpp.

// Reads some of a file into `into`, at most `most` bytes (never 0); gives how
// many it read, 0 at the end of the file, and throws on a failure.
using ReadSome = std::function<std::size_t(char *into, std::size_t most)>;

// The rest of the regular file `path` through `readSome`, for
// ReadRegularFile once the file is open and its `size` known: refuses a file
// larger than `limit`, or one that grows past it while it is read, with
// "File too large".
std::string ReadUpToLimit(
    const std::filesystem::path &path, std::uint64_t size, std::size_t limit, const ReadSome &readSome);

} // namespace vardelle
