#include "memory_advice.h"

#include <cstdint>

#include <sys/mman.h>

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

} // namespace vardelle
