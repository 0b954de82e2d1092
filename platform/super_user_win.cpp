#include "super_user.h"

namespace vardelle {

// The engine's sandbox refuses no user on Windows, an administrator included.
bool RunsAsSuperUser()
{
    return false;
}

} // namespace vardelle
