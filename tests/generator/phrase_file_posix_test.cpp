// Phrase files on POSIX: names in bytes that are not UTF-8, and nodes that
// are no regular files.
#include "phrase_file_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace vardelle {
namespace {

using test::FailureText;
using test::OpenFailureCase;
using test::OpenFailureTest;
using test::ReadPhraseFileTest;
using test::Relative;

// A folder whose name is not valid UTF-8 (CP1251 for "это"): files are read
// there, and a failure names the folder with its bytes escaped.
TEST_F(ReadPhraseFileTest, FolderNameThatIsNotUtf8Posix)
{
    m_folder.write("\xFD\xF2\xEE/ru/1.txt", "phrase");
    std::filesystem::current_path(m_folder.path() / "\xFD\xF2\xEE");
    EXPECT_EQ(ReadPhraseFile("ru/1.txt"), u"phrase");
    EXPECT_EQ(FailureText([] { ReadPhraseFile("ru/2.txt"); }),
        "Cannot open file \"" + m_folder.path().string()
            + "/\\xFD\\xF2\\xEE/ru/2.txt\". No such file or directory");
}

INSTANTIATE_TEST_SUITE_P(PosixNodes, OpenFailureTest,
    ::testing::Values(
        // POSIX stops at the missing folder before it looks at "..", so the
        // message keeps it. (Windows takes ".." away from the name first.)
        OpenFailureCase {"DotsAfterMissingFolderKept", test::NothingToPrepare,
            Relative("./nodir/../ru/3.txt"), "nodir/../ru/3.txt", "No such file or directory"},
        // Neither blocks waiting for a writer nor reads without end.
        OpenFailureCase {"Fifo",
            [](const auto &folder) {
                std::filesystem::create_directory(folder.path() / "ru");
                ASSERT_EQ(::mkfifo((folder.path() / "ru/3.txt").c_str(), 0600), 0);
            },
            Relative("ru/3.txt"), "ru/3.txt", "Not a regular file"},
        OpenFailureCase {"LinkToDevZero",
            [](const auto &folder) {
                std::filesystem::create_directory(folder.path() / "ru");
                std::filesystem::create_symlink("/dev/zero", folder.path() / "ru/3.txt");
            },
            Relative("ru/3.txt"), "ru/3.txt", "Not a regular file"}),
    test::CaseName());

} // namespace
} // namespace vardelle
