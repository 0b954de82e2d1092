#include "system_file.h"

#include "file_message.h"
#include "memory_advice.h"

#include <algorithm>

namespace vardelle {

namespace {

// How much more room a file that has grown since it was looked at gets at a time.
constexpr std::size_t GrowthStep = 65536;

} // namespace

std::string ReadUpToLimit(
    const std::filesystem::path &path, std::uint64_t size, std::size_t limit, const ReadSome &readSome)
{
    if (size > limit)
        ThrowCannotOpen(path, FileTooLargeText);
    // One byte more than the size, so that the end shows without growing.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(bytes.capacity());
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // The file has grown since it was looked at; one byte past the
            // limit is enough to tell.
            if (filled > limit)
                ThrowCannotOpen(path, FileTooLargeText);
            bytes.resize(filled + std::min(GrowthStep, limit - filled) + 1);
        }
        const std::size_t got = readSome(bytes.data() + filled, bytes.size() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace vardelle
