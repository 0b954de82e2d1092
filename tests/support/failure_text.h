#pragma once

#include "failure.h"

#include <string>

namespace vardelle::test {

inline constexpr const char *NoMappingText
    = "No mapping for the Unicode character exists in the target multi-byte code page";

// What FailureText gives for an action that raises nothing.
inline constexpr const char *NoFailure = "<no failure>";

// The message of the Failure that `action` raises, or NoFailure when it
// raises none, so that a test can compare messages with EXPECT_EQ.
template<typename Action> std::string FailureText(Action &&action)
{
    try {
        action();
    } catch (const Failure &failure) {
        return failure.what();
    }
    return NoFailure;
}

} // namespace vardelle::test
