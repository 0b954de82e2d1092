// The system's text on every system: UTF-8 however it is named, and the
// conversions between UTF-16 and UTF-8 that messages and names use.
#include "case_name.h"
#include "system_text.h"
#include "system_text_shared.h"

#include <gtest/gtest.h>

namespace vardelle {
namespace {

using test::PrintTo;

struct CodeSetNameCase {
    const char *name;
    const char *codeSet;
    bool utf8;
};

class Utf8CodeSetTest : public ::testing::TestWithParam<CodeSetNameCase> { };

TEST_P(Utf8CodeSetTest, RecognisesEverySpelling)
{
    EXPECT_EQ(IsUtf8CodeSet(GetParam().codeSet), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Names, Utf8CodeSetTest,
    ::testing::Values(CodeSetNameCase {"Dashed", "UTF-8", true},
        CodeSetNameCase {"LowerUndashed", "utf8", true}, CodeSetNameCase {"WindowsCodePage", "CP65001", true},
        CodeSetNameCase {"Cyrillic", "CP1251", false}, CodeSetNameCase {"Utf16", "UTF-16", false},
        CodeSetNameCase {"Empty", "", false}),
    test::CaseName());

TEST(Utf8ConversionTest, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ToUtf8(u"Пр"), "\xD0\x9F\xD1\x80");
    EXPECT_EQ(ToUtf8(u"a\xD800"
                     u"b\xDC00"),
        "a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

// A message's reason ends where its text ends.
TEST(SystemMessageTest, TrailingStopsAndControlsGo)
{
    EXPECT_EQ(WithoutTrailingStops("Access is denied.\r\n"), "Access is denied");
    EXPECT_EQ(WithoutTrailingStops("No such file... \t"), "No such file");
    EXPECT_EQ(WithoutTrailingStops("Why?"), "Why?");
    EXPECT_EQ(WithoutTrailingStops(""), "");
}

} // namespace
} // namespace vardelle
