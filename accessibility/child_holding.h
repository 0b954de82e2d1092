#pragma once

class QWidget;

namespace vardelle {

// The child of `holder` that `widget` is or is inside, if any: the control
// that a combo box's edit, its pop-up list or the page inside the pane stands
// for.
QWidget *ChildHolding(QWidget *widget, const QWidget &holder);

} // namespace vardelle
