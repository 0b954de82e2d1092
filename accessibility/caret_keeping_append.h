#pragma once

class QPlainTextEdit;
class QString;

namespace vardelle {

// Puts `text` at the end of `box`, after its caret, which stays where it is.
// Text put in at the caret would carry it along: growing a box a slice at a
// time, the caret would move at every slice, and tell a screen reader of
// each move. Such a caret is put back, once, and the box keeps its scroll.
void AppendLeavingCaret(QPlainTextEdit &box, const QString &text);

} // namespace vardelle
