#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace vardelle::test {

template<typename Row>
concept NamedRow = requires(const Row &row)
{
    std::string_view(row.name);
};

// Names each case of a parameterised test after the `name` field of its row.
struct CaseName {
    template<NamedRow Row> std::string operator()(const ::testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

// Prints a row as its name, so that test listings stay readable. A test file
// brings it in with `using test::PrintTo;` beside its rows.
template<NamedRow Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace vardelle::test
