#include "system_file.h"

#include "failure.h"
#include "file_message.h"
#include "file_message_shared.h"
#include "memory_advice.h"
#include "system_file_shared.h"
#include "temporary_name.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace vardelle {

namespace {

// How much more room a file that has grown since it was looked at gets at a time.
constexpr std::size_t GrowthStep = 65536;

// How much of the earlier content a copy moves at a time.
constexpr std::size_t CopyStep = std::size_t {1} << 20;

std::atomic<DiskRoom> g_diskRoom {nullptr};

// Copies the first `size` bytes of `from` to `to`, or false.
bool CopyContent(SaveFile &from, SaveFile &to, std::uint64_t size)
{
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, CopyStep)), '\0');
    for (std::uint64_t done = 0; done < size;) {
        const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, buffer.size()));
        const std::int64_t got = from.readAt(buffer.data(), most, done);
        if (got <= 0 || !to.writeAt(std::string_view(buffer.data(), static_cast<std::size_t>(got)), done))
            return false;
        done += static_cast<std::uint64_t>(got);
    }
    return to.endAt(size) && to.sync();
}

// Whether `file` holds `bytes` and nothing more; false too where it cannot
// be read.
bool Holds(SaveFile &file, std::string_view bytes)
{
    std::string buffer(static_cast<std::size_t>(std::min<std::size_t>(bytes.size() + 1, CopyStep)), '\0');
    for (std::uint64_t done = 0;;) {
        const std::int64_t got = file.readAt(buffer.data(), buffer.size(), done);
        if (got < 0)
            return false;
        if (got == 0)
            return done == bytes.size();
        const auto size = static_cast<std::size_t>(got);
        if (done + size > bytes.size()
            || bytes.substr(static_cast<std::size_t>(done), size) != std::string_view(buffer.data(), size))
            return false;
        done += size;
    }
}

std::string WriteErrorWith(const std::string &reason)
{
    return "Stream write error\n" + reason;
}

// The earlier content of a file, kept in a file of its own while the file is
// overwritten; the copy goes when the save has succeeded or gone back, and a
// copy that cannot go is named in the save's notes.
class EarlierCopy {
public:
    // Made in the first of the maker's folders that takes it whole; a copy
    // cut short by a full disk is removed before the next folder is tried.
    // Throws the write error, with why each folder took none, where none does.
    EarlierCopy(SaveFile &file, std::uint64_t size, const CopyMaker &maker, SaveNotes &notes)
        : m_maker(maker), m_notes(notes)
    {
        std::string refusals;
        for (const std::filesystem::path &folder : maker.folders()) {
            m_path = CreateUnderFreshName(
                folder, [&maker](std::uint64_t random) { return CopyName(maker.target(), random); },
                [this, &maker](const std::filesystem::path &name) { return maker.create(name, m_file); });
            if (m_file && CopyContent(file, *m_file, size))
                return;
            // Built by appending: GCC 12 at -O3 takes "…" + std::string&& for
            // an overlapping copy (a false -Wrestrict).
            const std::string why = LastSystemErrorText();
            refusals.append(refusals.empty() ? "" : "; ")
                .append("\"")
                .append(FileNameInMessage(folder))
                .append("\": ")
                .append(why);
            drop();
        }
        std::string message = "No folder takes a copy of the earlier content";
        if (!refusals.empty())
            message.append(": ").append(refusals);
        throw Failure(WriteErrorWith(message));
    }
    ~EarlierCopy() { drop(); }
    EarlierCopy(const EarlierCopy &) = delete;
    EarlierCopy &operator=(const EarlierCopy &) = delete;

    // Writes the earlier content back over `file`; false where it cannot.
    bool putBack(SaveFile &file, std::uint64_t size) { return CopyContent(*m_file, file, size); }

    // The copy is not needed any more.
    void drop()
    {
        if (m_file && !m_maker.remove(std::move(m_file), m_path))
            m_notes.add(CopyNotRemovedText(m_path));
        m_file.reset();
        m_path.clear();
    }

    // Keeps the copy where it is for the user.
    std::filesystem::path keep()
    {
        std::filesystem::path kept = std::move(m_path);
        m_path.clear();
        m_file.reset();
        return kept;
    }

private:
    const CopyMaker &m_maker;
    SaveNotes &m_notes;
    std::unique_ptr<SaveFile> m_file;
    std::filesystem::path m_path;
};

// Closes the file being saved once, on every way out: at the latest as the
// save unwinds, before its copy goes.
class ClosedOnce {
public:
    explicit ClosedOnce(SaveFile &file) : m_file(file) { }
    ~ClosedOnce() { close(); }
    ClosedOnce(const ClosedOnce &) = delete;
    ClosedOnce &operator=(const ClosedOnce &) = delete;

    // False where closing reports a failure.
    bool close()
    {
        if (m_closed)
            return true;
        m_closed = true;
        return m_file.close();
    }

private:
    SaveFile &m_file;
    bool m_closed = false;
};

// The write error of a save that leaves the earlier content in its copy,
// with why where there is more to say than that the write failed.
[[noreturn]] void ThrowCopyKept(EarlierCopy &copy, const std::string &reason = {})
{
    const std::string kept = CopyKeptText(copy.keep());
    if (reason.empty())
        throw Failure(kept);
    throw Failure(WriteErrorWith(reason) + kept.substr(kept.find('\n')));
}

// Undoes an overwrite that failed: the earlier content back from the copy,
// or the file emptied again where it had none; closes the file and throws.
[[noreturn]] void GoBack(SaveFile &file, ClosedOnce &closing, std::uint64_t oldSize, EarlierCopy *copy)
{
    if (copy == nullptr) {
        file.endAt(0);
        ThrowWriteError();
    }
    if (!copy->putBack(file, oldSize) || !closing.close())
        ThrowCopyKept(*copy);
    ThrowWriteError();
}

} // namespace

std::string ReadUpToLimit(
    const std::filesystem::path &path, std::uint64_t size, std::size_t limit, const ReadSome &readSome)
{
    if (size > limit)
        ThrowCannotOpen(path, FileTooLargeText);
    // One byte more than the size, so that the end shows without growing.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(bytes.capacity());
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // The file has grown since it was looked at; one byte past the
            // limit is enough to tell.
            if (filled > limit)
                ThrowCannotOpen(path, FileTooLargeText);
            bytes.resize(filled + std::min(GrowthStep, limit - filled) + 1);
        }
        const std::size_t got = readSome(bytes.data() + filled, bytes.size() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// The part past the old end goes first and is synced: it is all the room the
// save needs that the file does not have, and writing it leaves the old
// content untouched, so that a full disk only has to cut the file back to its
// old length. Only then is the earlier content overwritten, with a copy of it
// aside to put back on any failure, as overwriting can fail too (a file system
// that writes every change to new room, an error of the device). This asks
// nothing of the file system beyond writing (no fallocate, which some have
// not, and which can fail after growing the file). The copy goes only once
// the file is read back whole and closed: a writer that does not wait for
// the file, or a close that reports a late failure, leaves it for the user.
void OverwriteWithCopyAside(
    SaveFile &file, std::uint64_t oldSize, std::string_view bytes, const CopyMaker &copies, SaveNotes &notes)
{
    std::unique_ptr<EarlierCopy> copy;
    ClosedOnce closing(file);
    if (oldSize > 0)
        copy = std::make_unique<EarlierCopy>(file, oldSize, copies, notes);
    if (bytes.size() > oldSize
        && !(file.writeAt(bytes.substr(static_cast<std::size_t>(oldSize)), oldSize) && file.sync())) {
        if (file.endAt(oldSize) && file.sync())
            ThrowWriteError();
        const std::string reason
            = "The file could not be cut back to its earlier length: " + LastSystemErrorText();
        if (!copy)
            throw Failure(WriteErrorWith(reason));
        ThrowCopyKept(*copy, reason);
    }
    const std::string_view head
        = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), oldSize)));
    if (!(file.writeAt(head, 0) && file.endAt(bytes.size()) && file.sync()))
        GoBack(file, closing, oldSize, copy.get());
    if (copy && !Holds(file, bytes))
        ThrowCopyKept(*copy, "The file changed while it was written");
    if (!closing.close()) {
        // The new content is on the disk and was read back: the save stands,
        // but the copy stays in case the system knows better.
        notes.add("Closing the file reported an error after its new content was written and checked: "
            + LastSystemErrorText());
        if (copy)
            notes.add("The earlier content is kept in \"" + FileNameInMessage(copy->keep()) + "\"");
    }
}

void NoteLeftCopies(const std::filesystem::path &target, const CopyMaker &copies, SaveNotes &notes)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A copy's name is the name of CopyName with other hex digits.
    const std::filesystem::path::string_type pattern = CopyName(target, 0).native();
    constexpr std::size_t randomAndEnd = 20; // 16 hex digits and ".bak"
    const std::filesystem::path::string_type start = pattern.substr(0, pattern.size() - randomAndEnd);
    const auto isHex = [](auto unit) { return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f'); };
    std::error_code unreadable;
    for (std::filesystem::directory_iterator entry(folder, unreadable), end; !unreadable && entry != end;
         entry.increment(unreadable)) {
        const std::filesystem::path::string_type name = entry->path().filename().native();
        if (name.size() != pattern.size() || !name.starts_with(start)
            || name.substr(name.size() - 4) != pattern.substr(pattern.size() - 4)
            || !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end() - 4, isHex))
            continue;
        if (!copies.inUse(entry->path()))
            notes.add(LeftCopyText(entry->path()));
    }
}

std::vector<std::string> SaveWithNotes(const std::function<void(SaveNotes &)> &save)
{
    SaveNotes notes;
    try {
        save(notes);
    } catch (const Failure &failure) {
        if (notes.lines().empty())
            throw;
        std::string message = failure.what();
        for (const std::string &line : notes.lines())
            message += "\n" + line;
        throw Failure(message);
    }
    return notes.lines();
}

void UseDiskRoom(DiskRoom room)
{
    g_diskRoom.store(room);
}

DiskRoom CurrentDiskRoom()
{
    return g_diskRoom.load();
}

std::string CopyKeptText(const std::filesystem::path &copy)
{
    return "Stream write error\nThe earlier content is kept in \"" + FileNameInMessage(copy) + "\"";
}

std::string LeftCopyText(const std::filesystem::path &copy)
{
    return "A save of this file that did not finish left its earlier content in \"" + FileNameInMessage(copy)
        + "\"";
}

std::string CopyNotRemovedText(const std::filesystem::path &copy)
{
    return "The folder would not let the copy of the earlier content be removed: \"" + FileNameInMessage(copy)
        + "\"";
}

std::string TemporaryNotRemovedText(const std::filesystem::path &file)
{
    return "The folder would not let the save's own file be removed: \"" + FileNameInMessage(file) + "\"";
}

} // namespace vardelle
