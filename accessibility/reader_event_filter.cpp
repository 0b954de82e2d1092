#include "reader_event_filter.h"

#include <QAccessible>
#include <QObject>

#include <algorithm>

namespace vardelle {

namespace {

QAccessible::UpdateHandler earlierHandler = nullptr;
const QObject *quietField = nullptr;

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

void SendUnlessFiltered(QAccessibleEvent *event)
{
    if (!IsLongTextChange(*event) && !IsQuietSelection(*event))
        SendOn(event);
}

} // namespace

void FilterReaderEvents()
{
    static const bool installed = [] {
        earlierHandler = QAccessible::installUpdateHandler(&SendUnlessFiltered);
        return true;
    }();
    Q_UNUSED(installed);
}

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

QuietSelection::QuietSelection(const QObject &field) : m_earlier(quietField)
{
    FilterReaderEvents();
    quietField = &field;
}

QuietSelection::~QuietSelection()
{
    quietField = m_earlier;
}

} // namespace vardelle
