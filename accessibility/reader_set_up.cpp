#include "reader_set_up.h"

#include "accessible_roles.h"
#include "announcer.h"
#include "reader_event_filter.h"
#include "reader_text_queries.h"
#include "text_field_accessible.h"

namespace vardelle {

void SetUpForReaders(std::initializer_list<WidgetRole> roles)
{
    for (const WidgetRole &widget : roles)
        ExposeWidgetAs(widget.objectName, widget.role);
    ExposeWidgetAs(AnnouncerName, QAccessible::Notification);
    // Qt asks the factory installed last first; no one-line field is given a
    // role, so the two never both answer for a widget.
    QAccessible::installFactory(&WidgetWithRole);
    QAccessible::installFactory(&SafeTextField);
    FilterReaderEvents();
    ClampReaderTextQueries();
}

} // namespace vardelle
