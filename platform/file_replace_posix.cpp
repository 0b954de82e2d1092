// Saving a file's new content so that the file stays what it was: its owner,
// group, mode, ACL, extended attributes and other names. The new content is
// written to a file of its own and renamed over the old one only when that
// file can take the old one's place exactly; otherwise the old file is
// written in place, with its room reserved first, so that a full disk still
// leaves it whole.
#include "system_file.h"

#include "file_descriptor_posix.h"
#include "file_message.h"
#include "regular_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace vardelle {

namespace {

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

// Every byte written from `offset` on, or false with errno set.
bool WriteWhole(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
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

// A name beside the target that nobody can guess, so that nobody can put a
// file or a link there first: ".<name>.<16 random hex digits>".
std::filesystem::path UnguessableNameBeside(const std::filesystem::path &target)
{
    std::random_device random; // the kernel's random bytes
    std::array<char, 17> suffix {};
    std::snprintf(suffix.data(), suffix.size(), "%08x%08x", random(), random());
    return FolderOf(target) / ("." + target.filename().native() + "." + suffix.data());
}

// The extended attributes of a file, the POSIX ACL (system.posix_acl_access)
// among them, by name.
using Attributes = std::vector<std::pair<std::string, std::string>>;

std::optional<std::vector<std::string>> AttributeNames(int fd)
{
    std::string names;
    while (true) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // ERANGE: attributes were added meanwhile
            return std::nullopt;
    }
    std::vector<std::string> list;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        list.emplace_back(names.substr(at, end - at));
        at = end == std::string::npos ? names.size() : end + 1;
    }
    return list;
}

std::optional<Attributes> AttributesOf(int fd)
{
    const std::optional<std::vector<std::string>> names = AttributeNames(fd);
    if (!names)
        return std::nullopt;
    Attributes attributes;
    for (const std::string &name : *names) {
        std::string value;
        while (true) {
            const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (size < 0)
                return std::nullopt;
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE)
                return std::nullopt;
        }
        attributes.emplace_back(name, std::move(value));
    }
    return attributes;
}

// Makes the attributes of `fd` exactly `attributes`: those it has of its own
// (an ACL inherited from the folder) go, and every one of the old file comes.
bool SetAttributes(int fd, const Attributes &attributes)
{
    const std::optional<std::vector<std::string>> own = AttributeNames(fd);
    if (!own)
        return false;
    for (const std::string &name : *own) {
        const bool kept = std::any_of(attributes.begin(), attributes.end(),
            [&name](const auto &attribute) { return attribute.first == name; });
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    return std::all_of(attributes.begin(), attributes.end(), [fd](const auto &attribute) {
        return ::fsetxattr(fd, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0)
            == 0;
    });
}

// Gives the new file the old one's owner, group, mode and attributes; false
// where the system refuses any of them (another user's file, a group the
// saving user is not in, a security label), and then the old file is written
// in place instead. The owner goes first, since changing it clears the
// set-user-ID and set-group-ID bits, and the outcome is checked, since a
// system may quietly drop such a bit.
bool TakeIdentity(int fd, int oldFd, const struct stat &old)
{
    const std::optional<Attributes> attributes = AttributesOf(oldFd);
    if (!attributes || !SetAttributes(fd, *attributes))
        return false;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    struct stat now { };
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid
        && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A new file in `folder` for the content, not yet under any name where the
// system can do that (O_TMPFILE), so that a save killed half-way leaves
// nothing behind. Elsewhere it has an unguessable name at once, and a save
// killed half-way leaves that ".<name>.<random>" file beside the target.
class NewFile {
public:
    NewFile(const std::filesystem::path &folder, const std::filesystem::path &target)
    {
        // 0666 less the umask (or the folder's default ACL), as for any file
        // the user creates.
        m_file.reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (m_file.isOpen() || (errno != EOPNOTSUPP && errno != EISDIR))
            return;
        for (int attempt = 0; attempt < 8 && !m_file.isOpen(); ++attempt) {
            m_name = UnguessableNameBeside(target);
            m_file.reset(::open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!m_file.isOpen() && errno != EEXIST)
                break;
        }
        if (!m_file.isOpen())
            m_name.clear();
    }
    ~NewFile()
    {
        m_file.close();
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    int get() const { return m_file.get(); }

    // The whole content on the disk, or false: a short write, a failed sync
    // and a failed close all count, since each can be how a full disk shows.
    bool write(std::string_view bytes) { return WriteWhole(m_file.get(), bytes, 0) && Synced(m_file.get()); }

    // Puts the file under `target`, which must not exist yet; false with
    // errno set.
    bool linkAs(const std::filesystem::path &target)
    {
        if (!m_name.empty())
            return ::link(m_name.c_str(), target.c_str()) == 0;
        // Through /proc for any user; with AT_EMPTY_PATH only for a process
        // that may read any file.
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        return errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0
            && ::linkat(m_file.get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0;
    }

    // Puts the file in the place of `target`; false, with nothing changed,
    // where the system does not let it.
    bool replace(const std::filesystem::path &target)
    {
        if (m_name.empty()) {
            // A nameless file gets an unguessable name for the one step
            // between linking it and renaming it over the target.
            const std::filesystem::path name = UnguessableNameBeside(target);
            if (!linkAs(name))
                return false;
            m_name = name;
        }
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    FileDescriptor m_file;
    std::filesystem::path m_name;
};

// Writes the content into the old file itself. Its room is reserved first:
// where the disk cannot give it, the old content has not been touched yet.
void WriteInPlace(FileDescriptor &file, std::string_view bytes)
{
    const auto size = static_cast<off_t>(bytes.size());
    if (size > 0 && ::posix_fallocate(file.get(), 0, size) != 0)
        ThrowWriteError();
    if (!WriteWhole(file.get(), bytes, 0) || ::ftruncate(file.get(), size) != 0 || !Synced(file.get())
        || !file.close())
        ThrowWriteError();
}

void RequireRegularFile(const std::filesystem::path &path, const struct stat &status)
{
    if (const std::optional<std::string> why = WhyNotRegularFile(status))
        ThrowCannotCreate(path, *why);
}

void CreateNew(const std::filesystem::path &path, std::string_view bytes)
{
    NewFile file(FolderOf(path), path);
    if (!file.isOpen())
        ThrowCannotCreate(path, errno);
    if (!file.write(bytes))
        ThrowWriteError();
    if (!file.linkAs(path))
        ThrowCannotCreate(path, errno);
    SyncFolder(FolderOf(path));
}

// Saves over the regular file `target`, open for writing as `old`.
void SaveOver(FileDescriptor &old, const struct stat &status, const std::filesystem::path &target,
    std::string_view bytes)
{
    if (status.st_nlink == 1) {
        NewFile file(FolderOf(target), target);
        // A folder the user cannot write, or a file the new one cannot
        // stand in for, is saved in place instead.
        if (file.isOpen() && TakeIdentity(file.get(), old.get(), status)) {
            if (!file.write(bytes))
                ThrowWriteError();
            if (file.replace(target)) {
                SyncFolder(FolderOf(target));
                return;
            }
        }
    }
    WriteInPlace(old, bytes);
}

} // namespace

void ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes)
{
    if (path.native().find('\0') != std::string::npos)
        ThrowCannotCreate(path, EINVAL);
    const std::filesystem::path target = ResolvedTarget(path);
    // Looked at before opening, since opening a device can already do
    // something.
    struct stat status { };
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            ThrowCannotCreate(path, errno);
        CreateNew(target, bytes); // a missing folder shows here
        return;
    }
    RequireRegularFile(path, status);
    // Opening for writing is what tells whether the user may change the
    // file; O_NONBLOCK keeps a FIFO put there after the look from holding
    // the open until a reader comes.
    FileDescriptor old(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!old.isOpen())
        ThrowCannotCreate(path, errno);
    if (::fstat(old.get(), &status) != 0)
        ThrowCannotCreate(path, errno);
    RequireRegularFile(path, status);
    SaveOver(old, status, target, bytes);
}

} // namespace vardelle
