#pragma once

#include <QString>

#include <exception>

namespace vardelle::test {

// The message of a reported failure, as the tests compare it.
inline QString MessageOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("(no message)");
    }
}

} // namespace vardelle::test
