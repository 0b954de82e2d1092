#pragma once

#include <QString>

class QPlainTextEdit;

namespace vardelle {

// Adds `entry` to the end of `box` as a line of its own. A box that is empty
// or ends with a line break gets the entry and a line break; a box whose
// user left its last line open gets a line break and then the entry, with a
// second line break when the entry is empty. Line breaks inside the entry
// stay.
void AppendEntry(QPlainTextEdit &box, const QString &entry);

} // namespace vardelle
