#pragma once

#include <QAccessible>
#include <QString>

#include <initializer_list>

namespace vardelle {

// A widget, by its object name, and the role it shows screen readers where
// Qt's own would mislead them.
struct WidgetRole {
    QString objectName;
    QAccessible::Role role;
};

// Sets the whole process up for screen readers: the widgets named in `roles`
// and the announcer get their roles, every one-line field the text queries of
// TextFieldAccessible, and every event sent to readers passes the filter of
// reader_event_filter.h. Call once, as the application object is made and
// before any widget exists: a control's accessible is fixed once something
// has asked for it.
void SetUpForReaders(std::initializer_list<WidgetRole> roles);

} // namespace vardelle
