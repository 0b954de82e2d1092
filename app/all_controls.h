#pragma once

class QWidget;

namespace vardelle {

// The controls that the window's layout switches off, by name: the batch
// count, random columns, the translate switch, the export and the name text.
inline constexpr const char *SwitchedOffControls[] = {"num", "stlb", "perevodcheck", "Button3", "uname"};

// What the translate switch says, in its description and tool tip, where it
// stays off because the build cannot load a page.
inline constexpr const char *NoTranslationHere
    = "Перевод недоступен: в этой сборке программы нет движка веб-страниц, "
      "который нужен для страницы перевода.";

// Switches on the controls that the layout of `window` switches off (what
// `--all-controls` asks for). Without a page engine (`pageEngine` false) the
// translate switch stays off and says why.
void SwitchOnAllControls(QWidget &window, bool pageEngine);

} // namespace vardelle
