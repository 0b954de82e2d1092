#pragma once

#include <string>

namespace vardelle::test {

// Switches the C library's locale (all categories) for as long as this object
// lives, so that decoding without a byte-order mark can be tried under a
// chosen character set.
class ScopedLocale {
public:
    // ok() tells whether the C library accepted `name`.
    explicit ScopedLocale(const char *name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

} // namespace vardelle::test
