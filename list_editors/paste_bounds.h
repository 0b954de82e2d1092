#pragma once

#include <QObject>

class QPlainTextEdit;
class QString;
class QTextCursor;

namespace vardelle {

// Refuses a paste or a drop into a list editor that would take its list
// beyond ListBounds, with "Text exceeds memo capacity", before the editor
// lays out any of it: the editor lays out a whole line again at each key and
// each blink of the caret, so a line of a mebibyte or a letter under
// thousands of accents pasted in would have the window crawl for as long as
// the caret stays there. The list is left as it was. Typing is left alone:
// nobody types a line that long. A box that wraps its lines is held to the
// bound on characters alone.
class PasteBounds final : public QObject {
    Q_OBJECT

public:
    enum class Checked { List, Characters };

    // Watches `editor`, whose child it becomes.
    explicit PasteBounds(QPlainTextEdit &editor, Checked checked = Checked::List);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether `text` put in at `at` (replacing its selection) keeps the list
    // within the bounds; shows the failure when it does not.
    bool fits(const QTextCursor &at, const QString &text) const;
    bool showMenu(const QPoint &position, const QPoint &globalPosition);

    QPlainTextEdit *m_editor = nullptr;
    Checked m_checked = Checked::List;
};

} // namespace vardelle
