// ComposeReview over arbitrary list texts and options: the review always has
// the shape opening, lead-in with kind phrase and maybe the name, ". ", second
// sentence, closing phrases, built here from the draws the composer made.
#include "kind_clause.h"
#include "locale_codec.h"
#include "review_composer.h"
#include "text_phrase_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A fixed generator that records every draw, so the expected review can be
// put together from the phrases that were drawn.
class RecordingRandom final : public vardelle::RandomSource {
public:
    explicit RecordingRandom(std::uint32_t seed)
        : m_random(vardelle::SeedClock {[this] { return std::optional(m_seed++); }, [] { return 0U; }}),
          m_seed(seed)
    { }

    std::uint32_t below(std::uint32_t n) override
    {
        const std::uint32_t value = m_random.below(n);
        check(n == 0 ? value == 0 : value < n);
        draws.push_back(value);
        return value;
    }
    void reseed() override { m_random.reseed(); }

    std::vector<std::uint32_t> draws;

private:
    vardelle::ClockSeededRandom m_random;
    std::uint32_t m_seed;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    vardelle::ReviewOptions options;
    options.kindIndex = data[0] % 9 - 1; // -1 .. 7: one past each end
    options.randomColumns = (data[1] & 1) != 0;
    options.nameSwitch = (data[1] & 2) != 0;
    const std::uint32_t seed = data[2];

    // The rest: the name text and six list texts, separated by zero bytes;
    // '\n' in the input stands for a line break.
    std::vector<std::u16string> parts(1);
    for (std::size_t i = 3; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 7)
            parts.emplace_back();
        else
            parts.back() += data[i] == '\n' ? std::u16string(u"\r\n")
                                            : std::u16string(1, static_cast<char16_t>(data[i]));
    }
    parts.resize(7);
    options.nameText = parts[0];
    std::vector<vardelle::TextPhraseList> lists;
    for (int list = 1; list <= 6; ++list)
        lists.emplace_back(parts[static_cast<std::size_t>(list)]);
    const vardelle::PhraseLists listPointers {
        &lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5]};

    RecordingRandom random(seed);
    const std::u16string review = vardelle::ComposeReview(listPointers, options, random);

    const auto clause = vardelle::KindClause(options.kindIndex);
    std::size_t next = 0;
    auto drawnPhrase = [&](std::size_t list) {
        check(next < random.draws.size());
        return lists[list].phrase(random.draws[next++]);
    };
    std::u16string expected = drawnPhrase(0) + u" ";
    const std::uint32_t tailDraw = random.draws.at(next++);
    const std::uint32_t nameDraw = random.draws.at(next++);
    const std::uint32_t tailLength = options.randomColumns ? tailDraw + 4 : 6;
    if (clause) {
        expected += drawnPhrase(1) + std::u16string(*clause);
        if (options.nameSwitch && nameDraw == 2)
            expected += u" " + options.nameText;
    }
    expected += u". " + drawnPhrase(2) + u" " + drawnPhrase(3) + u" ";
    if (tailLength >= 5)
        expected += drawnPhrase(4) + u" ";
    if (tailLength >= 6)
        expected += drawnPhrase(5);
    check(next == random.draws.size());
    check(review == expected);
    return 0;
}
