/*
 * Answers a screen reader's queries about a QLineEdit and carries out its edits, working on the
 * live field and keeping no copy of its text. A factory makes the object for Qt, and
 * interface_cast hands out its text and editing sides. Queries for the text around an offset pass
 * through queryOffset, which resolves the caret's offset and stops at a field that hides its text;
 * the rest go to Qt's own boundary search, with textAtOffset first moving some offsets back from
 * the end. Deletions and insertions both end in replaceText.
 */
#include "text_field_accessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace vardelle {

namespace {

QAccessibleInterface *TextFieldFactory(const QString &, QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    // Null tells Qt that this factory does not handle the object, so the other factories get their
    // turn.
    return field == nullptr ? nullptr : new TextFieldAccessible(field);
}

// Qt 6.4 looks for the end of a word or sentence past the last character
// for ever; at the end of the text the word or sentence meant is the last.
bool SearchesPastTheEnd(int offset, int length, QAccessible::TextBoundaryType boundaryType)
{
    const bool item
        = boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary;
    return item && length > 0 && (offset == -1 || offset == length);
}

} // namespace

TextFieldAccessible::TextFieldAccessible(QLineEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
    // Qt reports the objects connected to these signals as related to the field. The signatures
    // are plain strings, so the compiler does not catch a misspelt one.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *TextFieldAccessible::field() const
{
    // The cast holds because the constructor takes nothing but a QLineEdit.
    return static_cast<QLineEdit *>(widget());
}

QString TextFieldAccessible::shownText() const
{
    return field()->echoMode() == QLineEdit::Normal ? field()->text() : QString();
}

QString TextFieldAccessible::text(QAccessible::Text t) const
{
    QString text;
    if (t == QAccessible::Value) {
        // A masked field gives one asterisk per character, "abc" as "***", so a reader can tell
        // its length; a NoEcho field gives not even that and falls through to the base class.
        if (field()->echoMode() == QLineEdit::Normal)
            text = field()->text();
        else if (field()->echoMode() != QLineEdit::NoEcho)
            text = QString(field()->text().size(), u'*');
    }
    if (text.isEmpty())
        text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description)
        text = field()->placeholderText();
    return text;
}

void TextFieldAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    QString fixed = text;
    if (const QValidator *validator = field()->validator(); validator != nullptr) {
        int position = 0;
        // fixup edits its argument in place, hence the copy. It runs before validate, so a
        // repairable value is accepted; an Intermediate result passes too, and only Invalid leaves
        // the field as it was.
        validator->fixup(fixed);
        if (validator->validate(fixed, position) == QValidator::Invalid)
            return;
    }
    field()->setText(fixed);
}

QAccessible::State TextFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.readOnly = field()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    if (field()->hasSelectedText())
        state.selected = true;
    return state;
}

void *TextFieldAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The caller receives a void pointer and cannot adjust it, so each cast must already point at
    // the base class that was asked for.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

// A field has no attributes: its whole text is one run. A run per character,
// ending where it starts, is joined by a reader into one that stops short of
// the last character, which it then leaves out as it reads the field.
QString TextFieldAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

int TextFieldAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

// Measured from the caret, whose place the field reports, so that a text
// scrolled sideways is measured where it shows.
QRect TextFieldAccessible::characterRect(int offset) const
{
    const QString text = shownText();
    if (offset < 0 || offset >= text.size())
        return {};
    const QFontMetrics metrics(field()->font());
    const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the caret at 5 and x = 60, offset 2 measures characters 2 to 4; if they are 24 pixels
    // wide, the character starts at 36. An offset past the caret adds the width instead, and one
    // at the caret adds nothing.
    const int caretAt = field()->cursorPosition();
    const int first = std::min(offset, caretAt);
    const int between = metrics.horizontalAdvance(text.mid(first, std::abs(offset - caretAt)));
    const int x = offset >= caretAt ? caret.x() + between : caret.x() - between;
    const QRect local(x, caret.y(), metrics.horizontalAdvance(text.mid(offset, 1)), caret.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int TextFieldAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

int TextFieldAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = field()->mapFromGlobal(point);
    if (!field()->rect().contains(local))
        return -1;
    // The result is a caret position, so a point to the right of the last character gives the
    // text's length.
    return field()->cursorPositionAt(local);
}

void TextFieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

QString TextFieldAccessible::text(int startOffset, int endOffset) const
{
    // The end is exclusive: 1 and 3 in "hello" give "el". Reversed offsets must stop here, as mid
    // takes a length of -1 to mean the rest of the text.
    if (startOffset > endOffset)
        return {};
    return shownText().mid(startOffset, endOffset - startOffset);
}

QString TextFieldAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    const std::optional<int> from = queryOffset(offset, startOffset, endOffset);
    return from ? QAccessibleTextInterface::textBeforeOffset(*from, boundaryType, startOffset, endOffset)
                : QString();
}

QString TextFieldAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    const std::optional<int> from = queryOffset(offset, startOffset, endOffset);
    return from ? QAccessibleTextInterface::textAfterOffset(*from, boundaryType, startOffset, endOffset)
                : QString();
}

QString TextFieldAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    std::optional<int> from = queryOffset(offset, startOffset, endOffset);
    if (!from)
        return {};
    const int length = characterCount();
    // In "ab cd", offset 5 or -1 becomes 4, inside "cd". Other boundary types keep their offset,
    // and an empty text has no last character to step back to.
    if (SearchesPastTheEnd(*from, length, boundaryType))
        from = length - 1;
    return QAccessibleTextInterface::textAtOffset(*from, boundaryType, startOffset, endOffset);
}

std::optional<int> TextFieldAccessible::queryOffset(int offset, int *startOffset, int *endOffset) const
{
    if (field()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return std::nullopt;
    }
    // Only -2 is resolved here; -1 goes through unchanged for the caller to deal with.
    return offset == -2 ? cursorPosition() : offset;
}

void TextFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void TextFieldAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int TextFieldAccessible::characterCount() const
{
    return static_cast<int>(field()->text().size());
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    // The second move decides where the caret stays: at startIndex.
    field()->setCursorPosition(startIndex);
}

void TextFieldAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TextFieldAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TextFieldAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    const QString old = field()->text();
    // An end equal to the size is allowed, so text can be appended; any other range outside the
    // text leaves the field untouched.
    if (startOffset < 0 || startOffset > endOffset || endOffset > old.size())
        return;
    QString changed = old;
    changed.replace(startOffset, endOffset - startOffset, text);
    // Replacing 1 to 3 of "hello" with "u" gives "hulo", set in one step so that textChanged fires
    // once. setText also moves the caret to the end and drops the selection.
    field()->setText(changed);
}

void ExposeTextFieldsSafely()
{
    // The static initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&TextFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vardelle
