#pragma once

#include <cstdlib>
#include <string>

namespace vardelle::test {

// The ANSI code page a Windows test run was started under, as
// scripts/test-windows-core.sh names it ("CP1251"); empty when the tests run
// on their own.
inline std::string ExpectedCodeSet()
{
    const char *expected = std::getenv("VARDELLE_EXPECTED_CODE_SET");
    return expected != nullptr ? expected : "";
}

} // namespace vardelle::test
