#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vardelle {

// Refuses a batch that the review box cannot take, before anything is
// cleared: one whose longest possible text passes what a box can address (its
// positions are ints), or whose estimated cost passes `available` bytes (when
// known). `longestReview` is the longest review in UTF-16 code units.
// Throws Failure("Not enough memory for <count> reviews").
void RefuseBatchBeyondMemory(
    std::int32_t count, std::size_t longestReview, std::optional<std::uint64_t> available);

} // namespace vardelle
