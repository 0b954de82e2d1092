/*
 * Gives a file problem the text Windows itself has for it, by way of a Win32 error code, and file
 * names as UTF-8.
 */
#include "file_reason.h"

#include "system_text.h"

#include <windows.h>

namespace vardelle::test {

namespace {

int CodeOf(FileProblem problem)
{
    switch (problem) {
    case FileProblem::MissingFile:
        return ERROR_FILE_NOT_FOUND;
    // Both cases share one code, so a test cannot tell them apart by their text.
    case FileProblem::MissingFolder:
    case FileProblem::FileInPlaceOfFolder:
        return ERROR_PATH_NOT_FOUND;
    case FileProblem::FolderInPlaceOfFile:
        // What opening a folder for its data gives.
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

} // namespace

std::string ReasonText(FileProblem problem)
{
    return SystemErrorText(CodeOf(problem));
}

std::string MessageName(const std::filesystem::path &path)
{
    return ToUtf8(path.u16string());
}

} // namespace vardelle::test
