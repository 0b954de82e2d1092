// The POSIX half of the system's text: the C library's locale names the
// character set (C and POSIX stand for UTF-8), and iconv decodes it.
#include "case_name.h"
#include "cp1251_locale.h"
#include "phrase_file.h"
#include "scoped_locale.h"
#include "system_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vardelle {
namespace {

using test::PrintTo;

using namespace std::string_literals;

struct CodeSetCase {
    const char *name;
    const char *locale;
    const char *codeSet;
};

class LocaleCodeSetTest : public ::testing::TestWithParam<CodeSetCase> { };

TEST_P(LocaleCodeSetTest, AsciiOrNoneStandsForUtf8)
{
    test::ScopedLocale locale(GetParam().locale);
    if (!locale.ok())
        GTEST_SKIP() << "no locale " << GetParam().locale << " here";
    EXPECT_EQ(LocaleCodeSet(), GetParam().codeSet);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleCodeSetTest,
    ::testing::Values(CodeSetCase {"C", "C", "UTF-8"}, CodeSetCase {"Posix", "POSIX", "UTF-8"},
        CodeSetCase {"CUtf8", "C.UTF-8", "UTF-8"}),
    test::CaseName());

// Without a mark the bytes are read in the locale's character set, and bytes
// that it cannot read become U+FFFD instead of failing the load.
struct MarklessCase {
    const char *name;
    std::string bytes;
    std::u16string text;
};

class MarklessUnderCLocaleTest : public ::testing::TestWithParam<MarklessCase> {
protected:
    test::ScopedLocale m_locale {"C"};
};

TEST_P(MarklessUnderCLocaleTest, ReadsUtf8AndReplacesBadBytes)
{
    EXPECT_EQ(DecodePhraseText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Markless, MarklessUnderCLocaleTest,
    ::testing::Values(MarklessCase {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\xD0\xB0"s,
                          u"Привет\r\nа"},
        MarklessCase {"InvalidByte",
            "a\xFF"
            "b"s,
            u"a\uFFFDb"},
        MarklessCase {"TruncatedAtEnd", "a\xD0"s, u"a\uFFFD"},
        MarklessCase {"TruncatedBeforeLineBreak", "a\xD0\nb"s, u"a\uFFFD\r\nb"},
        MarklessCase {"Overlong", "\xC0\x80"s, u"\uFFFD\uFFFD"},
        MarklessCase {"EncodedSurrogate", "x\xED\xA0\x80y"s, u"x\uFFFD\uFFFD\uFFFDy"},
        // FE without FF after it is no mark.
        MarklessCase {"FeWithoutFf",
            "\xFE"
            "a"s,
            u"\uFFFDa"}),
    test::CaseName());

TEST(DecodeTextTest, ReadsTheNamedCodeSet)
{
    EXPECT_EQ(DecodeText("\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xEB\xEA\xE8", "CP1251"), u"Привет, ёлки");
    EXPECT_EQ(DecodeText("\xF0\xD2\xC9\xD7\xC5\xD4", "KOI8-R"), u"Привет");
    // 0x98 is the one byte that CP1251 leaves unassigned.
    EXPECT_EQ(DecodeText("a\x98"
                         "b",
                  "CP1251"),
        u"a\uFFFDb");
}

// A Cyrillic 8-bit locale shows that a file without a mark follows the
// locale rather than assuming UTF-8.
class Cp1251LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_locale.ok())
            GTEST_SKIP() << "cannot build the ru_RU.CP1251 locale here (localedef)";
    }

    test::ScopedCp1251Locale m_locale;
};

TEST_F(Cp1251LocaleTest, MarklessTextFollowsTheLocale)
{
    EXPECT_EQ(LocaleCodeSet(), "CP1251");
    EXPECT_EQ(DecodePhraseText("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEF\xEE\xEA\xE0"), u"Привет\r\nпока");
    EXPECT_EQ(DecodePhraseText("a\x98"
                               "b"),
        u"a\uFFFDb");
    // A mark still overrides the locale.
    EXPECT_EQ(DecodePhraseText("\xEF\xBB\xBF\xD0\x9F"), u"П");
}

} // namespace
} // namespace vardelle
