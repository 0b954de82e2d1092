#pragma once

#include "phrase_list.h"
#include "random_source.h"
#include "review_options.h"

#include <array>
#include <string>

namespace vardelle {

inline constexpr int PhraseListCount = 6;

// Lists 1 to 6, in that order.
using PhraseLists = std::array<const PhraseList *, PhraseListCount>;

// One review: opening, the kind phrase with its lead-in (and maybe the name),
// a second sentence and one to three closing phrases, all drawn from `lists`.
std::u16string ComposeReview(
    const PhraseLists &lists, const ReviewOptions &options, RandomSource &random = ProcessRandom());

// The most UTF-16 code units a review can take when the longest phrase of list
// k holds longestPhrases[k - 1] of them (cut as a phrase is cut): every list
// drawn, the longest kind phrase and the name.
std::size_t LongestReviewLength(
    const std::array<std::size_t, PhraseListCount> &longestPhrases, const ReviewOptions &options);

} // namespace vardelle
