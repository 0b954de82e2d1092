// Any bytes through the phrase-file decoder: no crash or hang, every line break
// comes out as CR LF, and the phrase list agrees with a plain split of the text.
#include "failure.h"
#include "phrase_file.h"
#include "text_phrase_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::u16string> ReferencePhrases(const std::u16string &text)
{
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    try {
        text = vardelle::DecodePhraseText({reinterpret_cast<const char *>(data), size});
    } catch (const vardelle::Failure &) {
        return 0;
    }

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r')
            Check(i + 1 < text.size() && text[i + 1] == u'\n');
        if (text[i] == u'\n')
            Check(i > 0 && text[i - 1] == u'\r');
    }

    const vardelle::TextPhraseList list(text);
    const std::vector<std::u16string> expected = ReferencePhrases(text);
    Check(list.count() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        Check(list.phrase(i) == expected[i].substr(0, vardelle::PhraseList::MaxPhraseLength));
    Check(list.phrase(expected.size()).empty());
    return 0;
}
