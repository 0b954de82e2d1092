#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
// none, so that a failure at any point leaves the earlier file as it was,
// length included. The file keeps what makes it that file (owner, mode,
// attributes, every other name of it); a link to a regular file writes that
// file and stays a link; a folder, a FIFO or a device is refused. Of two saves
// of one new name at once, the later one wins. Throws "Cannot create file
// ..." or "Stream write error".
//
// A file written in place (one with other names, or whose folder takes no
// new file) is held for the save alone while it is written, so that two
// saves of it never mix: a second one waits for the first for a few seconds
// and then gives up with "Cannot create file ...". Its earlier content is
// copied aside first and written back on a failure; where even that write
// fails, or the save is killed, the copy stays, named after the file
// ("<name>.vardelle-<16 hex digits>.bak", beside it or in the user's
// temporary folder), and the write error's message names it. A copy that
// has nowhere to go refuses the save with the reason on a second line.
//
// Gives what the user should know of a save that succeeded, one line each,
// and adds the same lines to a failure's message: a copy an earlier save of
// the file left beside it, which stays where it is; a file of the save's own
// that the folder would not let it remove. Mostly nothing.
std::vector<std::string> ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes);

// A name the user typed, as the system's file names spell it (on POSIX in
// the locale's character set, on Windows in UTF-16).
std::filesystem::path PathFromText(std::u16string_view typed);

} // namespace vardelle
