#include "review_composer.h"

#include "kind_clause.h"

#include <algorithm>
#include <limits>

namespace vardelle {

namespace {

void appendDrawnPhrase(const PhraseList &list, RandomSource &random, std::u16string &review)
{
    const std::size_t count = std::min<std::size_t>(list.count(), std::numeric_limits<std::uint32_t>::max());
    list.appendPhrase(random.below(static_cast<std::uint32_t>(count)), review);
}

} // namespace

std::u16string ComposeReview(const PhraseLists &lists, const ReviewOptions &options, RandomSource &random)
{
    std::u16string review;
    review.reserve(512);

    random.reseed();
    appendDrawnPhrase(*lists[0], random, review);
    review += u' ';

    // Both draws happen whatever the switches say, so the draw order is fixed.
    std::uint32_t tailLength = random.below(3) + 4;
    const std::uint32_t nameChance = random.below(3);
    if (!options.randomColumns)
        tailLength = 10;
    const bool withName = options.nameSwitch && nameChance == 2;

    random.reseed();
    if (const auto clause = KindClause(options.kindIndex)) {
        appendDrawnPhrase(*lists[1], random, review);
        review += *clause;
        if (withName) {
            review += u' ';
            review += options.nameText;
        }
    }

    random.reseed();
    review += u". ";
    appendDrawnPhrase(*lists[2], random, review);
    review += u' ';
    if (tailLength > 3) {
        appendDrawnPhrase(*lists[3], random, review);
        review += u' ';
    }
    if (tailLength > 4) {
        appendDrawnPhrase(*lists[4], random, review);
        review += u' ';
    }
    if (tailLength > 5)
        appendDrawnPhrase(*lists[5], random, review);
    return review;
}

} // namespace vardelle
