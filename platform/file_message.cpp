/*
 * Raises the failures of opening, creating and writing files as a Failure with text for the user.
 * An overload given a system error number turns it into text and passes that to its twin taking a
 * reason. AbsoluteWithoutDots separately makes a path absolute and folds its dot parts, asking the
 * disk about folders.
 */
#include "file_message.h"
#include "file_message_shared.h"
#include "system_file_shared.h"

#include "failure.h"
#include "system_file.h"
#include "system_text.h"

#include <string>

namespace vardelle {

void ThrowCannotOpen(const std::filesystem::path &path, std::string_view reason)
{
    throw Failure("Cannot open file \"" + FileNameInMessage(path) + "\". " + std::string(reason));
}

void ThrowCannotCreate(const std::filesystem::path &path, std::string_view reason)
{
    throw Failure("Cannot create file \"" + FileNameInMessage(path) + "\". " + std::string(reason));
}

void ThrowCannotOpen(const std::filesystem::path &path, int systemError)
{
    ThrowCannotOpen(path, SystemErrorText(systemError));
}

void ThrowCannotCreate(const std::filesystem::path &path, int systemError)
{
    ThrowCannotCreate(path, SystemErrorText(systemError));
}

void ThrowWriteError()
{
    throw Failure("Stream write error");
}

std::filesystem::path AbsoluteWithoutDots(const std::filesystem::path &path)
{
    std::error_code unknown;
    const std::filesystem::path full = std::filesystem::absolute(path, unknown);
    if (unknown || full.empty())
        return path;
    std::filesystem::path shown;
    for (const std::filesystem::path &part : full) {
        // A trailing separator gives an empty last part, so "/a/b/" becomes "/a/b".
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !shown.has_relative_path())
            continue; // the root's parent is the root
        // "/a/b/../c" becomes "/a/c" only while "/a/b" is a folder; otherwise, or when the query
        // fails, the ".." stays in the result.
        if (part == ".." && std::filesystem::is_directory(shown, unknown))
            shown = shown.parent_path();
        else
            shown /= part;
    }
    return shown;
}

} // namespace vardelle
