#include "case_name.h"
#include "text_phrase_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardelle {
namespace {

using test::PrintTo;

const std::u16string Long5000 = std::u16string(4096, u'д') + std::u16string(904, u'x');
const std::u16string First4096 = std::u16string(4096, u'д');

std::u16string Repeated(std::u16string_view piece, std::size_t times)
{
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct ListCase {
    const char *name;
    std::u16string text;
    std::vector<std::u16string> phrases;
};

class TextPhraseListTest : public ::testing::TestWithParam<ListCase> { };

TEST_P(TextPhraseListTest, CountsAndReadsLines)
{
    const TextPhraseList list(GetParam().text);
    const std::vector<std::u16string> &expected = GetParam().phrases;
    ASSERT_EQ(list.count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.phrase(i), expected[i]) << "phrase " << i;
    // Past the last phrase there is an empty one, so even an empty list
    // yields a phrase for index 0.
    EXPECT_EQ(list.phrase(expected.size()), u"");
    EXPECT_EQ(list.phrase(expected.size() + 1000), u"");
}

INSTANTIATE_TEST_SUITE_P(Lines, TextPhraseListTest,
    ::testing::Values(ListCase {"Empty", u"", {}}, ListCase {"OneLine", u"Отлично", {u"Отлично"}},
        ListCase {"EndsWithBreak", u"a\r\nb\r\n", {u"a", u"b"}},
        ListCase {"LastLineNotEmpty", u"a\r\nb", {u"a", u"b"}},
        ListCase {"EmptyMiddle", u"a\r\n\r\nb", {u"a", u"", u"b"}}, ListCase {"OnlyABreak", u"\r\n", {u""}},
        ListCase {"EmptyLastTwoLines", u"a\r\n\r\n", {u"a", u""}},
        ListCase {"SpacesKept", u" a \r\n\tb\r\n", {u" a ", u"\tb"}},
        // The editor's lines end with CR LF; a lone CR or LF is part of a line.
        ListCase {"LoneCrAndLfInsideALine", u"a\rb\nc\r\nd", {u"a\rb\nc", u"d"}},
        ListCase {"LongLineCut", Long5000 + u"\r\nb", {First4096, u"b"}},
        ListCase {"LongLastLineCut", u"a\r\n" + Long5000, {u"a", First4096}},
        ListCase {"LongLastLineWithBreakCut", Long5000 + u"\r\n", {First4096}},
        ListCase {"ExactlyMaxLengthKept", First4096 + u"\r\n", {First4096}},
        // The cut never parts the halves of a character outside the first
        // plane: such a character at the cut is left out whole.
        ListCase {"CutBeforeAPairAtTheEdge", std::u16string(4095, u'x') + u"\U0001F600y",
            {std::u16string(4095, u'x')}},
        ListCase {"CutAfterAPairBeforeTheEdge", std::u16string(4094, u'x') + u"\U0001F600y",
            {std::u16string(4094, u'x') + u"\U0001F600"}},
        ListCase {"AllPairsCutToWholeOnes", Repeated(u"\U0001F600", 2049), {Repeated(u"\U0001F600", 2048)}}),
    test::CaseName());

TEST(TextPhraseListAppendTest, AppendsToWhatIsThere)
{
    const TextPhraseList list(u"раз\r\nдва\r\n");
    std::u16string out = u"Начало: ";
    list.appendPhrase(1, out);
    EXPECT_EQ(out, u"Начало: два");
    list.appendPhrase(2, out);
    EXPECT_EQ(out, u"Начало: два");
}

TEST(TextPhraseListAppendTest, DefaultListIsEmpty)
{
    const TextPhraseList list;
    EXPECT_EQ(list.count(), 0U);
    EXPECT_EQ(list.phrase(0), u"");
}

} // namespace
} // namespace vardelle
