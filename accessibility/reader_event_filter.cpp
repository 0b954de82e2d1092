#include "reader_event_filter.h"

#include <QAccessible>
#include <QObject>

#include <algorithm>

namespace vardelle {

namespace {

QAccessible::UpdateHandler earlierHandler = nullptr;
const QObject *quietField = nullptr;
QAccessible::Id focusTold = 0; // what readers were last told has the focus

// Whether `event` tells of a change too long to send.
bool IsLongTextChange(const QAccessibleEvent &event)
{
    qsizetype length = 0;
    switch (event.type()) {
    case QAccessible::TextInserted:
        length = static_cast<const QAccessibleTextInsertEvent &>(event).textInserted().size();
        break;
    case QAccessible::TextRemoved:
        length = static_cast<const QAccessibleTextRemoveEvent &>(event).textRemoved().size();
        break;
    case QAccessible::TextUpdated: {
        const auto &update = static_cast<const QAccessibleTextUpdateEvent &>(event);
        length = std::max(update.textRemoved().size(), update.textInserted().size());
        break;
    }
    default:
        break;
    }
    return length > LongestTextChangeSent;
}

void SendUnlessFiltered(QAccessibleEvent *event);

// Qt sends an event on to the platform itself only while no handler is
// installed: this one steps aside for the time of one event. (Qt then updates
// a table's cache of cells a second time on a change of its rows, which
// leaves the cache as it was: the cells are keyed by where they now are.)
void SendOn(QAccessibleEvent *event)
{
    if (earlierHandler != nullptr) {
        earlierHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&SendUnlessFiltered);
}

bool IsQuietSelection(const QAccessibleEvent &event)
{
    return event.type() == QAccessible::TextSelectionChanged && quietField != nullptr
        && event.object() == quietField;
}

bool InPage(QAccessibleInterface *element)
{
    for (QAccessibleInterface *up = element; up != nullptr; up = up->parent()) {
        if (up->role() == QAccessible::WebDocument)
            return true;
    }
    return false;
}

// The page engine tells of the focus in an order that misleads a reader
// (Qt WebEngine 6.4). As Tab brings the focus into a page, it tells of the
// page's document after the field that has the focus, and the reader names
// the page where the user is in the field; as Tab moves between fields, it
// tells of the caret in the next field before its focus, and the reader,
// taking the caret for the focus, names neither. The document's news is kept
// back while it does not hold the focus, and a field's caret until the
// field's focus has been told.
bool MisleadsOnPageFocus(QAccessibleEvent &event)
{
    const bool focus = event.type() == QAccessible::Focus;
    if (!focus && event.type() != QAccessible::TextCaretMoved)
        return false;
    QAccessibleInterface *target = event.accessibleInterface();
    if (target == nullptr)
        return false;
    if (focus)
        return target->role() == QAccessible::WebDocument && !target->state().focused;
    return QAccessible::uniqueId(target) != focusTold && InPage(target);
}

void SendUnlessFiltered(QAccessibleEvent *event)
{
    if (IsLongTextChange(*event) || IsQuietSelection(*event) || MisleadsOnPageFocus(*event))
        return;
    if (event->type() == QAccessible::Focus) {
        if (QAccessibleInterface *focused = event->accessibleInterface())
            focusTold = QAccessible::uniqueId(focused);
    }
    SendOn(event);
}

} // namespace

void FilterReaderEvents()
{
    earlierHandler = QAccessible::installUpdateHandler(&SendUnlessFiltered);
}

QuietSelection::QuietSelection(const QObject &field) : m_earlier(quietField)
{
    quietField = &field;
}

QuietSelection::~QuietSelection()
{
    quietField = m_earlier;
}

} // namespace vardelle
