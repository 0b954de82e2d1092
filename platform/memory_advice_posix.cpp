#include "memory_advice.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace vardelle {

void AdviseHugePages(void *data, std::size_t bytes)
{
    // Only whole huge pages inside the buffer can be given.
    constexpr std::uintptr_t hugePage = std::uintptr_t {2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(hugePage - 1);
    if (last > first)
        ::madvise(static_cast<char *>(data) + (first - start), last - first, MADV_HUGEPAGE);
}

void PrepareForWriting(void *data, std::size_t bytes)
{
    // Whole pages inside the buffer only: the page where it starts is shared
    // with whatever lies before it.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + bytes) & ~(page - 1);
    // MADV_POPULATE_WRITE came with Linux 5.14; an older kernel refuses it.
    if (last > first)
        ::madvise(static_cast<char *>(data) + (first - start), last - first, MADV_POPULATE_WRITE);
}

} // namespace vardelle
