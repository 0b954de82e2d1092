/*
 * Intercepts key presses on the combo box and handles typed characters and Backspace itself, so
 * the edit part never gets those keys. The text as it would stand after the key is looked up among
 * the items, and a match leaves the untyped tail selected for the next key to replace. Without a
 * match the key is entered as it is, and the picked item is dropped after the edit has changed,
 * because dropping it empties the edit part.
 */
#include "combo_completion.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace vardelle {

namespace {

bool IsTypedText(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    // Return, Tab and Escape can carry control characters as their text; they must go on to the
    // combo box as keys.
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

} // namespace

ComboCompletion::ComboCompletion(QComboBox &combo) : QObject(&combo), m_combo(&combo)
{
    // Qt's own inline completer would compete with ours and never drop the
    // picked item.
    m_combo->setCompleter(nullptr);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The combo box is its edit part's focus proxy, so keys reach the combo box first.
    m_combo->installEventFilter(this);
}

bool ComboCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo || event->type() != QEvent::KeyPress || m_combo->lineEdit() == nullptr)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (key.key() == Qt::Key_Backspace && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        backspace();
        return true;
    }
    if (IsTypedText(key)) {
        type(key.text());
        return true;
    }
    return false;
}

void ComboCompletion::type(const QString &typed)
{
    QLineEdit &edit = *m_combo->lineEdit();
    QString text = edit.text();
    // With "Anna" shown and "nna" selected after "A", typing "n" replaces three characters from
    // position 1: the text looked up is "An", and "na" is selected next.
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int removed = edit.hasSelectedText() ? int(edit.selectedText().size()) : 0;
    text.replace(start, removed, typed);

    const int item = firstItemBeginningWith(text);
    if (item < 0) {
        edit.insert(typed); // keeps the user's undo step and caret handling
        unpickKeepingText();
        return;
    }
    // The index goes first: changing it rewrites the edit part, which would undo a selection made
    // earlier.
    m_combo->setCurrentIndex(item);
    const QString itemText = m_combo->itemText(item);
    edit.setText(itemText); // also when the index did not change: the edit may differ
    const int typedLength = int(text.size());
    edit.setSelection(typedLength, int(itemText.size()) - typedLength);
}

void ComboCompletion::backspace()
{
    m_combo->lineEdit()->backspace();
    unpickKeepingText();
}

void ComboCompletion::unpickKeepingText()
{
    QLineEdit &edit = *m_combo->lineEdit();
    // With no item picked the edit is left alone, since setText would clear its undo history.
    if (m_combo->currentIndex() < 0)
        return;
    const QString text = edit.text();
    const int caret = edit.cursorPosition();
    m_combo->setCurrentIndex(-1); // empties the edit part
    edit.setText(text);
    edit.setCursorPosition(caret);
}

int ComboCompletion::firstItemBeginningWith(const QString &text) const
{
    for (int i = 0; i < m_combo->count(); ++i) {
        if (m_combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace vardelle
