#include "file_attributes_linux.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

namespace vardelle {

namespace {

// The flags that describe the file itself, which its owner may set. The
// append-only and immutable flags never reach a save (such a file cannot be
// opened for writing), and the rest belong to the file system's own keeping.
constexpr int KeptFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL;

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
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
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
