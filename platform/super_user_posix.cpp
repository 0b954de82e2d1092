/*
 * Goes by the effective user id, so a set-user-ID root start counts.
 */
#include "super_user.h"

#include <unistd.h>

namespace vardelle {

bool RunsAsSuperUser()
{
    return geteuid() == 0;
}

} // namespace vardelle
