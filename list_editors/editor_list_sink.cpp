#include "editor_list_sink.h"

#include "file_message.h"
#include "list_bounds.h"
#include "list_loading.h"

#include <utility>

namespace vardelle {

EditorListSink::EditorListSink(
    const std::array<QPlainTextEdit *, PhraseListCount> &editors, ListLoading &loading)
    : m_editors(editors), m_loading(&loading)
{ }

void EditorListSink::setListText(int number, std::u16string text)
{
    // A list that no user keeps and the editor could not take fails as a file
    // that is too large does.
    if (const auto beyond = BeyondListBounds(text))
        ThrowCannotOpen(PhraseFilePath(number), *beyond);
    // The document starts a new block at each CR LF, so each line of the file
    // becomes one block, which is one phrase.
    m_loading->replace(*m_editors.at(static_cast<std::size_t>(number - 1)), std::move(text));
}

} // namespace vardelle
