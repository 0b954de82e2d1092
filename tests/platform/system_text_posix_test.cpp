// The POSIX half of the system's text: the C library's locale names the
// character set (C and POSIX stand for UTF-8), and iconv decodes it.
#include "case_name.h"
#include "iconv_converter_posix.h"
#include "scoped_locale.h"
#include "system_text.h"

#include <gtest/gtest.h>

namespace vardelle {
namespace {

using test::PrintTo;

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

// The bytes are counted a run at a time: every length across a run's edge,
// of characters of one to four bytes.
TEST(Utf16LengthOfUtf8Test, CountsEveryLengthAcrossARun)
{
    struct Piece {
        std::string_view bytes;
        std::size_t units;
    };
    const Piece pieces[] = {{"x", 1}, {"\xD1\x8F", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2}};
    std::string bytes;
    std::size_t units = 0;
    for (std::size_t i = 0; bytes.size() < 300; ++i) {
        const Piece &piece = pieces[(i * 7 + i / 3) % std::size(pieces)];
        bytes += piece.bytes;
        units += piece.units;
        EXPECT_EQ(Utf16LengthOfUtf8(bytes), units) << bytes.size() << " bytes";
    }
}

} // namespace
} // namespace vardelle
