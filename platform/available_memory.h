#pragma once

#include <cstdint>
#include <optional>

namespace vardelle {

// How many more bytes this process may take: what the system reports as
// available, or less where the process's own address space is limited.
// Nothing where the system does not say.
std::optional<std::uint64_t> AvailableMemory();

} // namespace vardelle
