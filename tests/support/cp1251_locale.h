#pragma once

#include "scoped_locale.h"

#include <optional>
#include <string>

namespace vardelle::test {

// Makes ru_RU.CP1251, a Cyrillic single-byte locale that few systems install,
// the C library's locale for as long as this object lives. localedef compiles
// it into a temporary folder the first time a test asks for it; LOCPATH points
// there only while the locale is in use, so that other locales still come
// from the system. ok() tells whether the locale could be built and chosen.
class ScopedCp1251Locale {
public:
    ScopedCp1251Locale();
    ~ScopedCp1251Locale();
    ScopedCp1251Locale(const ScopedCp1251Locale &) = delete;
    ScopedCp1251Locale &operator=(const ScopedCp1251Locale &) = delete;

    bool ok() const { return m_locale && m_locale->ok(); }

private:
    std::optional<std::string> m_previousLocPath;
    std::optional<ScopedLocale> m_locale;
};

} // namespace vardelle::test
