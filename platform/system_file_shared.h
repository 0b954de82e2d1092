#pragma once

#include "temporary_name.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardelle {

// What the two halves of system_file.h share, written once in
// system_file.cpp: the parts of reading and saving that make no system call.
// For the halves and their tests, not for the rest of the program.

// The name of `path` for a message, as UTF-8: taken against the current
// folder, without "." and "..", readable whatever bytes it holds. One
// implementation a system.
std::string FileNameInMessage(const std::filesystem::path &path);

// Reads some of a file into `into`, at most `most` bytes (never 0); gives how
// many it read, 0 at the end of the file, and throws on a failure.
using ReadSome = std::function<std::size_t(char *into, std::size_t most)>;

// The rest of the regular file `path` through `readSome`, for
// ReadRegularFile once the file is open and its `size` known: refuses a file
// larger than `limit`, or one that grows past it while it is read, with
// "File too large".
std::string ReadUpToLimit(
    const std::filesystem::path &path, std::uint64_t size, std::size_t limit, const ReadSome &readSome);

// What a save has to tell the user besides its outcome, one line each: files
// it leaves behind that it meant to remove, and copies an earlier save of the
// file left. A failure's message gets them as further lines, and a save that
// succeeds gives them (ReplaceFileContent).
class SaveNotes {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string> &lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// Runs `save` with notes of its own: gives them when it succeeds, and adds
// them to the message of the Failure it throws.
std::vector<std::string> SaveWithNotes(const std::function<void(SaveNotes &)> &save);

// The system's text for the error of the last system call that failed on
// this thread. One implementation a system.
std::string LastSystemErrorText();

// A file open for reading and writing, as a save in place sees it; each
// system's half gives the calls. None throws; a failure leaves the system's
// error for LastSystemErrorText.
class SaveFile {
public:
    SaveFile() = default;
    virtual ~SaveFile() = default;
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // Up to `most` bytes from `offset` into `into`: how many, 0 at the end,
    // or -1 on a failure.
    virtual std::int64_t readAt(char *into, std::size_t most, std::uint64_t offset) = 0;
    // Every byte of `bytes` from `offset` on (through the disk's stand-in,
    // DiskRoom), or false.
    virtual bool writeAt(std::string_view bytes, std::uint64_t offset) = 0;
    // Makes the file end at `size`.
    virtual bool endAt(std::uint64_t size) = 0;
    // Everything written so far on the disk.
    virtual bool sync() = 0;
    // Closes the file (and lets go of any lock on it); false where closing
    // reports a failure. Nothing is called after it.
    virtual bool close() = 0;
};

// Where a save in place keeps the earlier content of `target` while it
// overwrites the file, one way a system: a new file that only the user may
// read, made under `name` into `file` as CreateUnderTemporaryName asks, and
// marked as in use for as long as it is open (inUse); and the removal of that
// file.
class CopyMaker {
public:
    explicit CopyMaker(std::filesystem::path target) : m_target(std::move(target)) { }
    virtual ~CopyMaker() = default;
    CopyMaker(const CopyMaker &) = delete;
    CopyMaker &operator=(const CopyMaker &) = delete;

    const std::filesystem::path &target() const { return m_target; }
    // The folders to try, in turn: beside the file where its folder lets the
    // copy be made and removed again, then the user's temporary folder.
    virtual std::vector<std::filesystem::path> folders() const = 0;
    virtual Creation create(const std::filesystem::path &name, std::unique_ptr<SaveFile> &file) const = 0;
    // Closes `file` and then removes its name: closing first, since a file
    // system that sees an open file removed may keep it under another name.
    // False, with the system's error, where the name stays.
    virtual bool remove(std::unique_ptr<SaveFile> file, const std::filesystem::path &name) const = 0;
    // Whether the copy `name` is open in a save going on now, in this
    // process or another; a copy nobody has open is one a save left.
    virtual bool inUse(const std::filesystem::path &name) const = 0;

private:
    std::filesystem::path m_target;
};

// Overwrites `file`, `oldSize` bytes long, with `bytes`, keeping a copy of
// the earlier content aside (CopyMaker) until the file is checked to hold
// `bytes` and is closed; for a file whose other names must see the save or
// whose folder takes no new file. The caller holds the file for the save
// alone. Throws "Stream write error", with the earlier content back in place,
// or, where even that cannot be written back, with the name of the copy that
// holds it; a reason follows on a line of its own where the copy could not
// be made or the file not cut back. Closes `file` in any case.
void OverwriteWithCopyAside(
    SaveFile &file, std::uint64_t oldSize, std::string_view bytes, const CopyMaker &copies, SaveNotes &notes);

// Adds to `notes` each copy of `target`'s earlier content beside it that a
// save which never finished left ("<name>.vardelle-<16 hex digits>.bak"
// that no save has open now), and leaves it where it is.
void NoteLeftCopies(const std::filesystem::path &target, const CopyMaker &copies, SaveNotes &notes);

// A test's stand-in for the disk: of a write of `size` bytes at `offset` into
// a file `end` bytes long, how many the disk takes now; 0 fails the write as
// a full disk does. Every write of a save asks it. nullptr is the system's own
// disk.
using DiskRoom = std::size_t (*)(std::size_t size, std::uint64_t offset, std::uint64_t end);
void UseDiskRoom(DiskRoom room);
// The stand-in in use, or nullptr.
DiskRoom CurrentDiskRoom();

// How long a save waits for another save of the same file to let it go
// before it gives up.
inline constexpr std::chrono::milliseconds AnotherSaveWait {5000};

// The message of a save that could not put the earlier content back: the
// write error, and where that content is.
std::string CopyKeptText(const std::filesystem::path &copy);

// The lines of SaveNotes and of failures.
// A copy of the earlier content that a save which never finished left.
std::string LeftCopyText(const std::filesystem::path &copy);
// A file of the save's own that the folder would not let it remove: a copy
// of the earlier content, or the new content under a temporary name.
std::string CopyNotRemovedText(const std::filesystem::path &copy);
std::string TemporaryNotRemovedText(const std::filesystem::path &file);

} // namespace vardelle
