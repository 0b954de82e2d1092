#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardelle {

// One list of phrases, one phrase a line. An empty last line is not a phrase,
// so an empty text holds none and "a\r\n" holds one.
//
// Lengths of phrases and lines, here and in the list editors' bounds, are
// counted in UTF-16 code units, the units the text is held in: a letter of
// the Russian alphabet is one, an emoji outside the first plane two.
class PhraseList {
public:
    // Longer lines are cut: a phrase is at most this many code units.
    static constexpr std::size_t MaxPhraseLength = 4096;

    // How much of `line` its phrase keeps: the first MaxPhraseLength units,
    // one fewer where the cut would part the two halves of a surrogate pair.
    static std::size_t phraseLength(std::u16string_view line)
    {
        if (line.size() <= MaxPhraseLength)
            return line.size();
        const auto highHalf = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
        const auto lowHalf = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
        const bool partsAPair = highHalf(line[MaxPhraseLength - 1]) && lowHalf(line[MaxPhraseLength]);
        return partsAPair ? MaxPhraseLength - 1 : MaxPhraseLength;
    }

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
