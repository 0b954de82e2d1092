#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QPlainTextEdit;

namespace vardelle {

// Holds a list editor to ListBounds whatever changes its text: typing, a
// line joined to the next by Backspace, Delete or a word deleted, marks typed
// onto a letter, an input method, a drop, undo and redo, a screen reader's
// edit. Each change is measured where the document says it happened, in the
// lines it touched, before the editor lays any of it out; one that goes
// beyond the bounds is taken back once the document has finished it, with
// "Text exceeds memo capacity", leaving the text, the caret and what Undo
// undoes as they were before it. A box that wraps its lines is held to the
// bound on characters alone. Changes made with undo switched off (the lists
// filling) are the program's own, checked before they are made.
class EditBounds final : public QObject {
    Q_OBJECT

public:
    enum class Checked { List, Characters };

    // Watches `editor`, whose child it becomes.
    explicit EditBounds(QPlainTextEdit &editor, Checked checked = Checked::List);

private:
    struct Change {
        int position = 0;
        int removed = 0;
        int added = 0;
        int caretBefore = 0;
        QString textAfter; // the whole text, taken only when it goes beyond
    };

    void measure(int position, int removed, int added);
    bool withinBounds(int position, int added) const;
    void takeBack();
    // The text as it stood before `change`, from the text once Undo has
    // undone it: Undo may have undone more with it, as the document joins
    // typed letters or deleted ones into one step.
    static QString textBefore(const Change &change, const QString &undone);

    QPlainTextEdit *m_editor = nullptr;
    Checked m_checked = Checked::List;
    int m_caret = 0; // where the caret stood after the last change or move
    bool m_takingBack = false;
    std::optional<Change> m_beyond;
};

} // namespace vardelle
