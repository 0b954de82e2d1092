/*
 * Gives the widget named `wb1` the pane role through an accessibility factory, installed once
 * however often it is asked for; a null answer leaves every other object to the remaining
 * factories.
 */
#include "accessible_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace vardelle {

namespace {

QAccessibleInterface *RegionAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr || widget->objectName() != QLatin1String("wb1"))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Pane);
}

} // namespace

void ExposePagePaneAsRegion()
{
    static const bool installed = [] {
        QAccessible::installFactory(&RegionAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vardelle
