/*
 * Sets the sheet at once on a widget that already has the focus; otherwise a one-shot event
 * filter, owned by the widget, sets it at the first FocusIn.
 */
#include "style_on_first_focus.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace vardelle {

namespace {

class FirstFocus final : public QObject {
public:
    FirstFocus(QWidget &widget, const QString &sheet) : QObject(&widget), m_widget(widget), m_sheet(sheet)
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget && event->type() == QEvent::FocusIn) {
            // Taken off before the sheet is set, so no later event gets here and sets it twice.
            m_widget.removeEventFilter(this);
            m_widget.setStyleSheet(m_sheet);
            // Deferred, because this object's own method is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_widget;
    QString m_sheet;
};

} // namespace

void StyleOnFirstFocus(QWidget &widget, const QString &sheet)
{
    if (widget.hasFocus())
        widget.setStyleSheet(sheet);
    else
        new FirstFocus(widget, sheet);
}

} // namespace vardelle
