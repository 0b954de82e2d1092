#pragma once

#include <QFont>

namespace vardelle {

// The font every control of the window shows: the designed one, 8 points at
// 96 dpi (11 pixels), where the system has it, else the closest that keeps
// every caption within its control.
QFont WindowFont();

} // namespace vardelle
