#include "window_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace vardelle {

namespace {

QAccessibleInterface *FrameAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr || widget->objectName() != QLatin1String("Form1"))
        return nullptr;
    // A window's name is its title (QAccessibleWidget reads it), and a new
    // title is news of a new name.
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void ExposeWindowAsFrame()
{
    static const bool installed = [] {
        QAccessible::installFactory(&FrameAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vardelle
