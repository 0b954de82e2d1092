/*
 * Swaps the process-wide C locale and puts the earlier one back on destruction.
 */
#include "scoped_locale.h"

#include <clocale>

namespace vardelle::test {

ScopedLocale::ScopedLocale(const char *name)
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // Copied, since a later setlocale call may overwrite the returned string.
    m_previous = previous != nullptr ? previous : "C";
    m_ok = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}

} // namespace vardelle::test
