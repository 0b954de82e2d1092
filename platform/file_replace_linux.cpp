// Saving a file's new content so that the file stays what it was: its owner,
// group, mode, ACL, extended attributes, flags and other names. The new
// content is written to a file of its own and renamed over the old one only
// when that file can take the old one's place exactly; otherwise the old file
// is written in place (WriteIntoOpenFile), held for the save alone, with its
// earlier content copied aside to go back to.
#include "file_replace_linux.h"

#include "file_attributes_linux.h"
#include "file_descriptor_posix.h"
#include "file_message.h"
#include "file_message_shared.h"
#include "regular_file_posix.h"
#include "system_file.h"
#include "system_file_shared.h"
#include "temporary_name.h"
#include "termination.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vardelle {

namespace {

SaveCalls g_calls;

// Where the new content goes: the name as given, or, for a link to a regular
// file, the file it leads to, so that the link stays a link.
std::filesystem::path ResolvedTarget(const std::filesystem::path &path)
{
    struct stat entry { };
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        ThrowCannotCreate(path, errno);
    return resolved.get();
}

std::filesystem::path FolderOf(const std::filesystem::path &file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Some of `bytes` from `offset` on, as much as the disk (or its stand-in)
// takes now: how many, or -1 with errno set.
ssize_t WriteSome(int fd, std::string_view bytes, off_t offset)
{
    std::size_t size = bytes.size();
    if (const DiskRoom room = CurrentDiskRoom()) {
        struct stat status { };
        if (::fstat(fd, &status) != 0)
            return -1;
        size = room(size, static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(status.st_size));
        if (size == 0) {
            errno = ENOSPC;
            return -1;
        }
    }
    return ::pwrite(fd, bytes.data(), size, offset);
}

// Every byte written from `offset` on, or false with errno set.
bool WriteWhole(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = WriteSome(fd, bytes, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// EINVAL: a file or folder whose file system has nothing to sync.
bool Synced(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void SyncFolder(const std::filesystem::path &folder)
{
    const FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new name is in place already; a folder that cannot be synced only
    // leaves it to the system to write the folder a moment later.
    if (handle.isOpen())
        Synced(handle.get());
}

// A folder whose entries can be added but never removed or renamed
// (chattr +a): a file put in it beside the target would stay there for good.
bool IsAppendOnly(const std::filesystem::path &folder)
{
    const FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return handle.isOpen() && ::ioctl(handle.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & FS_APPEND_FL) != 0;
}

Creation CreationAfter(bool made)
{
    if (made)
        return Creation::Made;
    return errno == EEXIST ? Creation::NameTaken : Creation::Failed;
}

// A temporary name in the folder, removed again unless the file under it has
// taken the target's place; a name the folder keeps is noted for the user.
class TemporaryEntry {
public:
    TemporaryEntry(std::filesystem::path path, SaveNotes &notes) : m_path(std::move(path)), m_notes(notes) { }
    ~TemporaryEntry()
    {
        const int error = errno;
        if (!m_path.empty() && ::unlink(m_path.c_str()) != 0 && errno != ENOENT)
            m_notes.add(TemporaryNotRemovedText(m_path));
        errno = error;
    }
    TemporaryEntry(const TemporaryEntry &) = delete;
    TemporaryEntry &operator=(const TemporaryEntry &) = delete;

    bool exists() const { return !m_path.empty(); }

    // Renames the entry over `target`, whatever is there; false with errno
    // set and nothing changed.
    bool renameTo(const std::filesystem::path &target)
    {
        if (!g_calls.renames) {
            errno = EPERM;
            return false;
        }
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    std::filesystem::path m_path;
    SaveNotes &m_notes;
};

// A new file for the content, beside the target but not under its name yet.
class NewFile {
public:
    virtual ~NewFile() = default;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int get() const { return m_file.get(); }

    // The whole content on the disk, or false: a short write and a failed
    // sync both count, since each can be how a full disk shows.
    bool write(std::string_view bytes) { return WriteWhole(m_file.get(), bytes, 0) && Synced(m_file.get()); }

    // Puts the file in the place of `target`, replacing whatever is there, so
    // that of two saves at once the later one wins; false with errno set and
    // the target untouched where the system does not let it.
    virtual bool replace(const std::filesystem::path &target) = 0;

protected:
    explicit NewFile(int fd) : m_file(fd) { }

    // Closes the file before its temporary name goes: a file system that
    // sees an open file removed may keep it under yet another name (FUSE
    // does), which a folder that refuses renames then keeps for good.
    void closeFile() { m_file.close(); }

private:
    FileDescriptor m_file;
};

// A file with no name at all (O_TMPFILE): a save killed half-way leaves
// nothing behind. It gets a temporary name only for the one step between
// linking it and renaming it over the target.
class NamelessFile : public NewFile {
public:
    NamelessFile(int fd, std::filesystem::path folder, SaveNotes &notes)
        : NewFile(fd), m_folder(std::move(folder)), m_notes(notes)
    { }

    bool replace(const std::filesystem::path &target) override
    {
        TemporaryEntry entry(
            CreateUnderTemporaryName(
                m_folder, [this](const std::filesystem::path &name) { return CreationAfter(linkAs(name)); }),
            m_notes);
        if (entry.exists() && entry.renameTo(target))
            return true;
        const int error = errno;
        closeFile();
        errno = error;
        return false;
    }

private:
    // Through /proc for any user; with AT_EMPTY_PATH only for a process that
    // may read any file. False with errno set.
    bool linkAs(const std::filesystem::path &name) const
    {
        const std::string self = "/proc/self/fd/" + std::to_string(get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        return errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0
            && ::linkat(get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    }

    std::filesystem::path m_folder;
    SaveNotes &m_notes;
};

// A file under a temporary name from the start, where the file system has no
// nameless files; a save killed half-way leaves that name behind.
class NamedFile : public NewFile {
public:
    NamedFile(int fd, std::filesystem::path name, SaveNotes &notes)
        : NewFile(fd), m_entry(std::move(name), notes)
    { }
    ~NamedFile() override { closeFile(); }
    NamedFile(const NamedFile &) = delete;
    NamedFile &operator=(const NamedFile &) = delete;

    bool replace(const std::filesystem::path &target) override { return m_entry.renameTo(target); }

private:
    TemporaryEntry m_entry;
};

// 0666 less the umask (or the folder's default ACL), as for any file the user
// creates. Nothing, with errno set, where the folder takes no new file.
std::unique_ptr<NewFile> OpenNewFile(const std::filesystem::path &folder, SaveNotes &notes)
{
    if (g_calls.namelessFiles) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::make_unique<NamelessFile>(fd, folder, notes);
        if (errno != EOPNOTSUPP && errno != EISDIR)
            return nullptr;
    }
    int fd = -1;
    const std::filesystem::path name
        = CreateUnderTemporaryName(folder, [&fd](const std::filesystem::path &path) {
              fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
              return CreationAfter(fd >= 0);
          });
    if (name.empty())
        return nullptr;
    return std::make_unique<NamedFile>(fd, name, notes);
}

// Gives the new file, its content written already, the old one's owner,
// group, attributes and mode, in that order: changing the owner clears the
// set-user-ID and set-group-ID bits and a file capability, and writing clears
// those bits again for a saver who is not root. The outcome is checked, since
// a file system may quietly drop a bit. False where the system refuses any of
// them (another user's file, a group the saver is not in, a security label),
// and then the old file is written in place instead.
bool TakeIdentity(int fd, int oldFd, const struct stat &old)
{
    const std::optional<FileAttributes> attributes = FileAttributes::of(oldFd);
    struct stat now { };
    if (!attributes || ::fstat(fd, &now) != 0)
        return false;
    // What is right already is left alone: some file systems (FAT through
    // FUSE) can change neither owner nor mode.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (!attributes->giveTo(fd) || ::fstat(fd, &now) != 0)
        return false;
    if ((now.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid
        && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A file open for reading and writing, seen by the save in place.
class DescriptorSaveFile : public SaveFile {
public:
    explicit DescriptorSaveFile(FileDescriptor &file) : m_file(file) { }

    std::int64_t readAt(char *into, std::size_t most, std::uint64_t offset) override
    {
        while (true) {
            const ssize_t got = ::pread(m_file.get(), into, most, static_cast<off_t>(offset));
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }
    bool writeAt(std::string_view bytes, std::uint64_t offset) override
    {
        return WriteWhole(m_file.get(), bytes, static_cast<off_t>(offset));
    }
    bool endAt(std::uint64_t size) override
    {
        return ::ftruncate(m_file.get(), static_cast<off_t>(size)) == 0;
    }
    bool sync() override { return Synced(m_file.get()); }
    bool close() override { return m_file.close(); }

private:
    FileDescriptor &m_file;
};

// The whole file as an open-file-description lock: other saves, in this
// process or another, wait for it, and it goes when the file is closed.
struct flock WholeFile(short type)
{
    struct flock whole { };
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

// Holds the file `fd` for this save alone, waiting up to AnotherSaveWait for
// another save of it to finish; throws "Cannot create file ..." where that
// save goes on longer. A file system without locks is saved unheld.
void HoldForTheSave(int fd, const std::filesystem::path &shown)
{
    const auto deadline = std::chrono::steady_clock::now() + AnotherSaveWait;
    struct flock whole = WholeFile(F_WRLCK);
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            ThrowCannotCreate(shown, FileLockedText);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The holder of a copy's descriptor, made before the save file that uses it.
struct OwnedDescriptor {
    FileDescriptor descriptor;
};

// A copy of the earlier content that the save owns and closes.
class OwnCopy : private OwnedDescriptor, public DescriptorSaveFile {
public:
    explicit OwnCopy(int fd) : OwnedDescriptor {FileDescriptor(fd)}, DescriptorSaveFile(descriptor) { }
};

// Copies beside the file where its folder keeps no entry for good, else in
// the user's temporary folder ($TMPDIR or /tmp); readable by the user alone,
// and locked while a save has them open.
class PosixCopyMaker : public CopyMaker {
public:
    using CopyMaker::CopyMaker;

    std::vector<std::filesystem::path> folders() const override
    {
        std::vector<std::filesystem::path> found;
        const std::filesystem::path beside = FolderOf(target());
        if (!IsAppendOnly(beside))
            found.push_back(beside);
        std::error_code none;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(none);
        if (!none)
            found.push_back(std::move(temporary));
        return found;
    }

    Creation create(const std::filesystem::path &name, std::unique_ptr<SaveFile> &file) const override
    {
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            file = std::make_unique<OwnCopy>(fd);
            // Marks the copy as in use; a file system without locks marks nothing.
            struct flock whole = WholeFile(F_WRLCK);
            ::fcntl(fd, F_OFD_SETLK, &whole);
        }
        return CreationAfter(fd >= 0);
    }

    bool remove(std::unique_ptr<SaveFile> file, const std::filesystem::path &name) const override
    {
        file.reset();
        return ::unlink(name.c_str()) == 0 || errno == ENOENT;
    }

    bool inUse(const std::filesystem::path &name) const override
    {
        // One the user may not open is no copy of this user's saves to tell of.
        const FileDescriptor copy(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct flock whole = WholeFile(F_WRLCK);
        return !copy.isOpen() || ::fcntl(copy.get(), F_OFD_GETLK, &whole) != 0 || whole.l_type != F_UNLCK;
    }
};

// Writes the content into the old file itself, open for writing as `file`
// and for reading too where `readable`, once it is held for this save alone:
// its size is looked at only then, as another save may have changed it.
void WriteIntoOpenFile(FileDescriptor &file, bool readable, const std::filesystem::path &shown,
    const std::filesystem::path &target, std::string_view bytes, SaveNotes &notes)
{
    HoldForTheSave(file.get(), shown);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        ThrowCannotCreate(shown, errno);
    // Writing in place keeps a copy of the earlier content, which a file the
    // user may write but not read cannot give.
    if (!readable && status.st_size > 0)
        ThrowCannotCreate(shown, EACCES);
    DescriptorSaveFile saved(file);
    OverwriteWithCopyAside(
        saved, static_cast<std::uint64_t>(status.st_size), bytes, PosixCopyMaker(target), notes);
}

// A folder that keeps every entry gets the file under its own name at once,
// written in place; another save that made it meanwhile is written over.
void CreateInPlace(const std::filesystem::path &shown, const std::filesystem::path &target,
    std::string_view bytes, SaveNotes &notes)
{
    FileDescriptor file(
        ::open(target.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    struct stat status { };
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        ThrowCannotCreate(shown, errno);
    RequireRegularFile(shown, status, ThrowCannotCreate);
    WriteIntoOpenFile(file, true, shown, target, bytes, notes);
}

void CreateNew(const std::filesystem::path &shown, const std::filesystem::path &target,
    std::string_view bytes, SaveNotes &notes)
{
    const std::filesystem::path folder = FolderOf(target);
    if (IsAppendOnly(folder)) {
        CreateInPlace(shown, target, bytes, notes);
        return;
    }
    std::unique_ptr<NewFile> file = OpenNewFile(folder, notes);
    if (!file)
        ThrowCannotCreate(shown, errno); // a missing folder shows here
    if (!file->write(bytes))
        ThrowWriteError();
    if (file->replace(target)) {
        SyncFolder(folder);
        return;
    }
    // A folder that takes new files but refuses renames (a FUSE file system
    // mounted so) gets the file under its own name, written in place.
    file.reset();
    CreateInPlace(shown, target, bytes, notes);
}

// Saves over the regular file `target`, open for writing as `old`, and for
// reading too where `readable`.
void SaveOver(FileDescriptor &old, bool readable, const struct stat &status,
    const std::filesystem::path &shown, const std::filesystem::path &target, std::string_view bytes,
    SaveNotes &notes)
{
    const std::filesystem::path folder = FolderOf(target);
    // Another name of the file must see the save, and a folder that keeps
    // every entry would keep the new file's temporary name too.
    if (status.st_nlink == 1 && !IsAppendOnly(folder)) {
        // A folder the user cannot write, or a file the new one cannot stand
        // in for, is saved in place instead.
        if (const std::unique_ptr<NewFile> file = OpenNewFile(folder, notes)) {
            if (!file->write(bytes))
                ThrowWriteError();
            if (TakeIdentity(file->get(), old.get(), status) && file->replace(target)) {
                SyncFolder(folder);
                return;
            }
        }
    }
    WriteIntoOpenFile(old, readable, shown, target, bytes, notes);
}

void SaveFileContent(const std::filesystem::path &path, std::string_view bytes, SaveNotes &notes)
{
    if (path.native().find('\0') != std::string::npos)
        ThrowCannotCreate(path, EINVAL);
    const std::filesystem::path target = ResolvedTarget(path);
    NoteLeftCopies(target, PosixCopyMaker(target), notes);
    // Looked at before opening, since opening a device can already do
    // something.
    struct stat status { };
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            ThrowCannotCreate(path, errno);
        CreateNew(path, target, bytes, notes);
        return;
    }
    RequireRegularFile(path, status, ThrowCannotCreate);
    // Opening for writing is what tells whether the user may change the
    // file; O_NONBLOCK keeps a FIFO put there after the look from holding
    // the open until a reader comes.
    constexpr int openFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    FileDescriptor old(::open(target.c_str(), O_RDWR | openFlags));
    const bool readable = old.isOpen();
    if (!readable && errno == EACCES)
        old.reset(::open(target.c_str(), O_WRONLY | openFlags));
    if (!old.isOpen())
        ThrowCannotCreate(path, errno);
    if (::fstat(old.get(), &status) != 0)
        ThrowCannotCreate(path, errno);
    RequireRegularFile(path, status, ThrowCannotCreate);
    SaveOver(old, readable, status, path, target, bytes, notes);
}

} // namespace

std::vector<std::string> ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes)
{
    // Ended meanwhile, the program ends once the save is done.
    const TerminationDeferred deferred;
    return SaveWithNotes([&](SaveNotes &notes) { SaveFileContent(path, bytes, notes); });
}

void UseSaveCalls(const SaveCalls &calls)
{
    g_calls = calls;
}

} // namespace vardelle
