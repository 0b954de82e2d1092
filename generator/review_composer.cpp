#include "review_composer.h"

#include "kind_clause.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vardelle {

namespace {

// The review closes with the phrases of list 4 up to a drawn last list: 4, 5
// or 6, one chance in three each.
constexpr std::size_t FirstClosingList = 4;
constexpr std::uint32_t ClosingListChoices = 3;
// With random columns off the draw is replaced by a list number past 6, so
// that lists 4, 5 and 6 all close the review.
constexpr std::size_t EveryClosingList = 10;

// The name goes in when a draw of one in three comes out as this value.
constexpr std::uint32_t NameChances = 3;
constexpr std::uint32_t NameDrawn = 2;

// Draws a phrase of `list` and appends it; an empty list gives an empty phrase.
void AppendDrawnPhrase(const PhraseList &list, RandomSource &random, std::u16string &review)
{
    const std::size_t count = std::min<std::size_t>(list.count(), std::numeric_limits<std::uint32_t>::max());
    list.appendPhrase(random.below(static_cast<std::uint32_t>(count)), review);
}

} // namespace

// Each part starts with a re-seed from the clock, as reviews have always been
// made: the reviews of a batch differ only because the clock moves on between
// them, and re-seeds that read the same clock values give the same review.
std::u16string ComposeReview(const PhraseLists &lists, const ReviewOptions &options, RandomSource &random)
{
    std::u16string review;
    // Enough for reviews of phrases of ordinary length to grow without moving.
    review.reserve(512);

    random.reseed();
    AppendDrawnPhrase(*lists[0], random, review);
    review += u' ';
    // Both draws happen whatever the switches say, so the draws keep one order.
    std::size_t lastClosingList = FirstClosingList + random.below(ClosingListChoices);
    const bool nameDrawn = random.below(NameChances) == NameDrawn;
    if (!options.randomColumns)
        lastClosingList = EveryClosingList;

    random.reseed();
    // Without a kind there is no lead-in phrase to draw, and so no name.
    if (const auto clause = KindClause(options.kindIndex)) {
        AppendDrawnPhrase(*lists[1], random, review);
        review += *clause;
        if (options.nameSwitch && nameDrawn) {
            review += u' ';
            review += options.nameText;
        }
    }

    random.reseed();
    review += u". ";
    AppendDrawnPhrase(*lists[2], random, review);
    review += u' ';
    // A space follows every closing phrase but that of list 6, so a review
    // that stops at list 4 or 5 ends with a space.
    const std::size_t lastList = std::min<std::size_t>(lastClosingList, PhraseListCount);
    for (std::size_t number = FirstClosingList; number <= lastList; ++number) {
        AppendDrawnPhrase(*lists[number - 1], random, review);
        if (number < PhraseListCount)
            review += u' ';
    }
    return review;
}

std::size_t LongestReviewLength(
    const std::array<std::size_t, PhraseListCount> &longestPhrases, const ReviewOptions &options)
{
    // The spaces after lists 1, 3, 4 and 5 and the full stop with its space.
    constexpr std::size_t separators = 6;
    std::size_t length = separators;
    for (const std::size_t phrase : longestPhrases)
        length += std::min(phrase, PhraseList::MaxPhraseLength);
    std::size_t longestClause = 0;
    for (int kind = 0; kind < KindCount; ++kind)
        longestClause = std::max(longestClause, KindClause(kind)->size());
    length += longestClause;
    if (options.nameSwitch)
        length += 1 + options.nameText.size();
    return length;
}

} // namespace vardelle
