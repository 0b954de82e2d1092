#pragma once

#include <filesystem>
#include <string>

namespace vardelle::test {

// The ways a file is not there to be read that every system has, each of
// which the system words in its own way after "Cannot open file ...".
enum class FileProblem { MissingFile, MissingFolder, FolderInPlaceOfFile, FileInPlaceOfFolder };

// The system's text for `problem`, as a message carries it.
std::string ReasonText(FileProblem problem);

// The name of a file in a message: UTF-8, with the system's separators.
std::string MessageName(const std::filesystem::path &path);

} // namespace vardelle::test
