#pragma once

#include <QAccessible>
#include <QString>

namespace vardelle {

// Gives the widget named `objectName` the role `role` for screen readers,
// where Qt's own would mislead them. Call before the widget exists: a
// control's role is fixed once a reader has asked for it.
void ExposeWidgetAs(const QString &objectName, QAccessible::Role role);

} // namespace vardelle
