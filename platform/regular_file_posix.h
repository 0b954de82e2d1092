#pragma once

#include "file_message.h"
#include "file_message_shared.h"
#include "system_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vardelle {

// Why a node is no file to read or write, or nothing for a regular file. A
// folder says so as the system does; a FIFO, a device or a socket is never
// read or written, since that could wait for a writer, never end, or do
// something to the device.
inline std::optional<std::string> WhyNotRegularFile(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return SystemErrorText(EISDIR);
    if (!S_ISREG(status.st_mode))
        return std::string(NotRegularFileText);
    return std::nullopt;
}

// The form of failure a refusal takes: ThrowCannotOpen or ThrowCannotCreate.
using FileRefusal = void (*)(const std::filesystem::path &path, std::string_view reason);

// Refuses, through `refuse`, a node that WhyNotRegularFile finds no file.
inline void RequireRegularFile(
    const std::filesystem::path &path, const struct stat &status, FileRefusal refuse)
{
    if (const std::optional<std::string> why = WhyNotRegularFile(status))
        refuse(path, *why);
}

} // namespace vardelle
