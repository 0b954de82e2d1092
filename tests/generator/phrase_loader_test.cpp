/*
 * Loads the six phrase files into remembering editors and checks both the texts and the order of
 * the requests. Loading is tried in two ways, reading in turn and reading ahead, which must give
 * the same results and stop at the same list with the same message. The failure tests start from
 * six good files, spoil one thing, and leave the checking to the fixture's
 * expectStopsAtTheFirstFailure.
 */
#include "phrase_loader_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vardelle {
namespace {

using test::PrintTo;

using test::CannotOpen;
using test::FailureText;
using test::FakeSink;
using test::FileProblem;
using test::GoodLists;
using test::LoadFailureCase;
using test::LoadFailureTest;
using test::ReadPhraseFilesIntoTest;
using test::ReasonText;

const std::filesystem::path Ru = "ru";

TEST_F(ReadPhraseFilesIntoTest, LoadsAllSixInOrder)
{
    writeGoodFiles();
    for (const auto &[way, load] : test::Loads) {
        SCOPED_TRACE(way);
        // A sink for each way, so that texts and requests left by the first cannot pass for those
        // of the second.
        FakeSink sink;
        load(sink);
        EXPECT_EQ(sink.requests(), (std::vector<int> {1, 2, 3, 4, 5, 6}));
        for (int number = 1; number <= 6; ++number)
            EXPECT_EQ(sink.text(number), GoodLists[number]) << "list " << number;
    }
}

TEST_F(ReadPhraseFilesIntoTest, ReadsBelowTheCurrentFolderOnly)
{
    // A ru folder beside the program is not found from another current folder.
    for (int number = 1; number <= 6; ++number)
        m_folder.write(std::filesystem::path("program") / PhraseFilePath(number), test::GoodFiles[number]);
    std::filesystem::create_directory(m_folder.path() / "elsewhere");
    std::filesystem::current_path(m_folder.path() / "elsewhere");
    EXPECT_EQ(FailureText([&] { ReadPhraseFilesInto(m_sink); }),
        CannotOpen(m_folder, std::filesystem::path("elsewhere") / Ru / "1.txt",
            ReasonText(FileProblem::MissingFolder)));
    // A file is read before its editor is asked, so a failure on the first leaves no request at
    // all.
    EXPECT_TRUE(m_sink.requests().empty());

    std::filesystem::current_path(m_folder.path() / "program");
    ReadPhraseFilesInto(m_sink);
    // List 6 is set last, so its new text shows that the load ran to the end.
    EXPECT_EQ(m_sink.text(6), GoodLists[6]);
}

TEST_P(LoadFailureTest, StopsAtTheFirstFailure)
{
    // The index follows the order of test::Loads: 0 reads in turn, 1 reads ahead.
    expectStopsAtTheFirstFailure(test::Loads[0].second);
}

TEST_P(LoadFailureTest, StopsAtTheFirstFailureReadAhead)
{
    expectStopsAtTheFirstFailure(test::Loads[1].second);
}

// The number is the list where loading must stop. With 3, lists 1 and 2 hold their new texts while
// 3 to 6 keep "earlier 3" to "earlier 6". When the editor refuses, list 3 has been asked but its
// text is still the earlier one.
INSTANTIATE_TEST_SUITE_P(Failures, LoadFailureTest,
    ::testing::Values(
        LoadFailureCase {"MissingThird", 3,
            [](const auto &folder, auto &) { std::filesystem::remove(folder.path() / Ru / "3.txt"); },
            [](const auto &folder) {
                return CannotOpen(folder, Ru / "3.txt", ReasonText(FileProblem::MissingFile));
            }},
        LoadFailureCase {"NoRuFolder", 1,
            [](const auto &folder, auto &) { std::filesystem::remove_all(folder.path() / Ru); },
            [](const auto &folder) {
                return CannotOpen(folder, Ru / "1.txt", ReasonText(FileProblem::MissingFolder));
            }},
        LoadFailureCase {"FolderInPlaceOfThird", 3,
            [](const auto &folder, auto &) {
                // The file has to go first, since a folder cannot be created under a name already
                // taken.
                std::filesystem::remove(folder.path() / Ru / "3.txt");
                std::filesystem::create_directory(folder.path() / Ru / "3.txt");
            },
            [](const auto &folder) {
                return CannotOpen(folder, Ru / "3.txt", ReasonText(FileProblem::FolderInPlaceOfFile));
            }},
        LoadFailureCase {"BadUtf8InSecond", 2,
            [](const auto &folder, auto &) {
                folder.write(Ru / "2.txt",
                    "\xEF\xBB\xBF"
                    "a\n\xED\xA0\x80\n");
            },
            [](const auto &) { return std::string(test::NoMappingText); }},
        LoadFailureCase {"LoneByteAfterUtf16MarkInSixth", 6,
            [](const auto &folder, auto &) {
                // Half a UTF-16 unit after the mark. As this is the last file, the five lists
                // before it must already be loaded.
                folder.write(Ru / "6.txt",
                    "\xFE\xFF"
                    "a");
            },
            [](const auto &) { return std::string(test::NoMappingText); }},
        LoadFailureCase {"EditorRefusesThird", 3, [](const auto &, auto &editors) { editors.refuse(3); },
            [](const auto &) { return std::string(test::RefusedText); }}),
    test::CaseName());

TEST(PhraseFilePathTest, RuFolderAndNumberedFile)
{
    EXPECT_EQ(PhraseFilePath(3), std::filesystem::path("ru/3.txt"));
    EXPECT_EQ(PhraseFilePath(6, "/opt/x"), std::filesystem::path("/opt/x/ru/6.txt"));
}

} // namespace
} // namespace vardelle
