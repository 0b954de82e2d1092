#include "case_name.h"
#include "kind_clause.h"
#include "review_composer.h"
#include "scripted_random.h"
#include "text_phrase_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vardelle {
namespace {

using test::PrintTo;

// List k holds the phrases "L<k>p0", "L<k>p1" …, so a review shows which
// phrase of which list went where. The sizes differ, and none is 3, so each
// draw's bound tells which list it was for.
constexpr std::array<std::size_t, 6> ListSizes {5, 6, 7, 8, 9, 11};

std::u16string Ascii(const std::string &text)
{
    return {text.begin(), text.end()};
}

std::u16string ListText(int list, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) {
        // Appended piece by piece: "L" + std::string sends GCC 12 at -O3 into
        // a false -Wrestrict inside the string's insert.
        text += u'L';
        text += Ascii(std::to_string(list));
        text += u'p';
        text += Ascii(std::to_string(i));
        text += u"\r\n";
    }
    return text;
}

// Six lists and the array of pointers the composer takes.
class SixLists {
public:
    explicit SixLists(const std::array<std::u16string, 6> &texts)
    {
        for (std::size_t i = 0; i < 6; ++i) {
            m_lists[i] = TextPhraseList(texts[i]);
            m_pointers[i] = &m_lists[i];
        }
    }
    SixLists(const SixLists &) = delete; // the pointers point into this object
    SixLists &operator=(const SixLists &) = delete;

    static SixLists numbered(const std::array<std::size_t, 6> &sizes = ListSizes)
    {
        std::array<std::u16string, 6> texts;
        for (std::size_t i = 0; i < 6; ++i)
            texts[i] = ListText(static_cast<int>(i) + 1, sizes[i]);
        return SixLists(texts);
    }
    const PhraseLists &lists() const { return m_pointers; }

private:
    std::array<TextPhraseList, 6> m_lists;
    PhraseLists m_pointers {};
};

ReviewOptions Options(int kind, bool randomColumns, bool nameSwitch = false, std::u16string nameText = u"Имя")
{
    return {kind, randomColumns, nameSwitch, std::move(nameText)};
}

using Calls = std::vector<std::string>;

// The draws of a review, by the bounds asked for.
const Calls Opening {"reseed", "below 5", "below 3", "below 3", "reseed"};
Calls Then(Calls calls, const Calls &more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}
const Calls WithKind = Then(Opening, {"below 6", "reseed", "below 7"});
const Calls WithoutKind = Then(Opening, {"reseed", "below 7"});

struct ComposeCase {
    const char *name;
    ReviewOptions options;
    std::vector<std::uint32_t> answers;
    Calls calls;
    std::u16string review;
};

class ComposeReviewTest : public ::testing::TestWithParam<ComposeCase> {
protected:
    SixLists m_lists = SixLists::numbered();
};

TEST_P(ComposeReviewTest, DrawsInOrderAndJoinsTheParts)
{
    const ComposeCase &review = GetParam();
    test::ScriptedRandom random(review.answers);
    EXPECT_EQ(ComposeReview(m_lists.lists(), review.options, random), review.review);
    EXPECT_EQ(random.calls(), review.calls);
    EXPECT_TRUE(random.allAnswersUsed());
}

// Answers, in order: list 1, tail (t = answer + 4), name chance, then list 2
// when a kind is selected, then lists 3 to 6 as far as the tail reaches.
INSTANTIATE_TEST_SUITE_P(Reviews, ComposeReviewTest,
    ::testing::Values(ComposeCase {"ColumnsOnTailFour", Options(0, true), {1, 0, 0, 2, 3, 4},
                          Then(WithKind, {"below 8"}), u"L1p1 L2p2 эту услугу. L3p3 L4p4 "},
        ComposeCase {"ColumnsOnTailFive", Options(1, true), {4, 1, 2, 5, 6, 7, 8},
            Then(WithKind, {"below 8", "below 9"}), u"L1p4 L2p5 этот товар. L3p6 L4p7 L5p8 "},
        ComposeCase {"ColumnsOnTailSix", Options(2, true), {0, 2, 1, 0, 0, 0, 0, 10},
            Then(WithKind, {"below 8", "below 9", "below 11"}),
            u"L1p0 L2p0 это приложение. L3p0 L4p0 L5p0 L6p10"},
        ComposeCase {"ColumnsOffIgnoresTheTailDraw", Options(3, false), {2, 0, 1, 1, 1, 1, 1, 1},
            Then(WithKind, {"below 8", "below 9", "below 11"}), u"L1p2 L2p1 эту игру. L3p1 L4p1 L5p1 L6p1"},
        ComposeCase {"NoKindDrawsNoLeadInAndNoName", Options(-1, false, true), {3, 1, 2, 4, 5, 6, 7},
            Then(WithoutKind, {"below 8", "below 9", "below 11"}), u"L1p3 . L3p4 L4p5 L5p6 L6p7"},
        ComposeCase {"KindPastTheLastIsNoKind", Options(7, true, true), {3, 0, 2, 4, 5},
            Then(WithoutKind, {"below 8"}), u"L1p3 . L3p4 L4p5 "},
        ComposeCase {"NameOnChanceTwoKeepsItsSpaces", Options(4, true, true, u"  разработка ПО "),
            {0, 0, 2, 1, 2, 3}, Then(WithKind, {"below 8"}),
            u"L1p0 L2p1 это казино   разработка ПО . L3p2 L4p3 "},
        ComposeCase {"NameOnChanceOne", Options(4, true, true), {0, 0, 1, 1, 2, 3},
            Then(WithKind, {"below 8"}), u"L1p0 L2p1 это казино. L3p2 L4p3 "},
        ComposeCase {"NameOnChanceZero", Options(5, false, true), {0, 2, 0, 1, 2, 3, 4, 5},
            Then(WithKind, {"below 8", "below 9", "below 11"}), u"L1p0 L2p1 эти слоты. L3p2 L4p3 L5p4 L6p5"},
        ComposeCase {"NameOffChanceTwo", Options(6, false, false), {0, 1, 2, 1, 2, 3, 4, 5},
            Then(WithKind, {"below 8", "below 9", "below 11"}),
            u"L1p0 L2p1 эту организацию. L3p2 L4p3 L5p4 L6p5"},
        ComposeCase {"EmptyNameStillAddsItsSpace", Options(0, true, true, u""), {0, 0, 2, 1, 2, 3},
            Then(WithKind, {"below 8"}), u"L1p0 L2p1 эту услугу . L3p2 L4p3 "}),
    test::CaseName());

struct KindCase {
    const char *name;
    int index;
    std::u16string clause;
};

class KindClauseTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(KindClauseTest, FollowsTheLeadInPhrase)
{
    const SixLists lists({u"A", u"B", u"C", u"D", u"E", u"F"});
    test::ScriptedRandom random({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(KindClause(GetParam().index), GetParam().clause);
    EXPECT_EQ(ComposeReview(lists.lists(), Options(GetParam().index, false), random),
        u"A B" + GetParam().clause + u". C D E F");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindClauseTest,
    ::testing::Values(KindCase {"Services", 0, u" эту услугу"}, KindCase {"Product", 1, u" этот товар"},
        KindCase {"Application", 2, u" это приложение"}, KindCase {"Game", 3, u" эту игру"},
        KindCase {"Casino", 4, u" это казино"}, KindCase {"Slots", 5, u" эти слоты"},
        KindCase {"Organisation", 6, u" эту организацию"}),
    test::CaseName());

TEST(KindClauseRangeTest, NoClauseOutsideTheKinds)
{
    EXPECT_FALSE(KindClause(-1).has_value());
    EXPECT_FALSE(KindClause(7).has_value());
}

TEST(ComposeEmptyListsTest, KeepsEverySeparator)
{
    const SixLists empty({});
    const std::u16string expected = u"  эту услугу.    ";

    test::ScriptedRandom scripted({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ComposeReview(empty.lists(), Options(0, false), scripted), expected);
    EXPECT_EQ(scripted.calls(),
        (Calls {"reseed", "below 0", "below 3", "below 3", "reseed", "below 0", "reseed", "below 0",
            "below 0", "below 0", "below 0"}));

    // The real generator answers 0 for a bound of 0 and so gives the same.
    ClockSeededRandom real;
    EXPECT_EQ(ComposeReview(empty.lists(), Options(0, false), real), expected);
}

// The bound that a batch is measured by: no review is longer, and the one
// with every list, the longest kind phrase and the name drawn is exactly as
// long. List 2's phrase is longer than a phrase may be, so it counts cut.
TEST(LongestReviewLengthTest, BoundsEveryReviewAndIsReached)
{
    const std::array<std::size_t, 6> lengths {3, PhraseList::MaxPhraseLength + 900, 7, 1, 0, 12};
    std::array<std::u16string, 6> texts;
    for (std::size_t i = 0; i < 6; ++i)
        texts[i] = std::u16string(lengths[i], u'ж') + u"\r\n";
    const SixLists lists(texts);

    std::size_t longestComposed = 0;
    for (const bool nameSwitch : {false, true}) {
        for (int kind = -1; kind < KindCount; ++kind) {
            const ReviewOptions options = Options(kind, false, nameSwitch, u" Имя ");
            // Every phrase 0, the tail and the name both drawn.
            test::ScriptedRandom random({0, 2, 2, 0, 0, 0, 0, 0});
            const std::size_t composed = ComposeReview(lists.lists(), options, random).size();
            const std::size_t bound = LongestReviewLength(lengths, Options(0, true, nameSwitch, u" Имя "));
            EXPECT_LE(composed, bound) << "kind " << kind << " name " << nameSwitch;
            longestComposed = std::max(longestComposed, composed);
        }
    }
    EXPECT_EQ(longestComposed, LongestReviewLength(lengths, Options(0, true, true, u" Имя ")));
}

// A clock whose reading goes up by one at every read, from a fixed start, so
// that the real generator gives the same reviews on every run.
SeedClock CountingClock(std::uint32_t start)
{
    auto next = std::make_shared<std::uint32_t>(start);
    return {[next]() -> std::optional<std::uint32_t> { return (*next)++; },
        []() -> std::uint32_t {
            ADD_FAILURE() << "the tick count is read although the counter works";
            return 0;
        }};
}

bool Contains(const std::u16string &text, const std::u16string &part)
{
    return text.find(part) != std::u16string::npos;
}

TEST(ComposeReviewStatisticsTest, TailLengthAndNameComeOneInThree)
{
    const SixLists lists = SixLists::numbered({50, 50, 50, 50, 50, 50});
    ClockSeededRandom random(CountingClock(0x5EED0000U));
    const ReviewOptions options = Options(0, true, true, u"ИМЯ");

    constexpr int reviews = 30000;
    std::array<int, 3> tails {};
    int named = 0;
    std::array<bool, 50> openingSeen {};
    for (int i = 0; i < reviews; ++i) {
        const std::u16string review = ComposeReview(lists.lists(), options, random);
        const bool four = Contains(review, u"L4p");
        const bool five = Contains(review, u"L5p");
        const bool six = Contains(review, u"L6p");
        // A later closing phrase never comes without the earlier ones.
        ASSERT_TRUE(four && (five || !six)) << "review " << i;
        ++tails[six ? 2 : five ? 1 : 0];
        named += Contains(review, u"эту услугу ИМЯ. ") ? 1 : 0;
        const std::size_t opening
            = std::stoul(std::string(review.begin() + 3, review.begin() + review.find(u' ')));
        openingSeen.at(opening) = true;
    }
    for (int t = 0; t < 3; ++t) {
        const double share = tails[t] / double(reviews);
        EXPECT_GT(share, 0.31) << "tail length " << t + 4;
        EXPECT_LT(share, 0.357) << "tail length " << t + 4;
    }
    EXPECT_GT(named / double(reviews), 0.31);
    EXPECT_LT(named / double(reviews), 0.357);
    for (std::size_t phrase = 0; phrase < openingSeen.size(); ++phrase)
        EXPECT_TRUE(openingSeen[phrase]) << "opening phrase " << phrase << " never drawn";
}

TEST(ComposeReviewSeedTest, SameClockReadingsGiveTheSameReview)
{
    const SixLists lists = SixLists::numbered({50, 50, 50, 50, 50, 50});
    const ReviewOptions options = Options(2, true, true);
    ClockSeededRandom first(CountingClock(1000));
    ClockSeededRandom second(CountingClock(1000));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(
            ComposeReview(lists.lists(), options, first), ComposeReview(lists.lists(), options, second));

    // With the tick-count fallback, reviews within one millisecond are equal.
    ClockSeededRandom ticks(SeedClock {[] { return std::optional<std::uint32_t>(); }, [] { return 77U; }});
    EXPECT_EQ(ComposeReview(lists.lists(), options, ticks), ComposeReview(lists.lists(), options, ticks));
}

} // namespace
} // namespace vardelle
