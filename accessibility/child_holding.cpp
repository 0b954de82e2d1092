/*
 * Climbs parent by parent; null, `holder` itself and widgets outside it give null.
 */
#include "child_holding.h"

#include <QWidget>

namespace vardelle {

QWidget *ChildHolding(QWidget *widget, const QWidget &holder)
{
    while (widget != nullptr && widget->parentWidget() != &holder)
        widget = widget->parentWidget();
    return widget;
}

} // namespace vardelle
