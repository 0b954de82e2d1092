// A save replaces a file's content, creating it where there is none, and
// keeps every other name of the file; two saves of one new name at once both
// succeed and the later one wins; a save that the disk fails, or that is
// killed half-way, leaves the earlier content where the user finds it. Every
// system runs these cases.
#include "case_name.h"
#include "failure_text.h"
#include "file_save_cases.h"
#include "system_file.h"
#include "system_file_shared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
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

// The disk's stand-in: what is left of it, and how it fails.
std::uint64_t g_room = 0;
bool g_copyOnWrite = false;
Fault g_fault = Fault::FullDisk;
// Whether the first overwrite has gone half-way, and whether the one refusal
// of OverwriteRefusedOnce is spent.
bool g_halfWay = false;
bool g_refused = false;
// What a save killed half-way exits with.
constexpr int Killed = 9;

// Writing at or past the end of a file takes room; overwriting takes none,
// unless the file system writes every change to new room.
std::size_t FullDisk(std::size_t size, std::uint64_t offset, std::uint64_t end)
{
    const std::uint64_t free
        = g_copyOnWrite || offset >= end ? 0 : std::min<std::uint64_t>(size, end - offset);
    const std::uint64_t taken = std::min<std::uint64_t>(size, free + g_room);
    g_room -= taken - std::min(taken, free);
    return static_cast<std::size_t>(taken);
}

// The first overwrite (a write below the file's end) goes half-way; what
// happens to the rest of it and to the overwrites after is the fault's.
std::size_t FailingOverwrite(std::size_t size, std::uint64_t offset, std::uint64_t end)
{
    if (offset >= end)
        return size;
    if (!g_halfWay) {
        g_halfWay = true;
        return std::max<std::size_t>(size / 2, 1);
    }
    switch (g_fault) {
    case Fault::OverwriteRefusedOnce:
        if (g_refused)
            return size;
        g_refused = true;
        return 0;
    case Fault::OverwriteRefusedForGood:
        return 0;
    case Fault::KilledHalfWay:
    case Fault::FullDisk:
        break;
    }
    std::_Exit(Killed);
}

void UseFaultyDisk(Fault fault, std::uint64_t room, bool copyOnWrite)
{
    g_fault = fault;
    g_room = room;
    g_copyOnWrite = copyOnWrite;
    g_halfWay = false;
    g_refused = false;
    UseDiskRoom(fault == Fault::FullDisk ? &FullDisk : &FailingOverwrite);
}

// The copies of `file` a save keeps beside it: "<name>.vardelle-<16 hex>.bak".
std::vector<fs::path> CopiesOf(const fs::path &folder, const std::string &file)
{
    std::vector<fs::path> copies;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(file + ".vardelle-") && name.ends_with(".bak")
            && name.size() == file.size() + 30)
            copies.push_back(entry.path());
    }
    return copies;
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

std::vector<DiskCase> DiskCases()
{
    // An earlier file of 1000 bytes saved over in place needs 1000 bytes for
    // the copy of it, and a new content of 2048 bytes 1048 more past its end.
    return {
        {"InPlaceGrowthFits", true, 1000, 2048, Fault::FullDisk, 2048, false, Outcome::Saved},
        {"InPlaceGrowthCutShort", true, 1000, 2048, Fault::FullDisk, 1500, false, Outcome::Unchanged},
        {"InPlaceGrowthWithNoRoom", true, 1000, 2048, Fault::FullDisk, 0, false, Outcome::NowhereForTheCopy},
        {"InPlaceShorterFits", true, 2048, 1000, Fault::FullDisk, 2048, false, Outcome::Saved},
        {"InPlaceNoRoomForTheCopy", true, 2048, 1000, Fault::FullDisk, 500, false,
            Outcome::NowhereForTheCopy},
        {"OverwriteFitsOnCopyOnWrite", true, 1000, 1000, Fault::FullDisk, 2000, true, Outcome::Saved},
        // Putting the earlier content back takes room again, which is gone.
        {"OverwriteCutShortOnCopyOnWrite", true, 1000, 1000, Fault::FullDisk, 1500, true, Outcome::CopyNamed},
        {"OverwriteRefusedHalfWay", true, 1000, 2048, Fault::OverwriteRefusedOnce, 0, false,
            Outcome::Unchanged},
        {"ShorterOverwriteRefusedHalfWay", true, 2048, 1000, Fault::OverwriteRefusedOnce, 0, false,
            Outcome::Unchanged},
        {"OverwriteAndGoingBackRefused", true, 1000, 2048, Fault::OverwriteRefusedForGood, 0, false,
            Outcome::CopyNamed},
        {"NewContentCutShort", false, 1000, 2048, Fault::FullDisk, 1500, false, Outcome::Unchanged},
        {"NewContentFits", false, 1000, 2048, Fault::FullDisk, 2048, false, Outcome::Saved},
    };
}

void ExpectDiskCase(const DiskCase &c)
{
    const std::string earlier(c.earlierSize, 'e');
    const std::string text(c.newSize, 'n');
    Put("out.csv", earlier);
    std::vector<std::pair<fs::path, std::string>> before {{"out.csv", earlier}};
    if (c.secondName) {
        fs::create_hard_link("out.csv", "other.csv");
        before.insert(before.begin(), {"other.csv", earlier});
    }
    const auto copiesElsewhere = [] { return CopiesOf(fs::temp_directory_path(), "out.csv"); };
    const std::vector<fs::path> elsewhereBefore = copiesElsewhere();

    UseFaultyDisk(c.fault, c.room, c.copyOnWrite);
    const std::string thrown = FailureText([&text] { ReplaceFileContent("out.csv", text); });
    UseDiskRoom(nullptr);

    switch (c.outcome) {
    case Outcome::Saved:
        EXPECT_EQ(thrown, NoFailure);
        EXPECT_EQ(Content("out.csv"), text);
        EXPECT_EQ(FolderContents().size(), before.size());
        break;
    case Outcome::Unchanged:
        EXPECT_EQ(thrown, "Stream write error");
        EXPECT_EQ(FolderContents(), before);
        break;
    case Outcome::NowhereForTheCopy:
        // The copy was tried beside the file first, and that folder is named
        // with the disk's refusal.
        EXPECT_TRUE(thrown.starts_with("Stream write error\nNo folder takes a copy of the earlier content: \""
            + FileNameInMessage(fs::current_path()) + "\": "))
            << thrown;
        EXPECT_EQ(FolderContents(), before);
        break;
    case Outcome::CopyNamed: {
        const std::vector<fs::path> copies = CopiesOf(fs::current_path(), "out.csv");
        ASSERT_EQ(copies.size(), 1U) << thrown;
        EXPECT_EQ(thrown, CopyKeptText(copies.front()));
        EXPECT_EQ(Content(copies.front()), earlier);
        EXPECT_NE(Content("out.csv"), earlier);
        break;
    }
    }
    EXPECT_EQ(copiesElsewhere(), elsewhereBefore);
}

TEST_P(SaveOnFaultyDisk, SucceedsGoesBackOrNamesTheCopy)
{
    ExpectDiskCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EverySystem, SaveOnFaultyDisk, ::testing::ValuesIn(DiskCases()), CaseName());

// The folder of a save killed half-way. A death test's child may run the
// test from its start in a process of its own (on Windows it does), and must
// then find the folder the test made, which it learns from the environment.
fs::path KilledSaveFolder()
{
    constexpr const char *variable = "VARDELLE_KILLED_SAVE_FOLDER";
    if (const char *given = std::getenv(variable))
        return given;
    static std::string setting;
    const fs::path folder = fs::current_path();
    setting = std::string(variable) + "=" + folder.string();
    ::putenv(setting.data());
    return folder;
}

// A save killed while it overwrites the file leaves the earlier content in a
// copy beside the file, named after it, for the user to find.
TEST(SaveKilledHalfWay, LeavesTheCopyNamedAfterTheFile)
{
    const TempCurrentFolder current;
    const fs::path folder = KilledSaveFolder();
    fs::current_path(folder);
    const std::string earlier(1000, 'e');
    const std::string text(2048, 'n');
    Put("out.csv", earlier);
    std::error_code already;
    fs::create_hard_link("out.csv", "other.csv", already);

    EXPECT_EXIT(
        {
            UseFaultyDisk(Fault::KilledHalfWay, 0, false);
            ReplaceFileContent("out.csv", text);
        },
        ::testing::ExitedWithCode(Killed), "");

    const std::vector<fs::path> copies = CopiesOf(folder, "out.csv");
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(Content(copies.front()), earlier);
    EXPECT_EQ(Content("other.csv"), text.substr(0, 500) + earlier.substr(500) + text.substr(1000));
    fs::remove(copies.front());
    fs::current_path(current.path());
}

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

// Two saves at once of one file with two names, as from two windows: the
// file is written in place, and each save holds it for itself while it
// writes, so that the other waits. Both succeed with nothing more to say,
// both names hold one whole content, and no copy is left.
struct RaceCase {
    const char *name;
    std::size_t firstSize;
    std::size_t secondSize;
    int rounds;
};

class InPlaceSaveRace : public ::testing::TestWithParam<RaceCase> {
protected:
    TempCurrentFolder m_folder;
};

// What a save comes to: its failure, or NoFailure followed by its notes.
std::string SaveOutcome(const fs::path &name, const std::string &bytes)
{
    std::string outcome;
    const std::string failure = FailureText([&] {
        for (const std::string &note : ReplaceFileContent(name, bytes))
            outcome += "\n" + note;
    });
    return failure + outcome;
}

TEST_P(InPlaceSaveRace, NeverMixesTheTwo)
{
    const RaceCase &c = GetParam();
    const std::string first(c.firstSize, 'A');
    const std::string second(c.secondSize, 'B');
    Put("race.csv", "earlier");
    fs::create_hard_link("race.csv", "other.csv");
    int mixed = 0;
    for (int round = 0; round < c.rounds; ++round) {
        std::atomic<int> ready {0};
        std::string outcomes[2];
        const auto save = [&](int which, const fs::path &name, const std::string &bytes) {
            ++ready;
            while (ready.load() < 2) { }
            outcomes[which] = SaveOutcome(name, bytes);
        };
        std::thread one(save, 0, fs::path("race.csv"), std::cref(first));
        std::thread two(save, 1, fs::path("other.csv"), std::cref(second));
        one.join();
        two.join();
        ASSERT_EQ(outcomes[0], NoFailure) << "round " << round;
        ASSERT_EQ(outcomes[1], NoFailure) << "round " << round;
        const std::string saved = Content("race.csv");
        if ((saved != first && saved != second) || Content("other.csv") != saved)
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "of " << c.rounds << " rounds";
    EXPECT_EQ(FolderContents().size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(EverySystem, InPlaceSaveRace,
    ::testing::Values(RaceCase {"SmallContents", 3000, 5000, 100},
        RaceCase {"MebibyteContents", std::size_t {1} << 20, std::size_t {2} << 20, 20}),
    CaseName());

} // namespace vardelle::test
