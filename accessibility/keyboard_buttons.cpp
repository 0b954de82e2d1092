#include "keyboard_buttons.h"

#include <QPushButton>

namespace vardelle {

void PressOnEnter(std::initializer_list<QPushButton *> buttons)
{
    // An auto-default button takes Return and Enter when it has the focus;
    // outside a dialog there is no default button to take them otherwise.
    for (QPushButton *button : buttons)
        button->setAutoDefault(true);
}

} // namespace vardelle
