#pragma once

#include <optional>
#include <string_view>

namespace vardelle {

inline constexpr int KindCount = 7;

// The phrase naming what is reviewed, with its leading space (" эту услугу"),
// or nothing for an index outside 0..6.
std::optional<std::u16string_view> KindClause(int kindIndex);

} // namespace vardelle
