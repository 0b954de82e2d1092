#include "system_file.h"

#include "display_path_posix.h"
#include "file_descriptor_posix.h"
#include "file_message.h"
#include "iconv_converter_posix.h"
#include "memory_advice.h"
#include "regular_file_posix.h"
#include "system_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vardelle {

namespace {

void RequireRegularFile(const std::filesystem::path &path, const struct stat &status)
{
    if (const std::optional<std::string> why = WhyNotRegularFile(status))
        ThrowCannotOpen(path, *why);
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
        ThrowCannotOpen(path, errno);
    if (::fstat(file.get(), &status) != 0)
        ThrowCannotOpen(path, errno);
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
            ThrowCannotOpen(path, errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::filesystem::path PathFromText(std::u16string_view typed)
{
    // File names are bytes, and the locale says how text is spelled in them,
    // as it does for the files' content. A name the locale's set cannot spell
    // keeps its UTF-8 bytes rather than being saved under a guess.
    const std::string codeSet = LocaleCodeSet();
    const std::string utf8 = ToUtf8(typed);
    if (IsUtf8CodeSet(codeSet))
        return utf8;
    IconvConverter converter(codeSet, "UTF-8");
    std::string name;
    return converter.convert(utf8, name) ? name : utf8;
}

std::string AbsoluteDisplayPath(const std::filesystem::path &path)
{
    return DisplayPath(ShownPath(path).native());
}

} // namespace vardelle
