#pragma once

#include <QAccessibleWidget>

#include <optional>

class QLineEdit;

namespace vardelle {

// A one-line field as a screen reader sees it: its text, caret, selection and
// editing, as Qt's own, but asking for the word or sentence at the end of the
// text (or at -1, which means the end) gets the last one instead of leaving
// the program spinning in Qt 6.4's search for a boundary past the text.
class TextFieldAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccessible(QLineEdit *field);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *field() const;
    // The offset a query around `offset` starts from (-2 is the caret's); none
    // when the field hides its text, with the span set empty.
    std::optional<int> queryOffset(int offset, int *startOffset, int *endOffset) const;
    // What a reader may read: the text, or nothing where the field hides it.
    QString shownText() const;
};

// Makes every one-line field of the program a TextFieldAccessible. Call
// before the fields exist, as a reader may ask for them at once.
void ExposeTextFieldsSafely();

} // namespace vardelle
