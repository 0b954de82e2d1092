#include "phrase_file.h"

#include "failure.h"
#include "iconv_converter.h"
#include "locale_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vardelle {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

[[noreturn]] void throwNoMapping()
{
    throw Failure("No mapping for the Unicode character exists in the target multi-byte code page");
}

std::u16string decodeStrictUtf8(std::string_view bytes)
{
    IconvConverter converter(NativeUtf16Name(), "UTF-8");
    std::string utf16;
    if (!converter.convert(bytes, utf16))
        throwNoMapping();
    return Utf16FromBytes(utf16);
}

// UTF-16 is taken unit by unit, as it stands: an unpaired surrogate is kept,
// and an odd last byte is dropped.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() == 1)
        throwNoMapping();
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

std::u16string decodeByMark(std::string_view bytes)
{
    if (bytes.starts_with(Utf8Mark))
        return decodeStrictUtf8(bytes.substr(Utf8Mark.size()));
    if (bytes.starts_with(Utf16LeMark))
        return decodeUtf16(bytes.substr(Utf16LeMark.size()), false);
    if (bytes.starts_with(Utf16BeMark))
        return decodeUtf16(bytes.substr(Utf16BeMark.size()), true);
    return DecodeLocaleText(bytes);
}

// CR LF, a lone LF and a lone CR each end a line; all become CR LF.
std::u16string withCrLfLineBreaks(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            result += u"\r\n";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// The system's text for an error, without the trailing full stops, spaces
// and control characters that would clash with the message around it.
std::string errorText(int error)
{
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

[[noreturn]] void throwCannotOpen(const std::filesystem::path &path, int error)
{
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored).lexically_normal();
    if (full.empty())
        full = path;
    throw Failure("Cannot open file \"" + full.string() + "\". " + errorText(error));
}

// Closes a file descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::string readWhole(const std::filesystem::path &path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throwCannotOpen(path, errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        throwCannotOpen(path, errno);
    if (S_ISDIR(status.st_mode))
        throwCannotOpen(path, EISDIR);

    std::string bytes;
    bytes.resize(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0);
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file may have grown or be a pipe
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwCannotOpen(path, errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::u16string DecodePhraseText(std::string_view bytes)
{
    return withCrLfLineBreaks(decodeByMark(bytes));
}

std::u16string ReadPhraseFile(const std::filesystem::path &path)
{
    return DecodePhraseText(readWhole(path));
}

} // namespace vardelle
