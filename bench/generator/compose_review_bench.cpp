#include "review_composer.h"
#include "sample_phrases.h"
#include "text_phrase_list.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>

namespace vardelle::bench {

namespace {

// Six lists of one size, built once for all benchmarks that use that size.
class SampleLists {
public:
    explicit SampleLists(std::size_t count)
    {
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            m_lists[i] = TextPhraseList(SamplePhraseText(static_cast<int>(i) + 1, count));
            m_pointers[i] = &m_lists[i];
        }
    }
    SampleLists(const SampleLists &) = delete;
    SampleLists &operator=(const SampleLists &) = delete;

    static const SampleLists &ofSize(std::size_t count)
    {
        static std::map<std::size_t, std::unique_ptr<SampleLists>> built;
        auto &lists = built[count];
        if (!lists)
            lists = std::make_unique<SampleLists>(count);
        return *lists;
    }

    const PhraseLists &lists() const { return m_pointers; }

private:
    std::array<TextPhraseList, PhraseListCount> m_lists;
    PhraseLists m_pointers {};
};

// As the window asks for reviews: services, random columns on, the name
// switch on.
const ReviewOptions Options {0, true, true, u"разработка ПО"};

void Compose(benchmark::State &state, RandomSource &random)
{
    const PhraseLists &lists = SampleLists::ofSize(static_cast<std::size_t>(state.range(0))).lists();
    std::size_t characters = 0;
    for (auto _ : state) {
        std::u16string review = ComposeReview(lists, Options, random);
        characters += review.size();
        benchmark::DoNotOptimize(review);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["chars_per_review"]
        = benchmark::Counter(static_cast<double>(characters) / static_cast<double>(state.iterations()));
}

// Reviews a second with the program's own generator, re-seeded from the
// nanosecond clock three times a review.
void BM_ComposeReview(benchmark::State &state)
{
    Compose(state, ProcessRandom());
}
// The sizes between show where the lists stop fitting in the caches.
BENCHMARK(BM_ComposeReview)->Arg(50)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// The same with a counter in place of the clock, to show what the clock
// reads cost.
void BM_ComposeReviewCountingClock(benchmark::State &state)
{
    std::uint32_t tick = 0;
    ClockSeededRandom random(
        SeedClock {[&tick] { return std::optional<std::uint32_t>(++tick); }, [] { return 0U; }});
    Compose(state, random);
}
BENCHMARK(BM_ComposeReviewCountingClock)->Arg(50)->Arg(1'000'000);

} // namespace

} // namespace vardelle::bench
