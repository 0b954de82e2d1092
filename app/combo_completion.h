#pragma once

#include <QObject>

class QComboBox;
class QKeyEvent;

namespace vardelle {

// Completes the edit part of a combo box as the user types: the first item
// that the text begins with (case ignored) is picked and the rest of its text
// added and selected; a text that begins no item, and Backspace, leave no item
// picked.
class ComboCompletion final : public QObject {
public:
    // Installs itself on `combo` (editable, with a line edit) and is owned by it.
    explicit ComboCompletion(QComboBox &combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void type(const QString &typed);
    void backspace();
    // Drops the picked item but keeps what the edit part shows.
    void unpickKeepingText();
    int firstItemBeginningWith(const QString &text) const;

    QComboBox *m_combo = nullptr;
};

} // namespace vardelle
