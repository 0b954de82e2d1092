#include "quiet_selection_on_focus.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>

namespace vardelle {

namespace {

// The one-line field whose selection a focus event to `target` moves: the
// field itself, or the edit part of a combo box, which the combo box hands
// its focus events on to.
const QLineEdit *FieldOf(const QObject *target)
{
    if (const auto *field = qobject_cast<const QLineEdit *>(target))
        return field;
    const auto *combo = qobject_cast<const QComboBox *>(target);
    return combo == nullptr ? nullptr : combo->lineEdit();
}

} // namespace

QuietSelectionOnFocus::QuietSelectionOnFocus(const QObject *receiver, const QEvent &event)
{
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut)
        return;
    if (const QLineEdit *field = FieldOf(receiver))
        m_quiet.emplace(*field);
}

} // namespace vardelle
