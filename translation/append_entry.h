#pragma once

#include <QString>

class QTextDocument;

namespace vardelle {

// Adds `entry` to the end of a box's text as a line of its own. A text that
// is empty or ends with a line break gets the entry and a line break; a text
// whose user left its last line open gets a line break and then the entry,
// with a second line break when the entry is empty. Line breaks inside the
// entry stay.
void AppendEntry(QTextDocument &text, const QString &entry);

} // namespace vardelle
