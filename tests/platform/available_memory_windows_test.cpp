// The available memory on Windows: what the system says this process can
// still commit and address, in bytes, asked before a large batch.
#include "available_memory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>

namespace vardelle {
namespace {

TEST(AvailableMemoryWindows, IsWhatIsLeftInBytes)
{
    const std::optional<std::uint64_t> available = AvailableMemory();
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));

    // The system answers; without an answer no batch would be bounded.
    ASSERT_TRUE(available.has_value());
    // Bytes: any machine that runs the tests has more than 16 MiB left.
    EXPECT_GT(*available, std::uint64_t {16} << 20);
    // What is left to commit, never this process's whole address space,
    // which on 64-bit Windows is far larger than memory and page file.
    EXPECT_LE(*available, status.ullTotalPageFile);
}

} // namespace
} // namespace vardelle
