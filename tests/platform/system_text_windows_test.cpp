// The Windows half of the system's text: the ANSI code page, the system's
// own conversions and its message texts. Run under Wine by
// scripts/test-windows-core.sh, once under code page 1251 and once under 1252.
#include "case_name.h"
#include "expected_code_set.h"
#include "failure_text.h"
#include "system_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace vardelle {
namespace {

using test::PrintTo;

TEST(SystemTextWindows, LocaleCodeSetIsTheAnsiCodePageTheRunWasStartedUnder)
{
    const std::string expected = test::ExpectedCodeSet();
    // Without an expected name there is nothing to compare with, so the test is skipped instead of
    // failing.
    if (expected.empty())
        GTEST_SKIP() << "VARDELLE_EXPECTED_CODE_SET is not set";
    EXPECT_EQ(LocaleCodeSet(), expected);
}

struct DecodeRow {
    const char *name;
    const char *codeSet;
    // A view of a string literal, which outlives the suite. It is built from a pointer, so a row's
    // bytes end at the first zero.
    std::string_view bytes;
    std::u16string_view text;
};

class SystemTextWindowsDecode : public ::testing::TestWithParam<DecodeRow> { };

// What Windows makes of each byte, including the ones its tables map to C1
// controls where iconv has no character.
TEST_P(SystemTextWindowsDecode, DecodesAsTheSystemDoes)
{
    EXPECT_EQ(DecodeText(GetParam().bytes, GetParam().codeSet), GetParam().text);
}

// The Cp1252Latin bytes E4 80 98 would also be one valid UTF-8 character; expecting three letters
// shows that the named code page decides.
INSTANTIATE_TEST_SUITE_P(CodePages, SystemTextWindowsDecode,
    ::testing::Values(DecodeRow {"Cp1251Cyrillic", "CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
        DecodeRow {"Cp1251Byte98IsAControl", "CP1251", "a\x98z", u"a\u0098z"},
        DecodeRow {"Cp1252Latin", "CP1252", "\xE4\x80\x98", u"ä€˜"},
        DecodeRow {"Cp1252UnassignedBytesAreControls", "CP1252", "\x81\x8D\x8F\x90\x9D",
            u"\u0081\u008D\u008F\u0090\u009D"},
        DecodeRow {"Utf8InvalidByteIsReplaced", "UTF-8", "a\xFFz", u"a\uFFFDz"},
        DecodeRow {"WindowsSpelling", "windows-1251", "\xDF", u"Я"}, DecodeRow {"Empty", "CP1251", "", u""}),
    test::CaseName {});

TEST(SystemTextWindows, AnUnknownCodeSetIsAFailureThatNamesIt)
{
    EXPECT_EQ(test::FailureText([] { DecodeText("a", "NO-SUCH-SET"); }),
        "No conversion from NO-SUCH-SET to UTF-16");
}

TEST(SystemTextWindows, StrictUtf8RefusesWhatIsNotUtf8)
{
    // Shared by the calls below; after a refusal only the returned flag is checked, not what this
    // holds.
    std::u16string text;
    EXPECT_TRUE(DecodeUtf8Strictly("\xD0\x9F\xF0\x9F\x98\x80", text));
    EXPECT_EQ(text, u"П\U0001F600");
    // In turn: a byte UTF-8 never uses, an overlong slash, the surrogate U+D800, U+110000 (past
    // the last code point U+10FFFF), and a two-byte character cut after its first byte.
    for (const std::string_view bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xD0"})
        EXPECT_FALSE(DecodeUtf8Strictly(bad, text)) << testing::PrintToString(bad);
}

struct EncodeRow {
    const char *name;
    const char *codeSet;
    std::u16string_view text;
    std::string_view bytes;
};

class SystemTextWindowsEncode : public ::testing::TestWithParam<EncodeRow> { };

// The export's conversion with no flags: the system's best-fit letter where
// it knows one, else its default character.
TEST_P(SystemTextWindowsEncode, EncodesAsTheSystemDoes)
{
    EXPECT_EQ(EncodeText(GetParam().text, GetParam().codeSet), GetParam().bytes);
}

// Code page 1252 has ä, so it stays E4, while ā falls back to a plain a. That row's literal is
// split because the hex escape would otherwise take the following a as another digit.
INSTANTIATE_TEST_SUITE_P(CodePages, SystemTextWindowsEncode,
    ::testing::Values(EncodeRow {"Cp1251Cyrillic", "CP1251", u"Привет €", "\xCF\xF0\xE8\xE2\xE5\xF2 \x88"},
        EncodeRow {"Cp1251BestFitLatin", "CP1251", u"äāÅ", "aaA"},
        EncodeRow {"Cp1251DefaultCharacter", "CP1251", u"中ß", "??"},
        EncodeRow {"Cp1251LoneSurrogate", "CP1251", u"\xD800x", "?x"},
        EncodeRow {"Cp1252Latin", "CP1252", u"äā",
            "\xE4"
            "a"},
        EncodeRow {"Cp1252HasNoCyrillic", "CP1252", u"Пр", "??"},
        EncodeRow {"Utf8AllOfThem", "UTF-8", u"中П", "\xE4\xB8\xAD\xD0\x9F"}),
    test::CaseName {});

TEST(SystemTextWindows, Utf8ConversionReplacesWhatCannotBeConverted)
{
    EXPECT_EQ(ToUtf8(u"П\xDC00"), "\xD0\x9F\xEF\xBF\xBD");
}

// The system's own text, as FormatMessageW gives it in the user's language.
std::string FormattedMessage(DWORD code)
{
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone,
    // as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // The text is copied before the buffer is freed; the cast works because wchar_t is 16 bits
    // wide on Windows.
    const std::u16string text(reinterpret_cast<const char16_t *>(buffer), length);
    LocalFree(buffer);
    return ToUtf8(text);
}

TEST(SystemTextWindows, ErrorTextIsTheSystemsOwnWithoutItsClosingStop)
{
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED}) {
        const std::string full = FormattedMessage(code);
        const std::string text = SystemErrorText(static_cast<int>(code));
        // Stops here on empty text: every string starts with an empty one, and back() needs a
        // character.
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(full.starts_with(text)) << full;
        EXPECT_NE(text.back(), '.');
        // Rules out a trailing space, carriage return or line feed. The cast keeps UTF-8 bytes
        // from 0x80 up, as translated messages may end with, from comparing as negative.
        EXPECT_GT(static_cast<unsigned char>(text.back()), ' ');
    }
}

TEST(SystemTextWindows, ACodeTheSystemHasNoTextForIsToldByNumber)
{
    EXPECT_EQ(SystemErrorText(123456), "System error 123456");
}

} // namespace
} // namespace vardelle
