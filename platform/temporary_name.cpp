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

// How much of a file's name a copy's name keeps: with ".vardelle-", 16 hex
// digits and ".bak" it stays within 255.
constexpr std::size_t CopyNameKept = 200;

// Whether a name may be cut before `unit` without splitting a character: no
// UTF-8 continuation byte, no second half of a UTF-16 pair.
[[maybe_unused]] bool StartsACharacter(char unit)
{
    return (static_cast<unsigned char>(unit) & 0xC0) != 0x80;
}

[[maybe_unused]] bool StartsACharacter(wchar_t unit)
{
    return unit < 0xDC00 || unit > 0xDFFF;
}

} // namespace

std::filesystem::path TemporaryName(std::uint64_t random)
{
    std::array<char, 32> name {};
    std::snprintf(name.data(), name.size(), ".vardelle-%016llx.tmp", static_cast<unsigned long long>(random));
    return name.data();
}

std::filesystem::path CopyName(const std::filesystem::path &file, std::uint64_t random)
{
    std::filesystem::path::string_type kept = file.filename().native();
    if (kept.size() > CopyNameKept) {
        std::size_t end = CopyNameKept;
        while (end > 0 && !StartsACharacter(kept[end]))
            --end;
        kept.resize(end);
    }
    std::filesystem::path name(kept);
    std::array<char, 40> tail {};
    std::snprintf(tail.data(), tail.size(), ".vardelle-%016llx.bak", static_cast<unsigned long long>(random));
    name += tail.data();
    return name;
}

std::filesystem::path CreateUnderTemporaryName(
    const std::filesystem::path &folder, const std::function<Creation(const std::filesystem::path &)> &create)
{
    return CreateUnderFreshName(folder, &TemporaryName, create);
}

std::filesystem::path CreateUnderFreshName(const std::filesystem::path &folder,
    const std::function<std::filesystem::path(std::uint64_t)> &nameOf,
    const std::function<Creation(const std::filesystem::path &)> &create)
{
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::filesystem::path name = folder / nameOf(g_source.load()());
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
