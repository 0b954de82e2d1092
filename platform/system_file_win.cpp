#include "system_file.h"
#include "system_file_shared.h"

#include "file_message.h"
#include "file_message_shared.h"
#include "system_text.h"
#include "temporary_name.h"
#include "termination.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Moves the file's position to `offset`; false on failure.
bool SeekTo(HANDLE file, std::uint64_t offset)
{
    LARGE_INTEGER position {};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
}

// Makes the file end at `size`; false on failure.
bool EndAt(HANDLE file, std::uint64_t size)
{
    return SeekTo(file, size) && SetEndOfFile(file);
}

// How many of `wanted` bytes at the file's position the disk, or its
// stand-in, takes now; 0 with the system's error for a full disk set.
DWORD Room(HANDLE file, DWORD wanted)
{
    const DiskRoom room = CurrentDiskRoom();
    if (room == nullptr)
        return wanted;
    LARGE_INTEGER here {};
    LARGE_INTEGER size {};
    if (!SetFilePointerEx(file, LARGE_INTEGER {}, &here, FILE_CURRENT) || !GetFileSizeEx(file, &size))
        return 0;
    const auto taken = static_cast<DWORD>(
        room(wanted, static_cast<std::uint64_t>(here.QuadPart), static_cast<std::uint64_t>(size.QuadPart)));
    if (taken == 0)
        SetLastError(ERROR_DISK_FULL);
    return taken;
}

// Every byte at the file's position, or false.
bool WriteWhole(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD wanted
            = Room(file, static_cast<DWORD>(std::min<std::size_t>(bytes.size(), LargestTransfer)));
        DWORD written = 0;
        if (wanted == 0 || !WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Tries `attempt` again while it fails with an error that `held` finds to be
// another save's hold on the file: a save has the file it has just put in
// place open for a moment, and one that writes a file in place has it for
// the whole write, shared with nobody. Gives up after AnotherSaveWait by the
// clock, with the last error set: then the holder is taken to be another
// program that keeps the file open.
template<typename Attempt, typename Held> bool WaitOutAnotherSave(const Attempt &attempt, const Held &held)
{
    const auto longestWait = static_cast<ULONGLONG>(AnotherSaveWait.count());
    const ULONGLONG start = GetTickCount64();
    while (true) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        if (!held(error) || GetTickCount64() - start > longestWait) {
            SetLastError(error);
            return false;
        }
        Sleep(1);
    }
}

// Opens an existing file to save it, shared with nobody: a file that another
// program holds open is not saved over, but another save's hold is waited out.
HANDLE OpenToSave(const std::filesystem::path &path)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    WaitOutAnotherSave(
        [&] {
            file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        },
        [](DWORD error) { return error == ERROR_SHARING_VIOLATION; });
    return file;
}

// The file as it stands when the save starts.
struct ExistingFile {
    // Its real path: through any link, so that a link stays a link.
    std::filesystem::path path;
    // How many names it has: a save must reach them all.
    DWORD links = 1;
};

// A path in the form the system gives an open file's, "\\?\C:\..." or
// "\\?\UNC\server\...", as a user reads it: "C:\..." or "\\server\...".
std::filesystem::path WithoutLongPathPrefix(std::wstring path)
{
    constexpr std::wstring_view longPath = L"\\\\?\\";
    constexpr std::wstring_view network = L"UNC\\";
    if (!path.starts_with(longPath))
        return path;
    path.erase(0, longPath.size());
    if (path.starts_with(network))
        path.replace(0, network.size(), L"\\\\");
    return path;
}

// The final path of an open file, or nothing where the system has none.
std::optional<std::filesystem::path> FinalPath(HANDLE file)
{
    std::wstring real(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(
            file, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < real.size()) {
            real.resize(length);
            return std::filesystem::path(real);
        }
        real.resize(length);
    }
}

// The file at `path`, or nothing when there is none yet.
std::optional<ExistingFile> ExistingTarget(const std::filesystem::path &path)
{
    // A file the user may not write is found out here.
    FileHandle file(OpenToSave(path));
    if (!file.isOpen()) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        ThrowCannotCreate(path, LastErrorText());
    }
    if (const std::optional<std::string> reason = WhyNotRegular(file.get()))
        ThrowCannotCreate(path, *reason);
    BY_HANDLE_FILE_INFORMATION information {};
    const DWORD links = GetFileInformationByHandle(file.get(), &information) ? information.nNumberOfLinks : 1;
    return ExistingFile {FinalPath(file.get()).value_or(path), links};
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
    FileBeside(const std::filesystem::path &target, SaveNotes &notes) : m_notes(notes)
    {
        m_path = CreateUnderTemporaryName(target.parent_path(), [this](const std::filesystem::path &name) {
            m_file.reset(CreateFileW(
                name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (m_file.isOpen())
                return Creation::Made;
            return GetLastError() == ERROR_FILE_EXISTS ? Creation::NameTaken : Creation::Failed;
        });
        m_error = m_file.isOpen() ? ERROR_SUCCESS : GetLastError();
    }
    ~FileBeside()
    {
        m_file.close();
        if (!m_path.empty() && !DeleteFileW(m_path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            m_notes.add(TemporaryNotRemovedText(m_path));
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

    // Puts the file under the name of a file that did not exist when the
    // save began, and over one that another save made meanwhile: the later
    // save wins. That save may still hold the file it has just renamed for a
    // moment, which refuses the replacement until it lets go.
    bool moveTo(const std::filesystem::path &target)
    {
        const bool moved = WaitOutAnotherSave(
            [&] {
                return MoveFileExW(
                           m_path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING)
                    != FALSE;
            },
            [&target](DWORD error) {
                return (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
                    && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
            });
        if (moved)
            m_path.clear();
        return moved;
    }

private:
    SaveNotes &m_notes;
    FileHandle m_file {INVALID_HANDLE_VALUE};
    std::filesystem::path m_path;
    DWORD m_error = ERROR_SUCCESS;
};

// A file open for reading and writing, seen by the save in place.
class HandleSaveFile : public SaveFile {
public:
    explicit HandleSaveFile(FileHandle &file) : m_file(file) { }

    std::int64_t readAt(char *into, std::size_t most, std::uint64_t offset) override
    {
        DWORD got = 0;
        if (!SeekTo(m_file.get(), offset)
            || !ReadFile(m_file.get(), into, static_cast<DWORD>(std::min<std::size_t>(most, LargestTransfer)),
                &got, nullptr))
            return -1;
        return got;
    }
    bool writeAt(std::string_view bytes, std::uint64_t offset) override
    {
        return SeekTo(m_file.get(), offset) && WriteWhole(m_file.get(), bytes);
    }
    bool endAt(std::uint64_t size) override { return EndAt(m_file.get(), size); }
    bool sync() override { return FlushFileBuffers(m_file.get()); }
    bool close() override { return m_file.close(); }

private:
    FileHandle &m_file;
};

// The holder of a copy's handle, made before the save file that uses it.
struct OwnedHandle {
    FileHandle handle;
};

// A copy of the earlier content that the save owns and closes.
class OwnCopy : private OwnedHandle, public HandleSaveFile {
public:
    explicit OwnCopy(HANDLE file) : OwnedHandle {FileHandle(file)}, HandleSaveFile(handle) { }
};

// A security descriptor that lets the user who runs the program, and nobody
// else, open a file: one entry for that user, none taken from the folder (as
// a POSIX mode of 0600).
class UserOnlyAccess {
public:
    UserOnlyAccess()
    {
        const std::wstring user = UserSid();
        const std::wstring rules = L"D:P(A;;FA;;;" + user + L")";
        if (user.empty()
            || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                rules.c_str(), SDDL_REVISION_1, &m_descriptor, nullptr))
            m_descriptor = nullptr;
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    ~UserOnlyAccess()
    {
        if (m_descriptor != nullptr)
            LocalFree(m_descriptor);
    }
    UserOnlyAccess(const UserOnlyAccess &) = delete;
    UserOnlyAccess &operator=(const UserOnlyAccess &) = delete;

    // Nothing, with the system's error set, where it could not be made.
    SECURITY_ATTRIBUTES *attributes() { return m_descriptor != nullptr ? &m_attributes : nullptr; }

private:
    // The user's security identifier as text ("S-1-5-21-..."), or empty.
    static std::wstring UserSid()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return {};
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        std::wstring text;
        LPWSTR sid = nullptr;
        if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size)
            && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
        CloseHandle(token);
        return text;
    }

    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes {};
};

// Copies beside the file, else in the user's temporary folder; only the user
// may open them, and while a save has one open nobody else can.
class WindowsCopyMaker : public CopyMaker {
public:
    using CopyMaker::CopyMaker;

    std::vector<std::filesystem::path> folders() const override
    {
        std::vector<std::filesystem::path> found {target().parent_path()};
        std::wstring temporary(MAX_PATH + 1, L'\0');
        const DWORD length = GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data());
        if (length > 0 && length < temporary.size()) {
            temporary.resize(length);
            found.emplace_back(temporary);
        }
        return found;
    }

    Creation create(const std::filesystem::path &name, std::unique_ptr<SaveFile> &file) const override
    {
        UserOnlyAccess access;
        if (access.attributes() == nullptr)
            return Creation::Failed;
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, access.attributes(),
            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file = std::make_unique<OwnCopy>(handle);
            return Creation::Made;
        }
        return GetLastError() == ERROR_FILE_EXISTS ? Creation::NameTaken : Creation::Failed;
    }

    bool remove(std::unique_ptr<SaveFile> file, const std::filesystem::path &name) const override
    {
        file.reset();
        return DeleteFileW(name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    }

    bool inUse(const std::filesystem::path &name) const override
    {
        // A save has its copy open shared with nobody; one the user may not
        // open is no copy of this user's saves to tell of.
        FileHandle copy(
            CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return !copy.isOpen();
    }
};

// Opens the file and writes the content into it, for a file with other
// names or where no file can be put beside it. The file is shared with
// nobody from the open to the close, so that no other save, nor any other
// program, reads or writes it meanwhile; another save waits for it
// (WaitOutAnotherSave).
void OpenAndWriteInPlace(const std::filesystem::path &shown, const std::filesystem::path &target,
    std::string_view bytes, SaveNotes &notes)
{
    FileHandle file(OpenToSave(target));
    if (!file.isOpen())
        ThrowCannotCreate(shown, LastErrorText());
    LARGE_INTEGER oldSize {};
    if (!GetFileSizeEx(file.get(), &oldSize))
        ThrowWriteError();
    HandleSaveFile saved(file);
    OverwriteWithCopyAside(
        saved, static_cast<std::uint64_t>(oldSize.QuadPart), bytes, WindowsCopyMaker(target), notes);
}

void SaveFileContent(const std::filesystem::path &path, std::string_view bytes, SaveNotes &notes)
{
    const std::optional<ExistingFile> existing = ExistingTarget(path);
    const std::filesystem::path target = existing ? existing->path : path;
    NoteLeftCopies(target, WindowsCopyMaker(target), notes);
    // ReplaceFileW keeps attributes and access lists but not other names:
    // a file with several is written in place, where they all see it.
    if (existing && existing->links > 1) {
        OpenAndWriteInPlace(path, target, bytes, notes);
        return;
    }
    FileBeside file(target, notes);
    if (!file.isOpen()) {
        if (!existing)
            ThrowCannotCreate(path, SystemErrorText(static_cast<int>(file.openError())));
        OpenAndWriteInPlace(path, target, bytes, notes);
        return;
    }
    if (!file.writeWhole(bytes))
        ThrowWriteError();
    if (existing ? file.replace(target) : file.moveTo(target))
        return;
    const DWORD error = GetLastError();
    if (!existing)
        ThrowCannotCreate(path, SystemErrorText(static_cast<int>(error)));
    OpenAndWriteInPlace(path, target, bytes, notes);
}

} // namespace

std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit)
{
    // Others may go on reading, writing, renaming and removing the file
    // meanwhile, as they may while any editor reads it; a file that grows is
    // still bounded by `limit`.
    FileHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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

std::vector<std::string> ReplaceFileContent(const std::filesystem::path &path, std::string_view bytes)
{
    // Ended meanwhile, the program ends once the save is done.
    const TerminationDeferred deferred;
    return SaveWithNotes([&](SaveNotes &notes) { SaveFileContent(path, bytes, notes); });
}

std::filesystem::path PathFromText(std::u16string_view typed)
{
    return std::filesystem::path(std::wstring(typed.begin(), typed.end()));
}

std::string LastSystemErrorText()
{
    return LastErrorText();
}

std::string FileNameInMessage(const std::filesystem::path &path)
{
    // Windows takes "." and ".." away from a name before it looks for any
    // folder in it, so "nodir\..\x" is "x" here, as the message says.
    std::error_code unknownFolder;
    std::filesystem::path full
        = std::filesystem::absolute(WithoutLongPathPrefix(path.native()), unknownFolder).lexically_normal();
    if (unknownFolder || full.empty())
        full = path;
    const std::wstring &native = full.native();
    return ToUtf8(std::u16string(native.begin(), native.end()));
}

} // namespace vardelle
