/*
 * Checks conversions whose character set is named in the call or fixed as UTF-8, in both
 * directions for UTF-8, including what becomes of input that has no mapping.
 */
#include "system_text.h"

#include <gtest/gtest.h>

namespace vardelle {
namespace {

TEST(DecodeTextTest, ReadsTheNamedCodeSet)
{
    EXPECT_EQ(DecodeText("\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xEB\xEA\xE8", "CP1251"), u"Привет, ёлки");
    EXPECT_EQ(DecodeText("\xD0\x9F\xD1\x80", "UTF-8"), u"Пр");
}

TEST(Utf8ConversionTest, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ToUtf8(u"Пр"), "\xD0\x9F\xD1\x80");
    EXPECT_EQ(ToUtf8(u"a\xD800"
                     u"b\xDC00"),
        "a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD");
    // A proper surrogate pair is one character of four bytes, not two replacements.
    EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8("\xD0\x9F\xFF"), u"П\uFFFD");
}

} // namespace
} // namespace vardelle
