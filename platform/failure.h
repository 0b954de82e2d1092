#pragma once

#include <stdexcept>
#include <string>

namespace vardelle {

// A failure that the user is shown; its message is UTF-8 text meant for people.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vardelle
