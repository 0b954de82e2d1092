// Overwriting a file in place with a copy of its earlier content aside, on a
// file and copies that fail where each case says: the earlier content comes
// back or stays named in its copy, the file is closed before its copy goes,
// and what is left behind is named to the user.
#include "case_name.h"
#include "failure_text.h"
#include "file_message.h"
#include "system_file_shared.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vardelle {
namespace {

namespace fs = std::filesystem;

using test::FailureText;
using test::NoFailure;

// Which call of a save fails.
struct Faults {
    bool tailWrite = false; // the write past the old end
    bool headWrite = false; // the overwrite of the old content
    bool cutBack = false; // making the file end at its old length again
    bool putBack = false; // writing the copy back
    bool close = false;
    bool changedMeanwhile = false; // another writer adds a byte after the save's sync
    bool copyCreate = false; // no folder takes a copy
    bool copyRemove = false;
};

// What the calls did, in order: "close file", "remove copy".
using Calls = std::vector<std::string>;

// A file in memory that fails as `faults` says.
class FakeFile : public SaveFile {
public:
    FakeFile(std::string content, const Faults &faults, Calls &calls, bool isCopy)
        : m_content(std::move(content)), m_faults(faults), m_calls(calls), m_isCopy(isCopy)
    { }

    std::int64_t readAt(char *into, std::size_t most, std::uint64_t offset) override
    {
        if (offset >= m_content.size())
            return 0;
        const std::size_t got = m_content.copy(into, most, static_cast<std::size_t>(offset));
        return static_cast<std::int64_t>(got);
    }
    bool writeAt(std::string_view bytes, std::uint64_t offset) override
    {
        const bool pastEnd = offset >= m_content.size() && offset > 0;
        if (!m_isCopy && pastEnd && m_faults.tailWrite) {
            m_content += bytes.substr(0, bytes.size() / 2); // as far as the disk took it
            return false;
        }
        if (!m_isCopy && !pastEnd && m_wroteHead && m_faults.putBack)
            return false;
        if (!m_isCopy && !pastEnd && !m_wroteHead) {
            m_wroteHead = true;
            if (m_faults.headWrite) {
                m_content.replace(0, bytes.size() / 2, bytes.substr(0, bytes.size() / 2));
                return false;
            }
        }
        if (m_content.size() < offset + bytes.size())
            m_content.resize(static_cast<std::size_t>(offset + bytes.size()));
        m_content.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
        return true;
    }
    bool endAt(std::uint64_t size) override
    {
        if (!m_isCopy && m_faults.cutBack && size < m_content.size())
            return false;
        m_content.resize(static_cast<std::size_t>(size));
        return true;
    }
    bool sync() override
    {
        if (!m_isCopy && m_wroteHead && m_faults.changedMeanwhile && !m_changed) {
            m_changed = true;
            m_content += 'x';
        }
        return true;
    }
    bool close() override
    {
        m_calls.push_back(m_isCopy ? "close copy" : "close file");
        return !m_faults.close || m_isCopy;
    }

    const std::string &content() const { return m_content; }

private:
    std::string m_content;
    const Faults &m_faults;
    Calls &m_calls;
    bool m_isCopy;
    bool m_wroteHead = false;
    bool m_changed = false;
};

// Copies in memory under names in the folders "beside" and "elsewhere".
class FakeCopies : public CopyMaker {
public:
    FakeCopies(const Faults &faults, Calls &calls)
        : CopyMaker("beside/out.csv"), m_faults(faults), m_calls(calls)
    { }

    std::vector<fs::path> folders() const override { return {"beside", "elsewhere"}; }
    Creation create(const fs::path &name, std::unique_ptr<SaveFile> &file) const override
    {
        if (m_faults.copyCreate)
            return Creation::Failed;
        auto copy = std::make_unique<FakeFile>("", m_faults, m_calls, true);
        m_made[name] = copy.get();
        file = std::move(copy);
        return Creation::Made;
    }
    bool remove(std::unique_ptr<SaveFile> file, const fs::path &name) const override
    {
        file.reset();
        m_calls.push_back("remove copy");
        if (m_faults.copyRemove)
            return false;
        m_made.erase(name);
        return true;
    }
    bool inUse(const fs::path &) const override { return false; }

    // The copies that stay, by name.
    std::vector<fs::path> kept() const
    {
        std::vector<fs::path> names;
        for (const auto &made : m_made)
            names.push_back(made.first);
        return names;
    }

private:
    const Faults &m_faults;
    Calls &m_calls;
    mutable std::map<fs::path, FakeFile *> m_made;
};

enum class Ending {
    Saved, // the new content, no copy left
    WentBack, // "Stream write error", the earlier content, no copy left
    CopyKept, // the write error naming the copy, with `reason` between
    SavedCopyKept, // the new content, the copy stays and the notes say so
    SavedCopyNotRemoved, // the new content, the notes name the copy the folder keeps
    NowhereForTheCopy, // the write error with why no folder took the copy
};

struct OverwriteCase {
    const char *name;
    std::size_t earlierSize;
    std::size_t newSize;
    Faults faults;
    Ending ending;
    // The reason line of CopyKept, or the start of it.
    const char *reason;
};

class Overwrite : public ::testing::TestWithParam<OverwriteCase> {
protected:
    test::TempCurrentFolder m_folder;
};

std::string Shown(const fs::path &name)
{
    return FileNameInMessage(name);
}

TEST_P(Overwrite, EndsAsTheCaseSays)
{
    const OverwriteCase &c = GetParam();
    const std::string earlier(c.earlierSize, 'e');
    const std::string text(c.newSize, 'n');
    Calls calls;
    FakeFile file(earlier, c.faults, calls, false);
    const FakeCopies copies(c.faults, calls);
    SaveNotes notes;

    const std::string thrown
        = FailureText([&] { OverwriteWithCopyAside(file, earlier.size(), text, copies, notes); });

    const std::vector<fs::path> kept = copies.kept();
    const std::string keptName = kept.empty() ? "(none)" : Shown(kept.front());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "close file"), 1) << "the file is closed once";
    switch (c.ending) {
    case Ending::Saved:
        EXPECT_EQ(thrown, NoFailure);
        EXPECT_EQ(file.content(), text);
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(notes.lines().empty());
        EXPECT_EQ(calls, (c.earlierSize > 0 ? Calls {"close file", "remove copy"} : Calls {"close file"}));
        break;
    case Ending::WentBack:
        EXPECT_EQ(thrown, "Stream write error");
        EXPECT_EQ(file.content(), earlier);
        EXPECT_TRUE(kept.empty());
        break;
    case Ending::CopyKept:
        ASSERT_EQ(kept.size(), 1U) << thrown;
        EXPECT_TRUE(thrown.starts_with(std::string("Stream write error\n") + c.reason)) << thrown;
        EXPECT_TRUE(thrown.ends_with("\nThe earlier content is kept in \"" + keptName + "\"")) << thrown;
        break;
    case Ending::SavedCopyKept:
        EXPECT_EQ(thrown, NoFailure);
        EXPECT_EQ(file.content(), text);
        ASSERT_EQ(kept.size(), 1U);
        ASSERT_EQ(notes.lines().size(), 2U);
        EXPECT_TRUE(notes.lines()[0].starts_with(
            "Closing the file reported an error after its new content was written and checked: "));
        EXPECT_EQ(notes.lines()[1], "The earlier content is kept in \"" + keptName + "\"");
        break;
    case Ending::SavedCopyNotRemoved:
        EXPECT_EQ(thrown, NoFailure);
        EXPECT_EQ(file.content(), text);
        ASSERT_EQ(kept.size(), 1U);
        EXPECT_EQ(notes.lines(), std::vector<std::string> {CopyNotRemovedText(kept.front())});
        EXPECT_EQ(calls, (Calls {"close file", "remove copy"}));
        break;
    case Ending::NowhereForTheCopy:
        // Each folder with the system's error of its refusal.
        EXPECT_TRUE(thrown.starts_with("Stream write error\nNo folder takes a copy of the earlier content: \""
            + Shown("beside") + "\": "))
            << thrown;
        EXPECT_NE(thrown.find("; \"" + Shown("elsewhere") + "\": "), std::string::npos) << thrown;
        EXPECT_EQ(file.content(), earlier);
        EXPECT_TRUE(kept.empty());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(SaveInPlace, Overwrite,
    ::testing::Values(OverwriteCase {"LongerFits", 1000, 2048, {}, Ending::Saved, ""},
        OverwriteCase {"ShorterFits", 2048, 1000, {}, Ending::Saved, ""},
        OverwriteCase {"EmptyFileFilled", 0, 10, {}, Ending::Saved, ""},
        OverwriteCase {"TailRefusedAndCutBack", 1000, 2048, {.tailWrite = true}, Ending::WentBack, ""},
        OverwriteCase {"TailRefusedAndCutBackRefused", 1000, 2048, {.tailWrite = true, .cutBack = true},
            Ending::CopyKept, "The file could not be cut back to its earlier length: "},
        OverwriteCase {"HeadRefusedAndPutBack", 1000, 2048, {.headWrite = true}, Ending::WentBack, ""},
        OverwriteCase {"HeadRefusedAndPutBackRefused", 1000, 2048, {.headWrite = true, .putBack = true},
            Ending::CopyKept, ""},
        OverwriteCase {"AnotherWriterMeanwhile", 1000, 2048, {.changedMeanwhile = true}, Ending::CopyKept,
            "The file changed while it was written\n"},
        OverwriteCase {"CloseFailsAfterTheCheck", 1000, 2048, {.close = true}, Ending::SavedCopyKept, ""},
        OverwriteCase {
            "CopyCannotBeRemoved", 1000, 2048, {.copyRemove = true}, Ending::SavedCopyNotRemoved, ""},
        OverwriteCase {"NowhereForTheCopy", 1000, 2048, {.copyCreate = true}, Ending::NowhereForTheCopy, ""}),
    test::CaseName());

// A copy an unfinished save left beside the file is named, and only one
// named after this file.
struct LeftCase {
    const char *name;
    std::vector<fs::path> beside;
    std::vector<fs::path> named;
};

class LeftCopies : public ::testing::TestWithParam<LeftCase> {
protected:
    test::TempCurrentFolder m_folder;
};

TEST_P(LeftCopies, AreNamedAndLeftWhereTheyAre)
{
    Calls calls;
    const Faults faults;
    const FakeCopies copies(faults, calls);
    fs::create_directory("beside");
    for (const fs::path &name : GetParam().beside)
        m_folder.write(fs::path("beside") / name, "earlier");
    SaveNotes notes;
    NoteLeftCopies(copies.target(), copies, notes);
    std::vector<std::string> expected;
    for (const fs::path &name : GetParam().named)
        expected.push_back(LeftCopyText(fs::path("beside") / name));
    EXPECT_EQ(notes.lines(), expected);
    for (const fs::path &name : GetParam().beside)
        EXPECT_TRUE(fs::exists(fs::path("beside") / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(SaveInPlace, LeftCopies,
    ::testing::Values(LeftCase {"None", {"out.csv"}, {}},
        LeftCase {"OneOfThisFile", {"out.csv", "out.csv.vardelle-0123456789abcdef.bak"},
            {"out.csv.vardelle-0123456789abcdef.bak"}},
        LeftCase {"OfAnotherFile",
            {"other.csv.vardelle-0123456789abcdef.bak", "xout.csv.vardelle-0123456789abcdef.bak"}, {}},
        LeftCase {"NotACopysName",
            {"out.csv.vardelle-0123456789abcdeg.bak", "out.csv.vardelle-0123456789abcdef.tmp",
                "out.csv.vardelle-0123456789abcde.bak"},
            {}}),
    test::CaseName());

} // namespace
} // namespace vardelle
