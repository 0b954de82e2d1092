#include "available_memory.h"

#include <windows.h>

#include <algorithm>

namespace vardelle {

std::optional<std::uint64_t> AvailableMemory()
{
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    // What can still be committed, and no more than this process can address.
    return std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
}

} // namespace vardelle
