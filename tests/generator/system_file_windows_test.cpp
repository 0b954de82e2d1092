// The Windows half of the system's files: wide-character names, binary
// reads, sharing, the system's own message texts, and a save that replaces
// the file whole.
#include "case_name.h"
#include "failure_text.h"
#include "phrase_file.h"
#include "system_file.h"
#include "system_text.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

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
    EXPECT_EQ(ReadPhraseFile(path), u"П\r\n");

    const fs::path missing = fs::path(u"папка") / u"нет.txt";
    EXPECT_EQ(test::FailureText([&] { ReadRegularFile(missing, Limit); }),
        OpenMessage(missing, ERROR_FILE_NOT_FOUND));
}

// Each refusal carries the system's own text, as FormatMessageW words it in
// the user's language, after the full path with the system's separators.
TEST_F(SystemFileWindows, RefusalsCarryTheSystemsOwnText)
{
    fs::create_directory("folder");
    const fs::path missing = fs::path("ru") / "3.txt";
    EXPECT_EQ(test::FailureText([&] { ReadRegularFile(missing, Limit); }),
        OpenMessage(missing, ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(test::FailureText([] { ReadRegularFile("none.txt", Limit); }),
        OpenMessage("none.txt", ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(test::FailureText([] { ReadRegularFile("folder", Limit); }),
        OpenMessage("folder", ERROR_ACCESS_DENIED));
}

TEST_F(SystemFileWindows, ADeviceIsNoRegularFile)
{
    const std::string message = test::FailureText([] { ReadRegularFile("NUL", Limit); });
    EXPECT_TRUE(message.starts_with("Cannot open file \"")) << message;
    EXPECT_TRUE(message.ends_with("\". Not a regular file")) << message;
}

// Others may read a phrase file while it is read, but not write it.
TEST_F(SystemFileWindows, ReadsBesideReadersButNotBesideAWriter)
{
    m_folder.write("shared.txt", "text");
    {
        const HeldFile reader("shared.txt", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.ok());
        EXPECT_EQ(ReadRegularFile("shared.txt", Limit), "text");
    }
    const HeldFile writer("shared.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(test::FailureText([] { ReadRegularFile("shared.txt", Limit); }),
        OpenMessage("shared.txt", ERROR_SHARING_VIOLATION));
}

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

TEST_F(SystemFileWindows, TypedNamesAreTakenAsUtf16)
{
    EXPECT_EQ(PathFromText(u"папка\\ИмяФайла.csv").wstring(), L"папка\\ИмяФайла.csv");
}

} // namespace
} // namespace vardelle
