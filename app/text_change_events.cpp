#include "text_change_events.h"

#include <QAccessible>

#include <algorithm>

namespace vardelle {

namespace {

QAccessible::UpdateHandler earlierHandler = nullptr;

void SendUnlessLong(QAccessibleEvent *event);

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
    QAccessible::installUpdateHandler(&SendUnlessLong);
}

void SendUnlessLong(QAccessibleEvent *event)
{
    if (!IsLongTextChange(*event))
        SendOn(event);
}

} // namespace

void LeaveLongTextChangesUnsent()
{
    static const bool installed = [] {
        earlierHandler = QAccessible::installUpdateHandler(&SendUnlessLong);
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

} // namespace vardelle
