#include "review_composer.h"

#include "kind_clause.h"

#include <algorithm>
#include <limits>

namespace vardelle {

namespace {

// Which phrase of each list a review uses, and whether it uses it at all.
struct Draws {
    std::array<std::uint32_t, PhraseListCount> phrase {};
    std::array<bool, PhraseListCount> used {};
    bool withName = false;
};

void drawPhrase(const PhraseLists &lists, std::size_t list, RandomSource &random, Draws &draws)
{
    const std::size_t count
        = std::min<std::size_t>(lists[list]->count(), std::numeric_limits<std::uint32_t>::max());
    draws.phrase[list] = random.below(static_cast<std::uint32_t>(count));
    draws.used[list] = true;
}

// All draws, in their fixed order, before any phrase is read.
Draws drawReview(const PhraseLists &lists, const ReviewOptions &options, RandomSource &random)
{
    Draws draws;
    random.reseed();
    drawPhrase(lists, 0, random, draws);
    // Both draws happen whatever the switches say, so the draw order is fixed.
    std::uint32_t tailLength = random.below(3) + 4;
    const std::uint32_t nameChance = random.below(3);
    if (!options.randomColumns)
        tailLength = 10;
    draws.withName = options.nameSwitch && nameChance == 2;

    random.reseed();
    if (KindClause(options.kindIndex))
        drawPhrase(lists, 1, random, draws);

    random.reseed();
    drawPhrase(lists, 2, random, draws);
    for (std::size_t list = 3; list < PhraseListCount; ++list) {
        if (tailLength > list)
            drawPhrase(lists, list, random, draws);
    }
    return draws;
}

} // namespace

std::u16string ComposeReview(const PhraseLists &lists, const ReviewOptions &options, RandomSource &random)
{
    const Draws draws = drawReview(lists, options, random);
    // Long lists live far apart in memory: ask for every phrase first, so the
    // reads below wait for memory once rather than once a phrase.
    for (std::size_t list = 0; list < PhraseListCount; ++list) {
        if (draws.used[list])
            lists[list]->prefetch(draws.phrase[list]);
    }

    std::u16string review;
    review.reserve(512);
    lists[0]->appendPhrase(draws.phrase[0], review);
    review += u' ';
    if (const auto clause = KindClause(options.kindIndex)) {
        lists[1]->appendPhrase(draws.phrase[1], review);
        review += *clause;
        if (draws.withName) {
            review += u' ';
            review += options.nameText;
        }
    }
    review += u". ";
    lists[2]->appendPhrase(draws.phrase[2], review);
    review += u' ';
    // The closing phrases: each but the last is followed by a space.
    for (std::size_t list = 3; list < PhraseListCount && draws.used[list]; ++list) {
        lists[list]->appendPhrase(draws.phrase[list], review);
        if (list + 1 < PhraseListCount)
            review += u' ';
    }
    return review;
}

} // namespace vardelle
