#pragma once

#include "phrase_list.h"

#include <string>
#include <vector>

namespace vardelle {

// The phrases of a text in memory whose lines end with CR LF: the plain C++
// list that tests, fuzzers and benchmarks compose from (the window reads its
// editors instead). The text is indexed once, so count() and phrases cost the
// same however long the list is.
class TextPhraseList final : public PhraseList {
public:
    TextPhraseList() = default;
    explicit TextPhraseList(std::u16string text);

    std::size_t count() const override;
    void appendPhrase(std::size_t index, std::u16string &out) const override;

private:
    std::u16string m_text;
    std::vector<std::size_t> m_lineStarts; // one entry a phrase
};

} // namespace vardelle
