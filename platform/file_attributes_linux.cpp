#include "file_attributes_linux.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

namespace vardelle {

namespace {

// The flags that describe the file itself, as chattr sets them: secure
// deletion (s), undeletion (u), compression (c), synchronous writes (S), no
// dump (d), no access times (A), data journalling (j, root's), no tail
// merging (t), no copy on write (C), no compression (m), direct access (x)
// and the project's inheritance (P). A file system takes those it knows from
// the owner (ext4: s u c S d A t x, and j from root; btrfs: c C m and C only
// on an empty file); one it refuses for the new file has the old file saved
// in place instead, which keeps them all. The append-only and immutable flags
// never reach a save (such a file cannot be opened for writing), and the rest
// belong to the file system's own keeping (extents, inline data, encryption).
constexpr int KeptFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL
    | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL | FS_DAX_FL | FS_PROJINHERIT_FL;

std::optional<std::vector<std::string>> ExtendedNames(int fd)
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

std::optional<std::string> ExtendedValue(int fd, const std::string &name)
{
    std::string value;
    while (true) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The file's flags, or nothing where its file system keeps none.
std::optional<int> FlagsOf(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return std::nullopt;
    return flags;
}

bool GiveFlags(int fd, std::optional<int> kept)
{
    const int wanted = kept.value_or(0) & KeptFlags;
    const std::optional<int> own = FlagsOf(fd);
    if (!own)
        return wanted == 0;
    if ((*own & KeptFlags) == wanted)
        return true;
    int flags = (*own & ~KeptFlags) | wanted;
    // Some file systems drop a flag they do not keep without a word.
    const std::optional<int> given = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 ? FlagsOf(fd) : std::nullopt;
    return given && (*given & KeptFlags) == wanted;
}

} // namespace

std::optional<FileAttributes> FileAttributes::of(int fd)
{
    const std::optional<std::vector<std::string>> names = ExtendedNames(fd);
    if (!names)
        return std::nullopt;
    FileAttributes attributes;
    for (const std::string &name : *names) {
        std::optional<std::string> value = ExtendedValue(fd, name);
        if (!value)
            return std::nullopt;
        attributes.m_extended.emplace_back(name, std::move(*value));
    }
    attributes.m_flags = FlagsOf(fd);
    return attributes;
}

bool FileAttributes::giveTo(int fd) const
{
    const std::optional<std::vector<std::string>> own = ExtendedNames(fd);
    if (!own)
        return false;
    for (const std::string &name : *own) {
        const bool kept = std::any_of(m_extended.begin(), m_extended.end(),
            [&name](const auto &attribute) { return attribute.first == name; });
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    const bool extendedGiven = std::all_of(m_extended.begin(), m_extended.end(), [fd](const auto &attribute) {
        return ::fsetxattr(fd, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0)
            == 0;
    });
    return extendedGiven && GiveFlags(fd, m_flags);
}

} // namespace vardelle
