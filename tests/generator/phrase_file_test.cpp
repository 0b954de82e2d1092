/*
 * Feeds byte strings to DecodePhraseText and files on disk to ReadPhraseFile, then compares the
 * UTF-16 text or the failure message that comes back. The decoding tables cover marks, bad bytes
 * after a mark and line breaks; the disk tests write below a fresh current folder, where the
 * relative paths resolve. The fixtures pin the "C" locale, so unmarked rows do not depend on the
 * machine. The body of OpenFailureTest is here too, and it also runs for the rows that the POSIX
 * tests add.
 */
#include "phrase_file_fixture.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vardelle {
namespace {

using test::PrintTo;

using namespace std::string_literals;
using test::FailureText;
using test::FileProblem;
using test::NoMappingText;
using test::OpenFailureCase;
using test::OpenFailureTest;
using test::PhraseTextTest;
using test::ReadPhraseFileTest;
using test::ReasonText;
using test::Relative;

// Kept relative, so that they lead into whatever folder is current when a test reads them. Ru
// comes first because the other two are built from it during start-up.
const std::filesystem::path Ru = "ru";
const std::filesystem::path Ru1 = Ru / "1.txt";
const std::filesystem::path Ru3 = Ru / "3.txt";

struct MarkCase {
    const char *name;
    // A std::string made from s-literals keeps the zero bytes of the UTF-16 rows; a char pointer
    // would end at the first one.
    std::string bytes;
    std::u16string text;
};

class ByteOrderMarkTest : public PhraseTextTest, public ::testing::WithParamInterface<MarkCase> { };

TEST_P(ByteOrderMarkTest, DecodesAfterTheMark)
{
    EXPECT_EQ(DecodePhraseText(GetParam().bytes), GetParam().text);
}

// Literals are split where a letter from a to f follows a hex escape, which would otherwise take
// it as another digit. Little-endian 1F 04 is U+041F, and the big-endian row holds the same units
// with their bytes swapped. Only one mark is taken off, so a second stays as U+FEFF. In "a\0b\0c"
// the last byte has no partner and is dropped, leaving "ab".
INSTANTIATE_TEST_SUITE_P(Marks, ByteOrderMarkTest,
    ::testing::Values(
        MarkCase {"Utf8", "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"s, u"Привет"},
        MarkCase {"Utf8OutsideTheBasicPlane", "\xEF\xBB\xBF\xF0\x9F\x98\x80"s, u"\U0001F600"},
        MarkCase {"Utf8SecondMarkIsText",
            "\xEF\xBB\xBF\xEF\xBB\xBF"
            "a"s,
            u"\uFEFFa"},
        MarkCase {"Utf8MarkAlone", "\xEF\xBB\xBF"s, u""},
        MarkCase {"Utf16Le",
            "\xFF\xFE\x1F\x04\x40\x04"
            "a\0"s,
            u"Пр"
            u"a"},
        MarkCase {"Utf16Be", "\xFE\xFF\x04\x1F\x04\x40\0a"s,
            u"Пр"
            u"a"},
        MarkCase {"Utf16LeMarkAlone", "\xFF\xFE"s, u""}, MarkCase {"Utf16BeMarkAlone", "\xFE\xFF"s, u""},
        MarkCase {"Utf16LeOddByteDropped",
            "\xFF\xFE"
            "a\0b\0c"s,
            u"ab"},
        MarkCase {"Utf16BeOddByteDropped", "\xFE\xFF\0a\0b\0"s, u"ab"},
        MarkCase {"Utf16LeLoneSurrogateKept",
            "\xFF\xFE\x00\xD8"
            "a\0"s,
            u"\xD800"
            u"a"},
        // Bytes FF FE that open an 8-bit text ("яюаб" in a Cyrillic code page)
        // still count as the mark.
        MarkCase {"Utf16LeNotMeantAsMark", "\xFF\xFE\xE0\xE1"s, u"\uE1E0"},
        MarkCase {"NoMark", "plain"s, u"plain"}, MarkCase {"Empty", ""s, u""}),
    test::CaseName());

struct BadBytesCase {
    const char *name;
    std::string bytes;
};

// A mark settles the encoding, so bytes that break it fail the load; without a mark they would
// become U+FFFD.
class BadBytesAfterMarkTest : public PhraseTextTest, public ::testing::WithParamInterface<BadBytesCase> { };

TEST_P(BadBytesAfterMarkTest, FailsWithNoMapping)
{
    EXPECT_EQ(FailureText([] { DecodePhraseText(GetParam().bytes); }), NoMappingText);
}

// C0 80 and E0 80 AF spell U+0000 and U+002F in more bytes than needed, ED A0 80 spells the
// surrogate U+D800, and F4 90 80 80 spells U+110000, one past the last code point. The UTF-16 rows
// hold one byte and no whole unit, which is a failure, whereas an odd byte after whole units is
// merely dropped.
INSTANTIATE_TEST_SUITE_P(Marks, BadBytesAfterMarkTest,
    ::testing::Values(BadBytesCase {"Utf8InvalidByte",
                          "\xEF\xBB\xBF"
                          "ab\xFF"
                          "cd"s},
        BadBytesCase {"Utf8StrayContinuation", "\xEF\xBB\xBF\x80"s},
        BadBytesCase {"Utf8TruncatedAtEnd",
            "\xEF\xBB\xBF"
            "a\xD0"s},
        BadBytesCase {"Utf8TruncatedBeforeAscii",
            "\xEF\xBB\xBF\xE2\x82"
            "a"s},
        BadBytesCase {"Utf8OverlongTwoBytes", "\xEF\xBB\xBF\xC0\x80"s},
        BadBytesCase {"Utf8OverlongThreeBytes", "\xEF\xBB\xBF\xE0\x80\xAF"s},
        BadBytesCase {"Utf8EncodedSurrogate", "\xEF\xBB\xBF\xED\xA0\x80"s},
        BadBytesCase {"Utf8BeyondUnicode", "\xEF\xBB\xBF\xF4\x90\x80\x80"s},
        BadBytesCase {"Utf16LeSingleByte",
            "\xFF\xFE"
            "a"s},
        BadBytesCase {"Utf16BeSingleByte",
            "\xFE\xFF"
            "a"s}),
    test::CaseName());

// Every line break, however written and whatever the encoding, comes out
// as CR LF.
struct LineBreakCase {
    const char *name;
    std::string ascii;
    std::u16string text;
};

enum class Encoding { NoMark, Utf8Mark, Utf16LeMark, Utf16BeMark };

// Takes ASCII only, since the UTF-16 forms just put a zero byte beside each char. "a\n" becomes FE
// FF 00 61 00 0A in big-endian order and FF FE 61 00 0A 00 in little-endian order.
std::string Encode(const std::string &ascii, Encoding encoding)
{
    switch (encoding) {
    case Encoding::NoMark:
        return ascii;
    case Encoding::Utf8Mark:
        return "\xEF\xBB\xBF" + ascii;
    case Encoding::Utf16LeMark:
    case Encoding::Utf16BeMark: {
        const bool big = encoding == Encoding::Utf16BeMark;
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) {
            bytes += big ? '\0' : c;
            bytes += big ? c : '\0';
        }
        return bytes;
    }
    }
    return {};
}

void PrintTo(Encoding encoding, std::ostream *out)
{
    // Indexed by the enumerator's value, so the order must match Encoding. The names end up in
    // test names, which allow only letters, digits and underscores.
    static constexpr std::array<const char *, 4> Names {"NoMark", "Utf8Mark", "Utf16LeMark", "Utf16BeMark"};
    *out << Names[static_cast<std::size_t>(encoding)];
}

// Combine yields tuples, so both parts go into the name, as in "CrLf_Utf16LeMark", to keep it
// unique; the encoding's part comes from PrintTo above.
std::string LineBreakCaseName(const ::testing::TestParamInfo<std::tuple<LineBreakCase, Encoding>> &row)
{
    return std::string(std::get<0>(row.param).name) + "_" + ::testing::PrintToString(std::get<1>(row.param));
}

class LineBreakTest : public PhraseTextTest,
                      public ::testing::WithParamInterface<std::tuple<LineBreakCase, Encoding>> { };

TEST_P(LineBreakTest, BecomesCrLf)
{
    const auto &[lineCase, encoding] = GetParam();
    EXPECT_EQ(DecodePhraseText(Encode(lineCase.ascii, encoding)), lineCase.text);
}

// Eight texts in four encodings make 32 tests. CR LF counts as one break only in that order:
// "\n\r\r\n" is LF, CR and CR LF, hence three breaks.
INSTANTIATE_TEST_SUITE_P(LineBreaks, LineBreakTest,
    ::testing::Combine(
        ::testing::Values(LineBreakCase {"CrLf", "a\r\nb\r\n", u"a\r\nb\r\n"},
            LineBreakCase {"Lf", "a\nb\n", u"a\r\nb\r\n"}, LineBreakCase {"Cr", "a\rb\r", u"a\r\nb\r\n"},
            LineBreakCase {"Mixed", "a\nb\rc\r\nd", u"a\r\nb\r\nc\r\nd"},
            LineBreakCase {"LfCrIsTwoBreaks", "a\n\rb", u"a\r\n\r\nb"},
            LineBreakCase {"CrCrLfIsTwoBreaks", "a\r\r\nb", u"a\r\n\r\nb"},
            LineBreakCase {"EmptyLineBetween", "a\r\n\r\nb", u"a\r\n\r\nb"},
            LineBreakCase {"OnlyBreaks", "\n\r\r\n", u"\r\n\r\n\r\n"}),
        ::testing::Values(
            Encoding::NoMark, Encoding::Utf8Mark, Encoding::Utf16LeMark, Encoding::Utf16BeMark)),
    LineBreakCaseName);

TEST_F(ReadPhraseFileTest, ReadsTheWholeFileAndDecodesIt)
{
    // Large enough to show that nothing is cut off or lost on the way.
    std::string bytes = "\xEF\xBB\xBF";
    std::u16string expected;
    for (int line = 0; line < 20000; ++line) {
        // The narrow literal must be compiled as UTF-8 to agree with the mark. The 20000 lines
        // come to about 700 KB.
        bytes += "Отличный сервис " + std::to_string(line) + "\n";
        expected += u"Отличный сервис ";
        for (const char digit : std::to_string(line))
            expected += static_cast<char16_t>(digit);
        expected += u"\r\n";
    }
    m_folder.write(Ru1, bytes);
    EXPECT_EQ(ReadPhraseFile(Ru1), expected);
}

TEST_F(ReadPhraseFileTest, EmptyFileIsEmptyText)
{
    m_folder.write(Ru1, "");
    EXPECT_EQ(ReadPhraseFile(Ru1), u"");
}

TEST_F(ReadPhraseFileTest, BadUtf8AfterMarkFails)
{
    // The good first line does not save the load: one bad sequence later on fails the whole file.
    m_folder.write(Ru1,
        "\xEF\xBB\xBF"
        "ok\n\xC0\x80\n");
    EXPECT_EQ(FailureText([] { ReadPhraseFile(Ru1); }), NoMappingText);
}

// A file past the limit fails before any memory is taken for it; a file of
// the limit's size is read. The files are sparse, so they cost no disk.
struct SizeCase {
    const char *name;
    std::uintmax_t size;
    // The reason expected at the end of the message; a text with no characters means that the read
    // must succeed.
    const char *failure;
};

class PhraseFileSizeTest : public ReadPhraseFileTest, public ::testing::WithParamInterface<SizeCase> { };

TEST_P(PhraseFileSizeTest, FailsPastTheLimit)
{
    // resize_file needs an existing file, so an empty one is written first and then stretched.
    m_folder.write(Ru3, "");
    std::filesystem::resize_file(Ru3, GetParam().size);
    const std::string thrown = FailureText([] { ReadPhraseFile(Ru3); });
    if (*GetParam().failure == '\0')
        EXPECT_EQ(thrown, test::NoFailure);
    else
        EXPECT_EQ(thrown,
            "Cannot open file \"" + test::MessageName(m_folder.path() / Ru3) + "\". " + GetParam().failure);
}

// The last size is 4294967297, which would be 1 if cut to 32 bits. The shift is done in uintmax_t
// because 4 << 30 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Sizes, PhraseFileSizeTest,
    ::testing::Values(SizeCase {"AtTheLimit", PhraseFileLimit, ""},
        SizeCase {"OneByteOver", PhraseFileLimit + 1, "File too large"},
        // Past what 32 bits can count: a size that wrapped would pass.
        SizeCase {"PastFourGibibytes", (std::uintmax_t {4} << 30) + 1, "File too large"}),
    test::CaseName());

TEST_P(OpenFailureTest, NamesTheAbsolutePathAndTheReason)
{
    const OpenFailureCase &failure = GetParam();
    // Runs before the read, as it creates the obstacle that the read must report.
    failure.prepare(m_folder);
    const std::filesystem::path argument = failure.argument(m_folder);
    const std::string expected = "Cannot open file \""
        + test::MessageName(m_folder.path() / failure.expectedBelowFolder) + "\". " + failure.expectedReason;
    EXPECT_EQ(FailureText([&] { ReadPhraseFile(argument); }), expected);
}

// MissingFile writes a neighbour so that the ru folder exists and only the file is missing;
// MissingFolder leaves out both. DotsResolved asks for ./ru/../ru/3.txt with ru in place and
// expects the message to name ru/3.txt.
INSTANTIATE_TEST_SUITE_P(Failures, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase {"MissingFile", [](const auto &folder) { folder.write(Ru / "1.txt", "a"); },
            Relative(Ru3), Ru3, ReasonText(FileProblem::MissingFile)},
        OpenFailureCase {"MissingFolder", test::NothingToPrepare, Relative(Ru3), Ru3,
            ReasonText(FileProblem::MissingFolder)},
        OpenFailureCase {"FolderInPlaceOfFile",
            [](const auto &folder) { std::filesystem::create_directories(folder.path() / Ru3); },
            Relative(Ru3), Ru3, ReasonText(FileProblem::FolderInPlaceOfFile)},
        OpenFailureCase {"FileInPlaceOfFolder", [](const auto &folder) { folder.write(Ru, "a"); },
            Relative(Ru3), Ru3, ReasonText(FileProblem::FileInPlaceOfFolder)},
        OpenFailureCase {"DotsResolved",
            [](const auto &folder) { std::filesystem::create_directory(folder.path() / Ru); },
            Relative(std::filesystem::path(".") / Ru / ".." / Ru3), Ru3,
            ReasonText(FileProblem::MissingFile)},
        OpenFailureCase {"AbsolutePathKept", test::NothingToPrepare,
            [](const auto &folder) { return folder.path() / "elsewhere" / "6.txt"; },
            std::filesystem::path("elsewhere") / "6.txt", ReasonText(FileProblem::MissingFolder)}),
    test::CaseName());

} // namespace
} // namespace vardelle
