#pragma once

#include <string>

namespace vardelle {

// What the user asked for, as read from the window when a review is composed.
struct ReviewOptions {
    int kindIndex = -1; // 0..6, or -1 when no kind is selected
    bool randomColumns = true;
    bool nameSwitch = false;
    std::u16string nameText;
};

} // namespace vardelle
