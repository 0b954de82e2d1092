#pragma once

#include "phrase_loader.h"
#include "review_composer.h"

#include <array>

class QPlainTextEdit;

namespace vardelle {

class ListLoading;

// The six list editors as the places that ReadPhraseFilesInto fills: list 1
// to 5 in Memo1 to Memo5, list 6 in Memo7, each through `loading`. A text
// beyond ListBounds fails ("Cannot open file ..." naming the list's phrase
// file) and is not shown.
class EditorListSink final : public PhraseListSink {
public:
    EditorListSink(const std::array<QPlainTextEdit *, PhraseListCount> &editors, ListLoading &loading);

    void setListText(int number, std::u16string text) override;

private:
    std::array<QPlainTextEdit *, PhraseListCount> m_editors {};
    ListLoading *m_loading = nullptr;
};

} // namespace vardelle
