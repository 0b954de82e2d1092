#pragma once

#include <QAccessible>
#include <QString>

namespace vardelle {

// Gives the widget named `objectName` the role `role` for screen readers,
// where Qt's own would mislead them, through WidgetWithRole. Call before the
// widget exists: a control's role is fixed once a reader has asked for it.
void ExposeWidgetAs(const QString &objectName, QAccessible::Role role);

// The accessible of a widget given a role by ExposeWidgetAs, none for any
// other object: a factory for QAccessible::installFactory (SetUpForReaders).
QAccessibleInterface *WidgetWithRole(const QString &className, QObject *object);

} // namespace vardelle
