#include "file_reason.h"

namespace vardelle::test {

std::string ReasonText(FileProblem problem)
{
    switch (problem) {
    case FileProblem::MissingFile:
    case FileProblem::MissingFolder:
        return "No such file or directory";
    case FileProblem::FolderInPlaceOfFile:
        return "Is a directory";
    case FileProblem::FileInPlaceOfFolder:
        return "Not a directory";
    }
    return {};
}

std::string MessageName(const std::filesystem::path &path)
{
    // The tests' names are UTF-8 already; the bytes go into the message as they are.
    return path.string();
}

} // namespace vardelle::test
