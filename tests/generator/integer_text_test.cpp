// The batch count as typed: decimal and hexadecimal forms, signs, spaces and
// the 32-bit limits.

#include "failure_text.h"
#include "integer_text.h"
#include "system_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vardelle {
namespace {

// Runs IntegerFromText over two tables, one pairing texts with the value expected, the other
// listing texts that must fail with a message; each entry runs as its own test.
struct Valid {
    std::u16string text;
    std::int32_t value;
};

class ValidIntegerText : public testing::TestWithParam<Valid> { };

TEST_P(ValidIntegerText, Reads)
{
    EXPECT_EQ(IntegerFromText(GetParam().text), GetParam().value);
}

// Hexadecimal digits give a 32-bit pattern read as signed, and a minus then negates it: $FFFFFFFF
// is -1, so -$FFFFFFFF is 1. Leading zeros do not count towards the width.
INSTANTIATE_TEST_SUITE_P(Forms, ValidIntegerText,
    testing::Values(Valid {u"2", 2}, Valid {u"0", 0}, Valid {u"   5", 5}, Valid {u"+7", 7}, Valid {u"-3", -3},
        Valid {u" -0", 0}, Valid {u"007", 7}, Valid {u"2147483647", 2147483647},
        Valid {u"-2147483648", INT32_MIN}, Valid {u"$A", 10}, Valid {u"$ff", 255}, Valid {u"x1F", 31},
        Valid {u"X1f", 31}, Valid {u"0x10", 16}, Valid {u"0X10", 16}, Valid {u"-$10", -16},
        Valid {u"+0x7FFFFFFF", INT32_MAX}, Valid {u"$80000000", INT32_MIN}, Valid {u"$FFFFFFFF", -1},
        Valid {u"-$FFFFFFFF", 1}, Valid {u"$000000000FFFFFFFF", -1},
        Valid {u"00000000000000000000000000012", 12}));

class InvalidIntegerText : public testing::TestWithParam<std::u16string> { };

TEST_P(InvalidIntegerText, FailsNamingTheText)
{
    // The message quotes the text untrimmed, so an empty input gives ''.
    const std::u16string expected = u"'" + GetParam() + u"' is not a valid integer value";
    EXPECT_EQ(test::FailureText([] { IntegerFromText(GetParam()); }), ToUtf8(expected));
}

// Only leading spaces pass, and one sign may stand before the prefix, not after it. 2147483648
// fails though $80000000 reads, since decimals must fit the signed range; $100000000 needs a 33rd
// bit.
INSTANTIATE_TEST_SUITE_P(Forms, InvalidIntegerText,
    testing::Values(u"", u"   ", u"5 ", u"\t5", u"+", u"-", u"- 5", u"+-5", u"--5", u"$", u"x", u"0x", u"$-5",
        u"$ 5", u"0x+5", u"5x", u"1.0", u"1e3", u"12a", u"2147483648", u"-2147483649",
        u"99999999999999999999999", u"$100000000", u"0x1FFFFFFFF", u"два",
        u"\uFF15" /* a full-width digit is no digit */));

} // namespace
} // namespace vardelle
