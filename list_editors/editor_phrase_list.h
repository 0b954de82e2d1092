#pragma once

#include "phrase_list.h"

class QPlainTextEdit;

namespace vardelle {

// The phrases of a list editor, read straight from its document at the moment
// of the call: one block a phrase, so nothing is copied but the phrase drawn.
class EditorPhraseList final : public PhraseList {
public:
    explicit EditorPhraseList(const QPlainTextEdit &editor);

    std::size_t count() const override;
    void appendPhrase(std::size_t index, std::u16string &out) const override;

private:
    const QPlainTextEdit *m_editor = nullptr;
};

} // namespace vardelle
