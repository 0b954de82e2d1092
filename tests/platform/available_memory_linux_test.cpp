// The available memory on Linux: what the kernel says it could give, bounded
// by the process's address-space limit (ulimit -v) where one is set.
#include "available_memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace vardelle {
namespace {

constexpr std::uint64_t MiB = std::uint64_t {1} << 20;

TEST(AvailableMemoryLinux, IsInBytesAndNoMoreThanTheMachineHas)
{
    struct sysinfo machine { };
    ASSERT_EQ(::sysinfo(&machine), 0);
    const std::uint64_t total = (std::uint64_t {machine.totalram} + machine.totalswap) * machine.mem_unit;

    const std::optional<std::uint64_t> available = AvailableMemory();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 16 * MiB);
    EXPECT_LE(*available, total);
}

// The process's mapped address space as the kernel's status shows it.
std::uint64_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kib = 0;
        if (key == "VmSize:" && status >> kib)
            return kib * 1024;
    }
    return 0;
}

// Sets the soft address-space limit for as long as this object lives.
class ScopedAddressSpaceLimit {
public:
    explicit ScopedAddressSpaceLimit(rlim_t limit)
    {
        m_ok = ::getrlimit(RLIMIT_AS, &m_before) == 0
            && (m_before.rlim_max == RLIM_INFINITY || limit <= m_before.rlim_max);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        m_ok = m_ok && ::setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~ScopedAddressSpaceLimit()
    {
        if (m_ok)
            ::setrlimit(RLIMIT_AS, &m_before);
    }
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit &) = delete;
    ScopedAddressSpaceLimit &operator=(const ScopedAddressSpaceLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_before {};
    bool m_ok = false;
};

TEST(AvailableMemoryLinux, AnAddressSpaceLimitBoundsIt)
{
    constexpr std::uint64_t headroom = 256 * MiB;
    const std::uint64_t mapped = MappedBytes();
    ASSERT_GT(mapped, 0U);
    std::optional<std::uint64_t> available;
    {
        const ScopedAddressSpaceLimit limit(mapped + headroom);
        if (!limit.ok())
            GTEST_SKIP() << "cannot set an address-space limit here";
        available = AvailableMemory();
    }
    ASSERT_TRUE(available.has_value());
    // What was mapped meanwhile is small beside the headroom.
    EXPECT_LE(*available, headroom);
    EXPECT_GT(*available, headroom - 16 * MiB);
}

} // namespace
} // namespace vardelle
