#include "temporary_name.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <random>

namespace vardelle {

namespace {

std::uint64_t SystemRandom()
{
    // The kernel's random bytes on Linux, the system's on Windows.
    thread_local std::random_device device;
    return (std::uint64_t {device()} << 32) | device();
}

std::atomic<RandomSource> g_source {&SystemRandom};

} // namespace

std::filesystem::path TemporaryName(std::uint64_t random)
{
    std::array<char, 32> name {};
    std::snprintf(name.data(), name.size(), ".vardelle-%016llx.tmp", static_cast<unsigned long long>(random));
    return name.data();
}

std::filesystem::path CreateUnderTemporaryName(
    const std::filesystem::path &folder, const std::function<Creation(const std::filesystem::path &)> &create)
{
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::filesystem::path name = folder / TemporaryName(g_source.load()());
        switch (create(name)) {
        case Creation::Made:
            return name;
        case Creation::NameTaken:
            continue;
        case Creation::Failed:
            return {};
        }
    }
    return {};
}

void UseTemporaryNameSource(RandomSource source)
{
    g_source.store(source != nullptr ? source : &SystemRandom);
}

} // namespace vardelle
