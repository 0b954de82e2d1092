#pragma once

#include <gtest/gtest.h>

#include "temp_current_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vardelle::test {

// One save: what the folder holds before (name, content), the file saved,
// the new content, and what every name of the folder holds after.
struct SaveCase {
    const char *name;
    std::function<void()> prepare;
    std::filesystem::path saved;
    std::string bytes;
    std::vector<std::pair<std::filesystem::path, std::string>> after;
};

// The cases every system saves alike.
std::vector<SaveCase> SharedSaveCases();

// Saves as `c` says in the current folder and checks every name in it.
void ExpectSave(const SaveCase &c);

// A case of a file system's own, with the name the system allows at most.
SaveCase LongestNameCase(const char *name, bool existing, std::size_t length);

// The names and contents of the files in the current folder, hidden ones included.
std::vector<std::pair<std::filesystem::path, std::string>> FolderContents();

class FileSave : public ::testing::TestWithParam<SaveCase> {
protected:
    TempCurrentFolder m_folder;
};

// What a save on a disk that fails comes to.
enum class Outcome {
    Saved, // the new content is in place
    Unchanged, // "Stream write error", and every file as it was
    CopyNamed, // the earlier content could not be put back: the message names the copy that holds it
    NowhereForTheCopy, // "Stream write error" with why no folder took a copy, and every file as it was
};

// How the disk's stand-in fails a save.
enum class Fault {
    FullDisk, // `room` bytes left; overwriting takes room too where `copyOnWrite`
    OverwriteRefusedOnce, // half of the first overwrite goes, its rest is refused once
    OverwriteRefusedForGood, // half of the first overwrite goes, then every overwrite is refused
    KilledHalfWay, // half of the first overwrite goes, then the process ends at once
};

struct DiskCase {
    const char *name;
    // A second name makes the save write the file in place.
    bool secondName;
    std::size_t earlierSize;
    std::size_t newSize;
    Fault fault;
    std::uint64_t room;
    bool copyOnWrite;
    Outcome outcome;
};

std::vector<DiskCase> DiskCases();

// Saves as `c` says on the disk's stand-in and checks the outcome.
void ExpectDiskCase(const DiskCase &c);

class SaveOnFaultyDisk : public ::testing::TestWithParam<DiskCase> {
protected:
    TempCurrentFolder m_folder;
};

} // namespace vardelle::test
