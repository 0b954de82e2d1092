// Phrase files on Windows: without a mark, the ANSI code page of the run.
#include "expected_code_set.h"
#include "phrase_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vardelle {
namespace {

// A phrase file without a mark is read in the ANSI code page of the run.
TEST(PhraseFileWindows, MarklessPhraseTextIsReadInTheAnsiCodePage)
{
    const std::map<std::string, std::u16string> expected {
        {"CP1251", u"Яя\u0098\r\n€"},
        {"CP1252", u"ßÿ˜\r\nˆ"},
    };
    const auto row = expected.find(test::ExpectedCodeSet());
    if (row == expected.end())
        GTEST_SKIP() << "VARDELLE_EXPECTED_CODE_SET is neither CP1251 nor CP1252";
    EXPECT_EQ(DecodePhraseText("\xDF\xFF\x98\n\x88"), row->second);
}

} // namespace
} // namespace vardelle
