// ComposeReview over arbitrary list texts and options. Whatever it draws, the
// review must split into phrases of the given lists in their order, with the
// fixed separators between them:
//   P1 " " [P2 kind-phrase [" " name]] ". " P3 " " P4 " " [P5 " " [P6]]
// with the kind part only for a kind index of 0..6, the name only with the
// name switch on, and all three closing phrases when random columns is off.
#include "kind_clause.h"
#include "review_composer.h"
#include "text_phrase_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// One piece of a review's shape: a phrase of a list (0-based), or fixed text.
struct Piece {
    int list = -1;
    std::u16string text;
};
using Shape = std::vector<Piece>;

Piece PhraseOf(int list)
{
    return {list, {}};
}

Piece FixedText(std::u16string text)
{
    return {-1, std::move(text)};
}

// Every shape a review may take for these options.
std::vector<Shape> ShapesFor(const vardelle::ReviewOptions &options)
{
    std::vector<Shape> openings;
    const std::optional<std::u16string_view> clause = vardelle::KindClause(options.kindIndex);
    if (!clause) {
        openings.push_back({PhraseOf(0), FixedText(u" ")});
    } else {
        const Shape withKind {PhraseOf(0), FixedText(u" "), PhraseOf(1), FixedText(std::u16string(*clause))};
        openings.push_back(withKind);
        if (options.nameSwitch) {
            openings.push_back(withKind);
            openings.back().push_back(FixedText(u" " + options.nameText));
        }
    }

    const Shape middle {FixedText(u". "), PhraseOf(2), FixedText(u" "), PhraseOf(3), FixedText(u" ")};
    std::vector<Shape> endings {{PhraseOf(4), FixedText(u" "), PhraseOf(5)}};
    if (options.randomColumns) {
        endings.push_back({});
        endings.push_back({PhraseOf(4), FixedText(u" ")});
    }

    std::vector<Shape> shapes;
    for (const Shape &opening : openings) {
        for (const Shape &ending : endings) {
            Shape shape = opening;
            shape.insert(shape.end(), middle.begin(), middle.end());
            shape.insert(shape.end(), ending.begin(), ending.end());
            shapes.push_back(std::move(shape));
        }
    }
    return shapes;
}

// What a draw from each list can give: one of its phrases, or the empty
// phrase of an empty list.
using PhraseSets = std::vector<std::set<std::u16string>>;

PhraseSets PhrasesOf(const std::vector<vardelle::TextPhraseList> &lists)
{
    PhraseSets phrases(lists.size());
    for (std::size_t list = 0; list < lists.size(); ++list) {
        for (std::size_t i = 0; i < std::max<std::size_t>(lists[list].count(), 1); ++i)
            phrases[list].insert(lists[list].phrase(i));
    }
    return phrases;
}

// Whether `review` from `at` on is exactly the pieces of `shape` from `piece`
// on. A phrase may be a prefix of another, so every fitting phrase is tried;
// `failed` remembers the places already known not to fit.
bool Fits(const std::u16string &review, std::size_t at, const Shape &shape, std::size_t piece,
    const PhraseSets &phrases, std::set<std::pair<std::size_t, std::size_t>> &failed)
{
    if (piece == shape.size())
        return at == review.size();
    if (failed.contains({piece, at}))
        return false;
    const Piece &next = shape[piece];
    if (next.list < 0) {
        if (review.compare(at, next.text.size(), next.text) == 0
            && Fits(review, at + next.text.size(), shape, piece + 1, phrases, failed))
            return true;
    } else {
        for (const std::u16string &phrase : phrases[static_cast<std::size_t>(next.list)]) {
            if (review.compare(at, phrase.size(), phrase) == 0
                && Fits(review, at + phrase.size(), shape, piece + 1, phrases, failed))
                return true;
        }
    }
    failed.insert({piece, at});
    return false;
}

bool HasOneOfTheShapes(
    const std::u16string &review, const std::vector<Shape> &shapes, const PhraseSets &phrases)
{
    for (const Shape &shape : shapes) {
        std::set<std::pair<std::size_t, std::size_t>> failed;
        if (Fits(review, 0, shape, 0, phrases, failed))
            return true;
    }
    return false;
}

// A generator whose clock counts up from `start`, so that an input always
// gives the same reviews.
vardelle::ClockSeededRandom CountingRandom(std::uint32_t start)
{
    return vardelle::ClockSeededRandom(
        vardelle::SeedClock {[start]() mutable { return std::optional(start++); }, [] { return 0U; }});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    vardelle::ReviewOptions options;
    options.kindIndex = data[0] % 9 - 1; // -1 .. 7: one past each end
    options.randomColumns = (data[1] & 1) != 0;
    options.nameSwitch = (data[1] & 2) != 0;
    const std::uint32_t seed = std::uint32_t {data[2]} << 8;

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
    for (std::size_t list = 1; list <= 6; ++list)
        lists.emplace_back(parts[list]);
    const vardelle::PhraseLists listPointers {
        &lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5]};

    const std::vector<Shape> shapes = ShapesFor(options);
    const PhraseSets phrases = PhrasesOf(lists);
    vardelle::ClockSeededRandom random = CountingRandom(seed);
    vardelle::ClockSeededRandom again = CountingRandom(seed);
    // A few reviews, so that more than one tail length and name draw is seen.
    for (int review = 0; review < 4; ++review) {
        const std::u16string text = vardelle::ComposeReview(listPointers, options, random);
        Check(HasOneOfTheShapes(text, shapes, phrases));
        // The same clock readings give the same review.
        Check(vardelle::ComposeReview(listPointers, options, again) == text);
    }
    return 0;
}
