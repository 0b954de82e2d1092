#include "quiet_focus_selection.h"

#include "reader_event_filter.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>

namespace vardelle {

namespace {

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
    // The field gets its focus event as it would, with its selection kept
    // quiet for as long as it handles it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool focusMove = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        if (!focusMove || m_handling || !QAccessible::isActive())
            return false;
        QLineEdit *field = FieldOf(watched);
        if (field == nullptr)
            return false;
        const QuietSelection quiet(*field);
        m_handling = true;
        QCoreApplication::sendEvent(watched, event);
        m_handling = false;
        return true;
    }

private:
    bool m_handling = false; // a focus event, sent on from here
};

} // namespace

void QuietFocusSelection(QObject &owner)
{
    QCoreApplication::instance()->installEventFilter(new FocusSelectionFilter(&owner));
}

} // namespace vardelle
