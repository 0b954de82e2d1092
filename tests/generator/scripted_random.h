#pragma once

#include "random_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardelle::test {

// A random source that answers draws from a script and records every call,
// so a test can check the order of draws, the bound of each and the re-seeds.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> answers = {});

    // Records "below <n>" and returns the next scripted answer. Running out
    // of answers, or an answer not below a non-zero n, fails the test.
    std::uint32_t below(std::uint32_t n) override;
    // Records "reseed".
    void reseed() override;

    const std::vector<std::string> &calls() const { return m_calls; }
    bool allAnswersUsed() const { return m_next == m_answers.size(); }

private:
    std::vector<std::uint32_t> m_answers;
    std::size_t m_next = 0;
    std::vector<std::string> m_calls;
};

} // namespace vardelle::test
