#pragma once

#include <QIcon>

namespace vardelle {

// The program's icon, at every size the build put among the resources.
QIcon ProgramIcon();

} // namespace vardelle
