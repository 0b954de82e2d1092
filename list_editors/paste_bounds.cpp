#include "paste_bounds.h"

#include "error_box.h"
#include "failure.h"
#include "list_bounds.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vardelle {

namespace {

// The lines `text` would make of the editor's lines: as many more as it
// breaks.
std::size_t BreaksIn(std::u16string_view text)
{
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        breaks += EndsEditorLine(text, at) ? 1 : 0;
    return breaks;
}

} // namespace

PasteBounds::PasteBounds(QPlainTextEdit &editor, Checked checked)
    : QObject(&editor), m_editor(&editor), m_checked(checked)
{
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);
}

bool PasteBounds::fits(const QTextCursor &at, const QString &text) const
{
    const QTextDocument *document = m_editor->document();
    const QTextBlock first = document->findBlock(at.selectionStart());
    const QTextBlock last = document->findBlock(at.selectionEnd());
    // The lines the paste touches, as they would stand after it.
    const std::u16string lines = (first.text().left(at.selectionStart() - first.position()) + text
        + last.text().mid(at.selectionEnd() - last.position()))
                                     .toStdU16String();
    const auto linesAfter
        = static_cast<std::size_t>(document->blockCount() - (last.blockNumber() - first.blockNumber()))
        + BreaksIn(lines);
    // The document's last block is the empty line after a final break.
    const bool within = m_checked == Checked::Characters
        ? !HoldsOverlongCharacter(lines)
        : !BeyondListBounds(lines) && linesAfter <= ListBounds::MostLines + 1;
    if (within)
        return true;
    RunHandler([] { throw Failure("Text exceeds memo capacity"); });
    return false;
}

// The editor's own menu, as it would show it, with a Paste that is checked
// first.
bool PasteBounds::showMenu(const QPoint &position, const QPoint &globalPosition)
{
    QMenu *menu = m_editor->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste"))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, m_editor, [this] {
            if (fits(m_editor->textCursor(), QGuiApplication::clipboard()->text()))
                m_editor->paste();
        });
    }
    menu->popup(globalPosition);
    return true;
}

// Each way text is pasted or dropped in: the keys, the context menu, the
// middle button (the selection, where the system has one), a drop. True when
// the event is taken here.
bool PasteBounds::eventFilter(QObject *, QEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return !fits(m_editor->textCursor(), clipboard->text());
        return false;
    case QEvent::ContextMenu: {
        const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        return showMenu(menuEvent->pos(), menuEvent->globalPos());
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        return !fits(
            m_editor->cursorForPosition(mouse->position().toPoint()), clipboard->text(QClipboard::Selection));
    }
    case QEvent::Drop: {
        const auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData() == nullptr || !drop->mimeData()->hasText())
            return false;
        return !fits(m_editor->cursorForPosition(drop->position().toPoint()), drop->mimeData()->text());
    }
    default:
        return false;
    }
}

} // namespace vardelle
