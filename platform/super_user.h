#pragma once

namespace vardelle {

// Whether the program runs with the system's full rights (root), which the
// browser engine's sandbox refuses to run under. One system call a system:
// super_user_posix.cpp, super_user_win.cpp.
bool RunsAsSuperUser();

} // namespace vardelle
