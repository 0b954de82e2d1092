#pragma once

#include <initializer_list>

class QPushButton;

namespace vardelle {

// Return and keypad Enter press a focused button of `buttons`, as Space does
// and as desktop users expect; Qt does so by itself only in dialogs. The keys
// keep their meaning everywhere else.
void PressOnEnter(std::initializer_list<QPushButton *> buttons);

} // namespace vardelle
