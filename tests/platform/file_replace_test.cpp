// A save replaces a file's content, creating it where there is none, and
// keeps every other name of the file; two saves of one new name at once both
// succeed and the later one wins. Every system runs these cases.
#include "case_name.h"
#include "failure_text.h"
#include "file_save_cases.h"
#include "system_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace vardelle::test {

namespace fs = std::filesystem;

namespace {

const std::string Earlier = "earlier text\r\n";
const std::string Longer = "the new text, much longer than the earlier one\r\n";

std::string Content(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Put(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

std::vector<std::pair<fs::path, std::string>> FolderContents()
{
    std::vector<std::pair<fs::path, std::string>> contents;
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::current_path()))
        contents.emplace_back(entry.path().filename(), Content(entry.path()));
    std::sort(contents.begin(), contents.end());
    return contents;
}

void ExpectSave(const SaveCase &c)
{
    c.prepare();
    EXPECT_EQ(FailureText([&c] { ReplaceFileContent(c.saved, c.bytes); }), NoFailure);
    EXPECT_EQ(FolderContents(), c.after);
}

SaveCase LongestNameCase(const char *name, bool existing, std::size_t length)
{
    const fs::path file = std::string(length - 4, 'n') + ".csv";
    return {name,
        [file, existing] {
            if (existing)
                Put(file, Earlier);
        },
        file, Longer, {{file, Longer}}};
}

std::vector<SaveCase> SharedSaveCases()
{
    return {
        {"NewFileIsCreated", [] {}, "out.csv", Longer, {{"out.csv", Longer}}},
        {"CyrillicNameCreated", [] {}, fs::path(u"отчёт.csv"), Longer, {{fs::path(u"отчёт.csv"), Longer}}},
        {"LongerTextReplaces", [] { Put("out.csv", Earlier); }, "out.csv", Longer, {{"out.csv", Longer}}},
        {"ShorterTextReplacesWhole", [] { Put("out.csv", Longer); }, "out.csv", "x", {{"out.csv", "x"}}},
        {"EmptyTextEmptiesTheFile", [] { Put("out.csv", Earlier); }, "out.csv", "", {{"out.csv", ""}}},
        {"OtherNameSeesTheSave",
            [] {
                Put("out.csv", Earlier);
                fs::create_hard_link("out.csv", "other.csv");
            },
            "out.csv", Longer, {{"other.csv", Longer}, {"out.csv", Longer}}},
        {"OtherNameSeesAShorterSave",
            [] {
                Put("out.csv", Longer);
                fs::create_hard_link("out.csv", "other.csv");
            },
            "other.csv", "x", {{"other.csv", "x"}, {"out.csv", "x"}}},
        {"FilesBesideAreLeftAlone",
            [] {
                Put("out.csv", Earlier);
                Put("out.csv.bak", Earlier);
            },
            "out.csv", Longer, {{"out.csv", Longer}, {"out.csv.bak", Earlier}}},
    };
}

TEST_P(FileSave, LeavesEveryNameAsExpected)
{
    ExpectSave(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EverySystem, FileSave, ::testing::ValuesIn(SharedSaveCases()), CaseName());

// Two saves of one new name at the same moment, as from two instances of the
// program: neither fails, and the file holds one whole content.
TEST(FileSaveRace, TwoSavesOfANewNameBothSucceed)
{
    const TempCurrentFolder folder;
    const std::string first(3000, 'a');
    const std::string second(2000, 'b');
    for (int round = 0; round < 40; ++round) {
        const fs::path name = "race" + std::to_string(round) + ".csv";
        std::atomic<int> ready {0};
        std::string failures[2];
        const auto save = [&](int which, const std::string &bytes) {
            ++ready;
            while (ready.load() < 2) { }
            failures[which] = FailureText([&] { ReplaceFileContent(name, bytes); });
        };
        std::thread one(save, 0, std::cref(first));
        std::thread two(save, 1, std::cref(second));
        one.join();
        two.join();
        ASSERT_EQ(failures[0], NoFailure) << "round " << round;
        ASSERT_EQ(failures[1], NoFailure) << "round " << round;
        const std::string saved = Content(name);
        ASSERT_TRUE(saved == first || saved == second) << "round " << round;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 40);
}

} // namespace vardelle::test
