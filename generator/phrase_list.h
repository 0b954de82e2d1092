#pragma once

#include <cstddef>
#include <string>

namespace vardelle {

// One list of phrases, one phrase a line. An empty last line is not a phrase,
// so an empty text holds none and "a\r\n" holds one.
class PhraseList {
public:
    // Longer lines are cut: a phrase is at most this many UTF-16 code units.
    static constexpr std::size_t MaxPhraseLength = 4096;

    virtual ~PhraseList() = default;

    virtual std::size_t count() const = 0;
    // Appends phrase `index` (0-based), cut to MaxPhraseLength. An index past
    // the last phrase is an empty phrase, so an empty list still yields one.
    virtual void appendPhrase(std::size_t index, std::u16string &out) const = 0;

    std::u16string phrase(std::size_t index) const
    {
        std::u16string text;
        appendPhrase(index, text);
        return text;
    }
};

} // namespace vardelle
