#include "system_file.h"

#include "file_message.h"
#include "system_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>

namespace vardelle {

namespace {

// Win32 reads and writes take 32-bit counts; larger buffers go in pieces.
constexpr DWORD LargestTransfer = DWORD {1} << 30;

// Closes a Win32 file handle on every way out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) { }
    ~FileHandle() { close(); }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    void reset(HANDLE handle)
    {
        close();
        m_handle = handle;
    }
    // False when closing reports a failure, which can be how a full disk shows.
    bool close()
    {
        const bool closed = !isOpen() || CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

std::string LastErrorText()
{
    return SystemErrorText(static_cast<int>(GetLastError()));
}

// A folder, a pipe, a console or a device is no file to read or replace:
// the system's own text for a folder, as opening one for data gives it.
std::optional<std::string> WhyNotRegular(HANDLE file)
{
    if (GetFileType(file) != FILE_TYPE_DISK)
        return std::string(NotRegularFileText);
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file, &information))
        return LastErrorText();
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return SystemErrorText(ERROR_ACCESS_DENIED);
    return std::nullopt;
}

std::uint64_t SizeOf(const std::filesystem::path &path, HANDLE file)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size))
        ThrowCannotOpen(path, LastErrorText());
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool WriteWhole(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), LargestTransfer));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A name in the target's folder that nobody can guess ahead, so that no
// file put there beforehand can stand in for it.
std::filesystem::path UnpredictableNameBeside(const std::filesystem::path &target)
{
    static std::random_device source;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::wstring name = L".vardelle-";
    for (int i = 0; i < 16; ++i)
        name += L"0123456789abcdef"[digit(source)];
    return target.parent_path() / (name + L".tmp");
}

// The file as it stands when the save starts: its real path (through any
// link, so that a link stays a link), or nothing when there is none yet.
std::optional<std::filesystem::path> ExistingTarget(const std::filesystem::path &path)
{
    // Shared with nobody: a file that another program holds open is not
    // saved over, and a file the user may not write is found out here.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        ThrowCannotCreate(path, LastErrorText());
    }
    if (const std::optional<std::string> reason = WhyNotRegular(file.get()))
        ThrowCannotCreate(path, *reason);
    std::wstring real(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(
            file.get(), real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return path; // no final name to be had: the name as given
        if (length < real.size()) {
            real.resize(length);
            return std::filesystem::path(real);
        }
        real.resize(length);
    }
}

// The attributes a user sets on a file, which ReplaceFileW carries over on
// Windows but Wine's does not.
void KeepAttributes(const std::filesystem::path &target, DWORD before)
{
    constexpr DWORD userSet = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD after = GetFileAttributesW(target.c_str());
    if (before == INVALID_FILE_ATTRIBUTES || after == INVALID_FILE_ATTRIBUTES
        || (before & userSet) == (after & userSet))
        return;
    const DWORD kept = (after & ~userSet) | (before & userSet);
    SetFileAttributesW(target.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
}

// A new file beside the target, removed again unless it takes the target's place.
class FileBeside {
public:
    explicit FileBeside(const std::filesystem::path &target)
    {
        for (int attempt = 0; attempt < 16 && !m_file.isOpen(); ++attempt) {
            m_path = UnpredictableNameBeside(target);
            m_file.reset(CreateFileW(
                m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!m_file.isOpen() && GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        m_error = m_file.isOpen() ? ERROR_SUCCESS : GetLastError();
        if (!m_file.isOpen())
            m_path.clear();
    }
    ~FileBeside()
    {
        m_file.close();
        if (!m_path.empty())
            DeleteFileW(m_path.c_str());
    }
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    DWORD openError() const { return m_error; }

    // Every byte on the disk, or false.
    bool writeWhole(std::string_view bytes)
    {
        return WriteWhole(m_file.get(), bytes) && FlushFileBuffers(m_file.get()) && m_file.close();
    }

    // Over an existing file ReplaceFileW keeps its attributes, owner and
    // access lists; false, with both files as they were, where it cannot.
    bool replace(const std::filesystem::path &target)
    {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (ReplaceFileW(
                target.c_str(), m_path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            m_path.clear();
            KeepAttributes(target, attributes);
            return true;
        }
        // The target is gone already and only the move is left to do.
        if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return moveTo(target);
        return false;
    }

    bool moveTo(const std::filesystem::path &target)
    {
        if (!MoveFileExW(m_path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return false;
        m_path.clear();
        return true;
    }

private:
    FileHandle m_file {INVALID_HANDLE_VALUE};
    std::filesystem::path m_path;
    DWORD m_error = ERROR_SUCCESS;
};

// Where no file can be put beside the target, its content is written in
// place. The room is reserved first, so that a full disk fails before the
// old content is touched.
void WriteInPlace(
    const std::filesystem::path &shown, const std::filesystem::path &target, std::string_view bytes)
{
    FileHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        ThrowCannotCreate(shown, LastErrorText());
    LARGE_INTEGER size {};
    FILE_ALLOCATION_INFO room {};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (!GetFileSizeEx(file.get(), &size)
        || (room.AllocationSize.QuadPart > size.QuadPart
            && !SetFileInformationByHandle(file.get(), FileAllocationInfo, &room, sizeof room)))
        ThrowWriteError();
    if (!WriteWhole(file.get(), bytes) || !SetEndOfFile(file.get()) || !FlushFileBuffers(file.get())
        || !file.close())
        ThrowWriteError();
}

} // namespace

std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit)
{
    // Others may go on reading and writing the file meanwhile, as they may
    // while any editor reads it; a file that grows is still bounded by `limit`.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        ThrowCannotOpen(path, LastErrorText());
    if (const std::optional<std::string> reason = WhyNotRegular(file.get()))
        ThrowCannotOpen(path, *reason);
    return ReadUpToLimit(path, SizeOf(path, file.get()), limit, [&](char *into, std::size_t most) {
        DWORD got = 0;
        if (!ReadFile(file.get(), into, static_cast<DWORD>(std::min<std::size_t>(most, LargestTransfer)),
                &got, nullptr))
            ThrowCannotOpen(path, LastErrorText());
        return static_cast<std::size_t>(got);
    });
}

void ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> existing = ExistingTarget(path);
    const std::filesystem::path target = existing.value_or(path);
    FileBeside file(target);
    if (!file.isOpen()) {
        if (!existing)
            ThrowCannotCreate(path, SystemErrorText(static_cast<int>(file.openError())));
        WriteInPlace(path, target, bytes);
        return;
    }
    if (!file.writeWhole(bytes))
        ThrowWriteError();
    if (existing ? file.replace(target) : file.moveTo(target))
        return;
    const DWORD error = GetLastError();
    if (!existing)
        ThrowCannotCreate(path, SystemErrorText(static_cast<int>(error)));
    WriteInPlace(path, target, bytes);
}

std::filesystem::path PathFromText(std::u16string_view typed)
{
    return std::filesystem::path(std::wstring(typed.begin(), typed.end()));
}

std::string FileNameInMessage(const std::filesystem::path &path)
{
    // Windows takes "." and ".." away from a name before it looks for any
    // folder in it, so "nodir\..\x" is "x" here, as the message says.
    std::error_code unknownFolder;
    std::filesystem::path full = std::filesystem::absolute(path, unknownFolder).lexically_normal();
    if (unknownFolder || full.empty())
        full = path;
    const std::wstring &native = full.native();
    return ToUtf8(std::u16string(native.begin(), native.end()));
}

} // namespace vardelle
