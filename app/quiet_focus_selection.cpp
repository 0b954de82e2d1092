#include "quiet_focus_selection.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

namespace vardelle {

namespace {

// The field that is taking or leaving the focus, while it does.
QPointer<QObject> &MovingField()
{
    static QPointer<QObject> field;
    return field;
}

QAccessible::UpdateHandler PreviousHandler = nullptr;

// Passes on every news but the selection changes of the moving field. Qt
// sends news to readers itself when no handler is installed, so the handler
// steps aside while it passes one on. Sent again, a table's news of a model
// change would be applied to the table twice; no table changes while a field
// takes or leaves the focus.
void PassAllButFocusSelection(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextSelectionChanged && event->object() == MovingField())
        return;
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(PreviousHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

// The one-line field whose selection a focus event to `target` moves: the
// field itself, or the edit part of a combo box, which the combo box hands
// its focus events on to.
QLineEdit *FieldOf(QObject *target)
{
    if (auto *field = qobject_cast<QLineEdit *>(target))
        return field;
    const auto *combo = qobject_cast<QComboBox *>(target);
    return combo == nullptr ? nullptr : combo->lineEdit();
}

class FocusSelectionFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // The field gets its focus event as it would, with the handler in place
    // for as long as the field handles it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool focusMove = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        if (!focusMove || MovingField() || !QAccessible::isActive())
            return false;
        QLineEdit *field = FieldOf(watched);
        if (field == nullptr)
            return false;
        MovingField() = field;
        PreviousHandler = QAccessible::installUpdateHandler(&PassAllButFocusSelection);
        QCoreApplication::sendEvent(watched, event);
        QAccessible::installUpdateHandler(PreviousHandler);
        MovingField() = nullptr;
        return true;
    }
};

} // namespace

void QuietFocusSelection(QObject &owner)
{
    QCoreApplication::instance()->installEventFilter(new FocusSelectionFilter(&owner));
}

} // namespace vardelle
