// The Windows half of the system's files: wide-character names, binary
// reads, sharing, the system's own message texts, and a save that replaces
// the file whole.
#include "case_name.h"
#include "failure_text.h"
#include "system_file.h"
#include "system_file_shared.h"
#include "system_text.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vardelle {
namespace {

namespace fs = std::filesystem;

using test::PrintTo;

constexpr std::size_t Limit = 1 << 20;

// The file's bytes, read without the code under test.
std::string Content(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file below the current folder as a message names it: in full, with the
// system's separators.
std::string Shown(const fs::path &relative)
{
    return ToUtf8((fs::current_path() / relative).u16string());
}

std::string OpenMessage(const fs::path &relative, DWORD code)
{
    return "Cannot open file \"" + Shown(relative) + "\". " + SystemErrorText(static_cast<int>(code));
}

std::string CreateMessage(const fs::path &relative, DWORD code)
{
    return "Cannot create file \"" + Shown(relative) + "\". " + SystemErrorText(static_cast<int>(code));
}

// A handle another program holds on a file for as long as this object lives.
class HeldFile {
public:
    HeldFile(const fs::path &path, DWORD access, DWORD share)
        : m_handle(
            CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    { }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    bool ok() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

class SystemFileWindows : public ::testing::Test {
protected:
    test::TempCurrentFolder m_folder;
};

TEST_F(SystemFileWindows, ReadsTheBytesAsTheyAreWithNoTextMode)
{
    const std::string bytes("a\r\nb\x1A"
                            "c\r\n\0d",
        10);
    m_folder.write("binary.txt", bytes);
    EXPECT_EQ(ReadRegularFile("binary.txt", Limit), bytes);
}

TEST_F(SystemFileWindows, ReadsAndNamesFilesWithCyrillicNames)
{
    const fs::path path = fs::path(u"папка") / u"файл.txt";
    m_folder.write(path, "\xEF\xBB\xBF\xD0\x9F\r\n");
    EXPECT_EQ(ReadRegularFile(path, Limit), "\xEF\xBB\xBF\xD0\x9F\r\n");

    const fs::path missing = fs::path(u"папка") / u"нет.txt";
    EXPECT_EQ(test::FailureText([&] { ReadRegularFile(missing, Limit); }),
        OpenMessage(missing, ERROR_FILE_NOT_FOUND));
}

// Each refusal carries the system's own text, as FormatMessageW words it in
// the user's language, after the full path with the system's separators.
struct ReadRefusalCase {
    const char *name;
    fs::path path;
    DWORD code;
};

class ReadRefusal : public SystemFileWindows, public ::testing::WithParamInterface<ReadRefusalCase> { };

TEST_P(ReadRefusal, CarriesTheSystemsOwnText)
{
    fs::create_directory("folder");
    EXPECT_EQ(test::FailureText([this] { ReadRegularFile(GetParam().path, Limit); }),
        OpenMessage(GetParam().path, GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ReadRefusal,
    ::testing::Values(ReadRefusalCase {"MissingFolder", fs::path("ru") / "3.txt", ERROR_PATH_NOT_FOUND},
        ReadRefusalCase {"MissingFile", "none.txt", ERROR_FILE_NOT_FOUND},
        ReadRefusalCase {"Folder", "folder", ERROR_ACCESS_DENIED}),
    test::CaseName {});

TEST_F(SystemFileWindows, ADeviceIsNoRegularFile)
{
    const std::string message = test::FailureText([] { ReadRegularFile("NUL", Limit); });
    EXPECT_TRUE(message.starts_with("Cannot open file \"")) << message;
    EXPECT_TRUE(message.ends_with("\". Not a regular file")) << message;
}

// A file is read while other programs hold it open, for reading or for
// writing, as long as they let others read it; one that lets nobody read it
// refuses the read with the system's text.
struct HolderCase {
    const char *name;
    DWORD access;
    DWORD share;
    std::optional<DWORD> refusal;
};

class ReadBesideAHolder : public SystemFileWindows, public ::testing::WithParamInterface<HolderCase> { };

TEST_P(ReadBesideAHolder, ReadsUnlessTheHolderSharesNoReading)
{
    m_folder.write("shared.txt", "text");
    const HeldFile holder("shared.txt", GetParam().access, GetParam().share);
    ASSERT_TRUE(holder.ok());
    if (GetParam().refusal)
        EXPECT_EQ(test::FailureText([] { ReadRegularFile("shared.txt", Limit); }),
            OpenMessage("shared.txt", *GetParam().refusal));
    else
        EXPECT_EQ(ReadRegularFile("shared.txt", Limit), "text");
}

INSTANTIATE_TEST_SUITE_P(Holders, ReadBesideAHolder,
    ::testing::Values(HolderCase {"Reader", GENERIC_READ, FILE_SHARE_READ, std::nullopt},
        HolderCase {"WriterSharingReadingAndWriting", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
            std::nullopt},
        HolderCase {"WriterSharingReading", GENERIC_WRITE, FILE_SHARE_READ, std::nullopt},
        // A writer that may remove or rename the file, as some editors and
        // synchronising tools hold it.
        HolderCase {"WriterSharingDeletion", GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, std::nullopt},
        HolderCase {"WriterThatMayDelete", GENERIC_WRITE | DELETE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, std::nullopt},
        HolderCase {"WriterSharingOnlyWriting", GENERIC_WRITE, FILE_SHARE_WRITE, ERROR_SHARING_VIOLATION}),
    test::CaseName {});

std::vector<fs::path> FolderEntries(const fs::path &folder)
{
    return {fs::directory_iterator(folder), fs::directory_iterator()};
}

TEST_F(SystemFileWindows, SaveKeepsTheFilesHiddenAttribute)
{
    m_folder.write("hidden.csv", "old");
    ASSERT_TRUE(SetFileAttributesW(L"hidden.csv", FILE_ATTRIBUTE_HIDDEN));
    ReplaceFileContent("hidden.csv", "new");
    EXPECT_EQ(Content("hidden.csv"), "new");
    EXPECT_NE(GetFileAttributesW(L"hidden.csv") & FILE_ATTRIBUTE_HIDDEN, 0U);
}

// A refused save names the file and leaves whatever was there as it was.
struct RefusalCase {
    const char *name;
    // Makes what is in the way; a handle held while the save runs, if any.
    std::function<std::unique_ptr<HeldFile>()> prepare;
    fs::path saved;
    DWORD code;
};

class SaveRefusal : public SystemFileWindows, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(SaveRefusal, CarriesTheSystemsOwnTextAndKeepsTheFile)
{
    const RefusalCase &c = GetParam();
    const std::unique_ptr<HeldFile> held = c.prepare();
    ASSERT_TRUE(!held || held->ok());
    const std::vector<fs::path> before = FolderEntries(m_folder.path());
    const std::string content = Content(c.saved);

    EXPECT_EQ(
        test::FailureText([&c] { ReplaceFileContent(c.saved, "new"); }), CreateMessage(c.saved, c.code));

    EXPECT_EQ(FolderEntries(m_folder.path()), before);
    EXPECT_EQ(Content(c.saved), content);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveRefusal,
    ::testing::Values(RefusalCase {"MissingFolder", [] { return nullptr; }, fs::path("nodir") / "out.csv",
                          ERROR_PATH_NOT_FOUND},
        RefusalCase {"FolderInPlaceOfFile",
            [] {
                fs::create_directory("folder.csv");
                return nullptr;
            },
            "folder.csv", ERROR_ACCESS_DENIED},
        RefusalCase {"FileHeldOpenByAnotherProgram",
            [] {
                std::ofstream("busy.csv", std::ios::binary) << "old";
                return std::make_unique<HeldFile>(
                    "busy.csv", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
            },
            "busy.csv", ERROR_SHARING_VIOLATION}),
    test::CaseName());

// The first overwrite of a save goes half-way and every overwrite after is
// refused: the earlier content stays in the save's copy.
bool g_halfWritten = false;

std::size_t OverwritesRefused(std::size_t size, std::uint64_t offset, std::uint64_t end)
{
    if (offset >= end)
        return size;
    if (g_halfWritten)
        return 0;
    g_halfWritten = true;
    return std::max<std::size_t>(size / 2, 1);
}

// The user the program runs as.
std::vector<unsigned char> CurrentUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size))
        user.clear();
    CloseHandle(token);
    return user;
}

// A copy of a private file that a failed save keeps beside it is as
// private: one entry, for the user, none taken from the folder.
TEST_F(SystemFileWindows, KeptCopyIsTheUsersAlone)
{
    m_folder.write("out.csv", std::string(1000, 'e'));
    ASSERT_TRUE(CreateHardLinkW(L"other.csv", L"out.csv", nullptr));
    g_halfWritten = false;
    UseDiskRoom(&OverwritesRefused);
    const std::string thrown
        = test::FailureText([] { ReplaceFileContent("out.csv", std::string(2000, 'n')); });
    UseDiskRoom(nullptr);
    fs::path copy;
    for (const fs::path &entry : FolderEntries(m_folder.path()))
        if (entry.extension() == ".bak")
            copy = entry;
    ASSERT_FALSE(copy.empty()) << thrown;
    EXPECT_EQ(thrown, CopyKeptText(copy));
    EXPECT_EQ(Content(copy), std::string(1000, 'e'));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(copy.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                  &dacl, nullptr, &descriptor),
        static_cast<DWORD>(ERROR_SUCCESS));
    const std::unique_ptr<void, decltype(&LocalFree)> freed(descriptor, &LocalFree);
    ASSERT_NE(dacl, nullptr) << "no access list: everyone may open it";
    ACL_SIZE_INFORMATION size {};
    ASSERT_TRUE(GetAclInformation(dacl, &size, sizeof size, AclSizeInformation));
    std::vector<unsigned char> user = CurrentUser();
    ASSERT_FALSE(user.empty());
    const PSID userSid = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
    // The user may; so may the system itself, which Wine names where it
    // gives the access list from the file's POSIX mode (0600); nobody else.
    int userEntries = 0;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void *entry = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &entry));
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const PSID sid = &allowed->SidStart;
        if (EqualSid(sid, userSid))
            ++userEntries;
        else
            EXPECT_TRUE(IsWellKnownSid(sid, WinLocalSystemSid)) << "entry " << i << " lets someone else in";
    }
    EXPECT_EQ(userEntries, 1);
    fs::remove(copy);
}

// A copy beside the file that a save going on has open (shared with nobody)
// is not one an unfinished save left, and is not named; once let go, it is.
TEST_F(SystemFileWindows, CopyInUseIsNotNamed)
{
    m_folder.write("out.csv", "old");
    const fs::path copy = CopyName("out.csv", 0x1234);
    m_folder.write(copy, "old");
    {
        const HeldFile held(copy, GENERIC_READ | GENERIC_WRITE, 0);
        ASSERT_TRUE(held.ok());
        EXPECT_EQ(ReplaceFileContent("out.csv", "new"), std::vector<std::string> {});
    }
    EXPECT_EQ(ReplaceFileContent("out.csv", "new"), std::vector<std::string> {LeftCopyText(copy)});
    EXPECT_EQ(Content(copy), "old");
}

TEST_F(SystemFileWindows, TypedNamesAreTakenAsUtf16)
{
    EXPECT_EQ(PathFromText(u"папка\\ИмяФайла.csv").wstring(), L"папка\\ИмяФайла.csv");
}

} // namespace
} // namespace vardelle
