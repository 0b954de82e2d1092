#include "system_file.h"

#include "failure.h"
#include "file_message.h"
#include "file_message_shared.h"
#include "memory_advice.h"
#include "system_file_shared.h"
#include "temporary_name.h"

#include <algorithm>
#include <atomic>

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

// The earlier content of a file, kept in a file of its own while the file is
// overwritten; the copy goes when the save has succeeded or gone back.
class EarlierCopy {
public:
    // Made in the first of the maker's folders that takes it whole; a copy
    // cut short by a full disk is removed before the next folder is tried.
    // Throws the write error where none does.
    EarlierCopy(SaveFile &file, std::uint64_t size, const CopyMaker &maker) : m_maker(maker)
    {
        for (const std::filesystem::path &folder : maker.folders()) {
            m_path = CreateUnderFreshName(
                folder, [&maker](std::uint64_t random) { return CopyName(maker.target(), random); },
                [this, &maker](const std::filesystem::path &name) { return maker.create(name, m_file); });
            if (m_file && CopyContent(file, *m_file, size))
                return;
            drop();
        }
        ThrowWriteError();
    }
    ~EarlierCopy() { drop(); }
    EarlierCopy(const EarlierCopy &) = delete;
    EarlierCopy &operator=(const EarlierCopy &) = delete;

    // Writes the earlier content back over `file`; false where it cannot,
    // and then the copy stays for the user (keep()).
    bool putBack(SaveFile &file, std::uint64_t size)
    {
        if (!CopyContent(*m_file, file, size))
            return false;
        drop();
        return true;
    }

    // The copy is not needed any more.
    void drop()
    {
        if (m_file)
            m_maker.remove(std::move(m_file), m_path);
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
    std::unique_ptr<SaveFile> m_file;
    std::filesystem::path m_path;
};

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
// not, and which can fail after growing the file).
void WriteInPlace(SaveFile &file, std::uint64_t oldSize, std::string_view bytes, const CopyMaker &copies)
{
    std::unique_ptr<EarlierCopy> copy;
    if (oldSize > 0)
        copy = std::make_unique<EarlierCopy>(file, oldSize, copies);
    if (bytes.size() > oldSize) {
        if (!file.writeAt(bytes.substr(static_cast<std::size_t>(oldSize)), oldSize) || !file.sync()) {
            file.endAt(oldSize);
            ThrowWriteError();
        }
    }
    const std::string_view head
        = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), oldSize)));
    if (file.writeAt(head, 0) && file.endAt(bytes.size()) && file.sync())
        return;
    if (!copy)
        file.endAt(0);
    if (!copy || copy->putBack(file, oldSize))
        ThrowWriteError();
    throw Failure(CopyKeptText(copy->keep()));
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

} // namespace vardelle
