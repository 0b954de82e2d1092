/*
 * Passes raw name bytes and a character set to ReadableFileName and compares the text it returns
 * with the expected UTF-8. The rows cover whole characters, bytes foreign to the set and sequences
 * cut short.
 */
#include "case_name.h"
#include "readable_file_name_posix.h"

#include <gtest/gtest.h>

#include <string>

namespace vardelle {
namespace {

using test::PrintTo;

// A file name's bytes in a message: what the character set can read is
// decoded, every other byte is escaped, never replaced.
struct FileNameCase {
    const char *name;
    const char *codeSet;
    std::string bytes;
    std::string shown;
};

class ReadableFileNameTest : public ::testing::TestWithParam<FileNameCase> { };

TEST_P(ReadableFileNameTest, DecodesOrEscapesEachByte)
{
    EXPECT_EQ(ReadableFileName(GetParam().bytes, GetParam().codeSet), GetParam().shown);
}

// In Utf8CutBeforeAnother, E2 82 opens a three-byte character that D1 cannot continue, so those
// two bytes are escaped and decoding resumes at D1 8D, which is э. The last row holds a genuine
// U+FFFD, which must not be taken for a decoding error.
INSTANTIATE_TEST_SUITE_P(Names, ReadableFileNameTest,
    ::testing::Values(FileNameCase {"Utf8", "UTF-8", "/home/\xD1\x8D\xD1\x82\xD0\xBE", "/home/это"},
        FileNameCase {"Cp1251BytesAsUtf8", "UTF-8", "/home/\xFD\xF2\xEE/ru", "/home/\\xFD\\xF2\\xEE/ru"},
        FileNameCase {"Cp1251BytesAsCp1251", "CP1251", "/home/\xFD\xF2\xEE/ru", "/home/это/ru"},
        FileNameCase {"ByteCp1251LeavesUnassigned", "CP1251",
            "a\x98"
            "b",
            "a\\x98b"},
        FileNameCase {"Utf8CutAtTheEnd", "UTF-8", "a\xD1", "a\\xD1"},
        FileNameCase {"Utf8CutBeforeAnother", "UTF-8", "\xE2\x82\xD1\x8D", "\\xE2\\x82э"},
        FileNameCase {"ReplacementCharacterItselfKept", "UTF-8", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}),
    test::CaseName());

} // namespace
} // namespace vardelle
