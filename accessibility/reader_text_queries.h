#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace vardelle {

// Keeps every text query a screen reader sends over the accessibility bus
// within the text it asks about, for every text control: a range's ends and
// an offset are clamped to the text, and an offset past the end, or -1, is
// the end. Qt's bridge asks for a range's extents one character at a time
// over the range as given, so a range to the largest offset kept the window
// busy for minutes (checked against Qt 6.4.2; it can go once Qt clamps the
// range before its loop, in getRangeExtents of atspiadaptor.cpp). The text
// controls' own interfaces answer the end past it the same way, so a reader
// gets one answer whichever way it asks. Called once, by SetUpForReaders, once the application object
// exists; where there is no such bus (Windows) it does nothing.
void ClampReaderTextQueries();

// The arguments of `method` of the bus's Text interface, clamped for a text
// of `length` characters; other methods' arguments as they are.
QList<QVariant> ClampedTextQuery(const QString &method, QList<QVariant> arguments, int length);

} // namespace vardelle
