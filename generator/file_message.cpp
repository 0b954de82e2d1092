/*
 * Reports file failures by throwing Failure, with the path made absolute so that a relative name
 * still shows which file was meant.
 */
#include "file_message.h"

#include "failure.h"
#include "system_file.h"

#include <string>

namespace vardelle {

void ThrowCannotOpen(const std::filesystem::path &path, std::string_view reason)
{
    throw Failure("Cannot open file \"" + AbsoluteDisplayPath(path) + "\". " + std::string(reason));
}

void ThrowCannotCreate(const std::filesystem::path &path, std::string_view reason)
{
    throw Failure("Cannot create file \"" + AbsoluteDisplayPath(path) + "\". " + std::string(reason));
}

void ThrowWriteError()
{
    throw Failure("Stream write error");
}

std::filesystem::path ShownPath(const std::filesystem::path &path)
{
    // On an error absolute gives an empty path, so the path as given is returned instead of
    // throwing.
    std::error_code unknownFolder;
    std::filesystem::path full = std::filesystem::absolute(path, unknownFolder).lexically_normal();
    return full.empty() ? path : full;
}

} // namespace vardelle
