#include "kind_clause.h"

#include <array>

namespace vardelle {

namespace {
// In the order of the kind selector's items: services, product, application,
// game, casino, slots, organisation.
constexpr std::array<std::u16string_view, KindCount> Clauses {
    u" эту услугу",
    u" этот товар",
    u" это приложение",
    u" эту игру",
    u" это казино",
    u" эти слоты",
    u" эту организацию",
};
} // namespace

std::optional<std::u16string_view> KindClause(int kindIndex)
{
    if (kindIndex < 0 || kindIndex >= KindCount)
        return std::nullopt;
    return Clauses[static_cast<std::size_t>(kindIndex)];
}

} // namespace vardelle
