/*
 * Keeps a table from object name to role and answers Qt's requests for an accessible interface
 * from it. The first registration also installs the factory; a null answer leaves the widget to
 * other factories or Qt's own interface.
 */
#include "accessible_roles.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace vardelle {

namespace {

QHash<QString, QAccessible::Role> &RolesByName()
{
    static QHash<QString, QAccessible::Role> roles;
    return roles;
}

// A widget's name, and a window's title, are what QAccessibleWidget reads.
QAccessibleInterface *WidgetWithRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
    const auto role = RolesByName().constFind(widget->objectName());
    return role == RolesByName().cend() ? nullptr : new QAccessibleWidget(widget, *role);
}

} // namespace

void ExposeWidgetAs(const QString &objectName, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(&WidgetWithRole);
        return true;
    }();
    Q_UNUSED(installed);
    // A name registered twice keeps the later role.
    RolesByName().insert(objectName, role);
}

} // namespace vardelle
