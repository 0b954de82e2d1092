#pragma once

#include <gtest/gtest.h>

#include "temp_current_folder.h"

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

} // namespace vardelle::test
