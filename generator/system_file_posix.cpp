#include "system_file.h"

#include "display_path_posix.h"
#include "file_descriptor_posix.h"
#include "file_message.h"
#include "memory_advice.h"
#include "system_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vardelle {

namespace {

// A folder says so as the system does; a FIFO, a device or a socket is no
// file to read or write, and reading one could wait for a writer or never end.
void RequireRegularFile(const std::filesystem::path &path, const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        ThrowCannotOpen(path, SystemErrorText(EISDIR));
    if (!S_ISREG(status.st_mode))
        ThrowCannotOpen(path, NotRegularFileText);
}

// The system's reason for an error number.
[[noreturn]] void ThrowOpenError(const std::filesystem::path &path, int error)
{
    ThrowCannotOpen(path, SystemErrorText(error));
}

[[noreturn]] void ThrowCreateError(const std::filesystem::path &path, int error)
{
    ThrowCannotCreate(path, SystemErrorText(error));
}

} // namespace

std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit)
{
    // Looked at before opening, since opening a device can already do
    // something; a missing file is left to open() to report.
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0)
        RequireRegularFile(path, status);
    // Without O_NONBLOCK, a FIFO put there after the look would hold open()
    // until some writer came.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        ThrowOpenError(path, errno);
    if (::fstat(file.get(), &status) != 0)
        ThrowOpenError(path, errno);
    RequireRegularFile(path, status);
    const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    if (size > limit)
        ThrowCannotOpen(path, FileTooLargeText);

    std::string bytes;
    bytes.reserve(size);
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(bytes.capacity());
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // The file has grown since it was looked at; one byte past the
            // limit is enough to tell.
            if (filled > limit)
                ThrowCannotOpen(path, FileTooLargeText);
            bytes.resize(filled + std::min<std::size_t>(65536, limit - filled) + 1);
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowOpenError(path, errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

namespace {

// Where the saved file goes, and the permissions it keeps (none for a new file).
struct SaveTarget {
    std::string path;
    std::optional<mode_t> permissions;
};

// The name as given, or, for a link to a regular file, the file it leads to,
// so that the link stays a link. Anything else that is there (a folder, a
// FIFO, a device) is refused: a node is never written, replaced or removed.
SaveTarget TargetOf(const std::filesystem::path &path)
{
    struct stat entry { };
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno != ENOENT)
            ThrowCreateError(path, errno);
        return {path, std::nullopt}; // a missing folder shows when the file is created
    }
    std::string target = path;
    if (S_ISLNK(entry.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved)
            ThrowCreateError(path, errno);
        target = resolved.get();
    }
    struct stat node { };
    if (::stat(target.c_str(), &node) != 0)
        ThrowCreateError(path, errno);
    if (S_ISDIR(node.st_mode))
        ThrowCreateError(path, EISDIR);
    if (!S_ISREG(node.st_mode))
        ThrowCannotCreate(path, NotRegularFileText);
    return {target, node.st_mode & 07777};
}

// A new file beside the target, written whole and synced before it takes the
// target's place, so that the earlier file survives any failure; removed
// again unless it was put in place.
class FileBeside {
public:
    explicit FileBeside(const std::string &target)
    {
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        const std::string stem = folder + ".vardelle-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
            m_path = stem + std::to_string(attempt);
            // 0666 less the umask, as for any file the user creates.
            m_file.reset(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!m_file.isOpen() && errno != EEXIST)
                break;
        }
        if (!m_file.isOpen())
            m_path.clear();
    }
    ~FileBeside()
    {
        m_file.close();
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    bool isOpen() const { return m_file.isOpen(); }

    void keepPermissions(mode_t permissions) const
    {
        // A file system without permissions keeps its own; that is no failure.
        [[maybe_unused]] const int ignored = ::fchmod(m_file.get(), permissions);
    }

    // Every byte reaches the disk, or false: a short write, a failed sync
    // and a failed close all count, since each can be how a full disk shows.
    bool writeWhole(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_file.get(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        // EINVAL: a file system that has nothing to sync.
        if (::fsync(m_file.get()) != 0 && errno != EINVAL)
            return false;
        return m_file.close();
    }

    // Puts the written file in the target's place; false with errno set.
    bool replace(const std::string &target)
    {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
    FileDescriptor m_file;
};

} // namespace

void ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes)
{
    if (path.native().find('\0') != std::string::npos)
        ThrowCreateError(path, EINVAL);
    const SaveTarget target = TargetOf(path);
    FileBeside file(target.path);
    if (!file.isOpen())
        ThrowCreateError(path, errno);
    if (target.permissions)
        file.keepPermissions(*target.permissions);
    if (!file.writeWhole(bytes))
        ThrowWriteError();
    if (!file.replace(target.path))
        ThrowCreateError(path, errno);
}

std::filesystem::path PathFromText(std::u16string_view typed)
{
    return EncodeText(typed, "UTF-8");
}

std::string AbsoluteDisplayPath(const std::filesystem::path &path)
{
    return DisplayPath(ShownPath(path).native());
}

} // namespace vardelle
