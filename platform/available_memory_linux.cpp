#include "available_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace vardelle {

namespace {

constexpr std::uint64_t KiB = 1024;

// MemAvailable counts the caches the kernel would give back, unlike free memory.
std::optional<std::uint64_t> SystemAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * KiB;
    }
    return std::nullopt;
}

// What is left of an address-space limit (ulimit -v) after what is mapped now.
std::optional<std::uint64_t> AddressSpaceLeft()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return std::nullopt;
    const std::uint64_t mapped = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return mapped < limit.rlim_cur ? limit.rlim_cur - mapped : 0;
}

} // namespace

std::optional<std::uint64_t> AvailableMemory()
{
    const auto system = SystemAvailable();
    const auto addressSpace = AddressSpaceLeft();
    if (system && addressSpace)
        return std::min(*system, *addressSpace);
    return system ? system : addressSpace;
}

} // namespace vardelle
