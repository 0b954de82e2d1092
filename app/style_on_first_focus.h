#pragma once

#include <QString>

class QWidget;

namespace vardelle {

// Gives `widget` the style sheet `sheet` when it first takes the keyboard
// focus, for a sheet that styles only the focused look: a style sheet puts a
// style of its own on the widget, which costs the start-up and the first
// paint whether or not the widget is ever focused.
void StyleOnFirstFocus(QWidget &widget, const QString &sheet);

} // namespace vardelle
