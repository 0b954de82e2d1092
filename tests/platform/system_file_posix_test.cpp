// The POSIX half of the file seam: typed names in the locale's character set,
// and files whose size says less than they hold.
#include "case_name.h"
#include "cp1251_locale.h"
#include "failure_text.h"
#include "scoped_locale.h"
#include "system_file.h"

#include <gtest/gtest.h>

#include <string>

namespace vardelle {
namespace {

using test::FailureText;
using test::PrintTo;

struct TypedNameCase {
    const char *name;
    std::u16string typed;
    std::string bytes;
};

class TypedNameUnderCp1251 : public ::testing::TestWithParam<TypedNameCase> {
protected:
    void SetUp() override
    {
        if (!m_locale.ok())
            GTEST_SKIP() << "cannot build the ru_RU.CP1251 locale here (localedef)";
    }

    test::ScopedCp1251Locale m_locale;
};

TEST_P(TypedNameUnderCp1251, IsSpelledInTheLocaleCharacterSet)
{
    EXPECT_EQ(PathFromText(GetParam().typed).native(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameUnderCp1251,
    ::testing::Values(
        TypedNameCase {"Cyrillic", u"папка/отзывы.csv", "\xEF\xE0\xEF\xEA\xE0/\xEE\xF2\xE7\xFB\xE2\xFB.csv"},
        TypedNameCase {"Ascii", u"out.csv", "out.csv"},
        // No CP1251 name spells it; the name keeps its UTF-8 bytes rather
        // than a lookalike that may name another file.
        TypedNameCase {"NotInTheCodePage", u"中.csv", "\xE4\xB8\xAD.csv"}),
    test::CaseName());

TEST(TypedNameUnderUtf8, IsUtf8)
{
    const test::ScopedLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(PathFromText(u"папка").native(), "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");
}

// A file of the /proc kind says it is empty and then gives text: the size
// looked at before reading bounds nothing, the reading itself must.
TEST(ReadRegularFilePosix, StopsAtTheLimitWhateverTheSizeSaid)
{
    EXPECT_EQ(FailureText([] { ReadRegularFile("/proc/self/status", 64); }),
        "Cannot open file \"/proc/self/status\". File too large");
    EXPECT_NE(ReadRegularFile("/proc/self/status", 1 << 20).find("Name:"), std::string::npos);
}

} // namespace
} // namespace vardelle
