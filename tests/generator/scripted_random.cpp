/*
 * Hands out the scripted answers one per draw and logs each call before checking it, so even an
 * unexpected draw shows in the record.
 */
#include "scripted_random.h"

#include <gtest/gtest.h>

namespace vardelle::test {

ScriptedRandom::ScriptedRandom(std::vector<std::uint32_t> answers) : m_answers(std::move(answers)) { }

std::uint32_t ScriptedRandom::below(std::uint32_t n)
{
    m_calls.push_back("below " + std::to_string(n));
    if (m_next == m_answers.size()) {
        ADD_FAILURE() << "a draw below " << n << " that the script does not expect";
        return 0;
    }
    const std::uint32_t answer = m_answers[m_next++];
    // A bound of 0 still uses up one answer, whose value is ignored.
    if (n == 0)
        return 0;
    EXPECT_LT(answer, n) << "the script answers a draw below " << n << " out of range";
    return answer;
}

void ScriptedRandom::reseed()
{
    m_calls.push_back("reseed");
}

} // namespace vardelle::test
