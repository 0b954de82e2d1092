#include "system_file.h"
#include "system_file_shared.h"

#include "file_descriptor_posix.h"
#include "file_message.h"
#include "file_message_shared.h"
#include "iconv_converter_posix.h"
#include "readable_file_name_posix.h"
#include "regular_file_posix.h"
#include "system_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vardelle {

std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit)
{
    // Looked at before opening, since opening a device can already do
    // something; a missing file is left to open() to report.
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0)
        RequireRegularFile(path, status, ThrowCannotOpen);
    // Without O_NONBLOCK, a FIFO put there after the look would hold open()
    // until some writer came.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        ThrowCannotOpen(path, errno);
    if (::fstat(file.get(), &status) != 0)
        ThrowCannotOpen(path, errno);
    RequireRegularFile(path, status, ThrowCannotOpen);
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    return ReadUpToLimit(path, size, limit, [&](char *into, std::size_t most) {
        while (true) {
            const ssize_t got = ::read(file.get(), into, most);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                ThrowCannotOpen(path, errno);
        }
    });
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

std::string LastSystemErrorText()
{
    return SystemErrorText(errno);
}

std::string FileNameInMessage(const std::filesystem::path &path)
{
    return ReadableFileName(AbsoluteWithoutDots(path).native());
}

} // namespace vardelle
