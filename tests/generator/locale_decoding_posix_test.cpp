// Phrase files without a mark on POSIX: read in the C library's locale's
// character set.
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
