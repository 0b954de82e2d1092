#pragma once

#include <cstddef>
#include <string>

namespace vardelle::bench {

// Russian phrases of the kind the real lists hold (about 60 bytes of UTF-8 a
// line), repeated to any length, so that the benchmarks see realistic text.

// The text of list `list` (1..6) with `count` phrases, each ended by CR LF.
std::u16string SamplePhraseText(int list, std::size_t count);

// A phrase file of `count` lines as it lies on disk: a UTF-8 byte-order mark,
// then lines ended by CR LF.
std::string SamplePhraseFile(std::size_t count);

} // namespace vardelle::bench
