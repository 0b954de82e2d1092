#include "editor_list_sink.h"

#include "file_message.h"
#include "list_bounds.h"

#include <QPlainTextEdit>
#include <QString>

namespace vardelle {

EditorListSink::EditorListSink(const std::array<QPlainTextEdit *, PhraseListCount> &editors)
    : m_editors(editors)
{ }

void EditorListSink::setListText(int number, const std::u16string &text)
{
    // A list that the editor would take too long to show fails as a file
    // that is too large does.
    if (const auto beyond = BeyondListBounds(text))
        ThrowCannotOpen(PhraseFilePath(number), *beyond);
    // The document starts a new block at each CR LF, so each line of the file
    // becomes one block, which is one phrase.
    m_editors.at(static_cast<std::size_t>(number - 1))->setPlainText(QString::fromStdU16String(text));
}

} // namespace vardelle
