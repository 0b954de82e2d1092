#include "csv_export.h"

#include "failure.h"
#include "file_message.h"
#include "iconv_converter.h"
#include "locale_codec.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace vardelle {

namespace {

// The file's name in a message: the current folder, whatever bytes its name
// holds, and the name as typed, without "." and "..".
QString ShownPath(const QString &fileName)
{
    std::error_code unknownFolder;
    const std::filesystem::path folder = std::filesystem::current_path(unknownFolder);
    if (QDir::isAbsolutePath(fileName) || unknownFolder)
        return QDir::cleanPath(fileName);
    return QDir::cleanPath(QString::fromStdString(DisplayPath(folder.native())) + u'/' + fileName);
}

[[noreturn]] void ThrowCannotCreate(const QString &fileName, std::string_view reason)
{
    throw Failure("Cannot create file \"" + ShownPath(fileName).toStdString() + "\". " + std::string(reason));
}

[[noreturn]] void ThrowCannotCreate(const QString &fileName, int error)
{
    ThrowCannotCreate(fileName, SystemErrorText(error));
}

[[noreturn]] void ThrowWriteError()
{
    throw Failure("Stream write error");
}

// Where the saved file goes, and the permissions it keeps (none for a new file).
struct SaveTarget {
    std::string path;
    std::optional<mode_t> permissions;
};

// The name as typed, or, for a link to a regular file, the file it leads to,
// so that the link stays a link. Anything else that is there (a folder, a
// FIFO, a device) is refused: a node is never written, replaced or removed.
SaveTarget TargetOf(const QString &fileName, const std::string &name)
{
    struct stat entry { };
    if (::lstat(name.c_str(), &entry) != 0) {
        if (errno != ENOENT)
            ThrowCannotCreate(fileName, errno);
        return {name, std::nullopt}; // a missing folder shows when the file is created
    }
    std::string path = name;
    if (S_ISLNK(entry.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(name.c_str(), nullptr), &std::free);
        if (!resolved)
            ThrowCannotCreate(fileName, errno);
        path = resolved.get();
    }
    struct stat node { };
    if (::stat(path.c_str(), &node) != 0)
        ThrowCannotCreate(fileName, errno);
    if (S_ISDIR(node.st_mode))
        ThrowCannotCreate(fileName, EISDIR);
    if (!S_ISREG(node.st_mode))
        ThrowCannotCreate(fileName, NotRegularFileText);
    return {path, node.st_mode & 07777};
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
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = stem + std::to_string(attempt);
            // 0666 less the umask, as for any file the user creates.
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            m_path.clear();
    }
    ~FileBeside()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    void keepPermissions(mode_t permissions) const
    {
        // A file system without permissions keeps its own; that is no failure.
        [[maybe_unused]] const int ignored = ::fchmod(m_fd, permissions);
    }

    // Every byte reaches the disk, or false: a short write, a failed sync
    // and a failed close all count, since each can be how a full disk shows.
    bool writeWhole(const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        auto left = static_cast<std::size_t>(bytes.size());
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // EINVAL: a file system that has nothing to sync.
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            return false;
        const int closed = ::close(m_fd);
        m_fd = -1;
        return closed == 0;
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
    int m_fd = -1;
};

} // namespace

QByteArray CsvFileBytes(const QString &text, const std::string &codeSet)
{
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray utf8 = lines.toUtf8();
    if (IsUtf8CodeSet(codeSet))
        return QByteArrayLiteral("\xEF\xBB\xBF") + utf8;

    IconvConverter converter(codeSet + "//TRANSLIT", "UTF-8");
    std::string converted;
    converter.convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), converted,
        IconvConverter::OnInvalid::Replace, "?");
    return QByteArray::fromStdString(converted);
}

void SaveCsv(const QString &typedName, const QString &text)
{
    SaveCsv(typedName, text, LocaleCodeSet());
}

void SaveCsv(const QString &typedName, const QString &text, const std::string &codeSet)
{
    const QByteArray bytes = CsvFileBytes(text, codeSet);
    const QString fileName = typedName + QStringLiteral(".csv");
    // Opened by the name as typed, relative to the current folder, so that a
    // folder whose name is no valid text is reached all the same.
    const QByteArray name = QFile::encodeName(fileName);
    if (name.contains('\0'))
        ThrowCannotCreate(fileName, EINVAL);
    const SaveTarget target = TargetOf(fileName, name.toStdString());

    FileBeside file(target.path);
    if (!file.isOpen())
        ThrowCannotCreate(fileName, errno);
    if (target.permissions)
        file.keepPermissions(*target.permissions);
    if (!file.writeWhole(bytes))
        ThrowWriteError();
    if (!file.replace(target.path))
        ThrowCannotCreate(fileName, errno);
}

} // namespace vardelle
