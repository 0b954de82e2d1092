#pragma once

#include "review_composer.h"
#include "review_options.h"
#include "text_phrase_list.h"

#include <array>
#include <cstddef>
#include <string>

class QPlainTextEdit;

namespace vardelle {

// The six lists and the composer's options as they stood at one moment: a
// batch composes from these alone, so that what is edited while it runs
// neither changes its reviews nor lets them outgrow the memory it was allowed.
class ListSnapshot final {
public:
    ListSnapshot(const std::array<QPlainTextEdit *, PhraseListCount> &editors, ReviewOptions options);
    ListSnapshot(const ListSnapshot &) = delete;
    ListSnapshot &operator=(const ListSnapshot &) = delete;

    // Lists 1 to 6 as they stood.
    const PhraseLists &lists() const { return m_listPointers; }
    std::u16string composeReview() const;
    // The most UTF-16 code units a review composed from it can take.
    std::size_t longestReview() const;

private:
    std::array<TextPhraseList, PhraseListCount> m_lists;
    PhraseLists m_listPointers {}; // into m_lists
    std::array<std::size_t, PhraseListCount> m_longestLines {};
    ReviewOptions m_options;
};

} // namespace vardelle
