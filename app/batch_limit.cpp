#include "batch_limit.h"

#include "failure.h"

#include <limits>
#include <string>

namespace vardelle {

namespace {

// A line in the box costs its text twice over (the document's own copy and
// the copy taken when the box is read whole for a translation or a save) and
// the document's record of its block: about 40 bytes in the benchmark of
// 1,000,000 reviews, counted four times over to leave room.
constexpr std::uint64_t BytesPerCodeUnit = 2 * sizeof(char16_t);
constexpr std::uint64_t BytesPerLine = 160;

} // namespace

void RefuseBatchBeyondMemory(
    std::int32_t count, std::size_t longestReview, std::optional<std::uint64_t> available)
{
    if (count <= 0)
        return;
    const auto lines = static_cast<std::uint64_t>(count);
    // Each review is followed by its line break.
    const std::uint64_t codeUnits = lines * (static_cast<std::uint64_t>(longestReview) + 1);
    const bool beyondBox = codeUnits > static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const bool beyondMemory = available && codeUnits * BytesPerCodeUnit + lines * BytesPerLine > *available;
    if (beyondBox || beyondMemory)
        throw Failure("Not enough memory for " + std::to_string(count) + " reviews");
}

} // namespace vardelle
