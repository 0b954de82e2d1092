#include "list_loading.h"

#include "caret_keeping_append.h"
#include "line_break.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vardelle {

namespace {

// Code units put in at one go: some thousand short lines, a millisecond or
// two, so that a slice ends close to its time.
constexpr std::size_t ChunkUnits = std::size_t {16} * 1024;

// Whatever would change an editor's text or read its text as a whole:
// typing, an input method, a drop, a paste with the middle button, the
// context menu's paste.
bool ChangesText(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
        return static_cast<const QMouseEvent &>(event).button() == Qt::MiddleButton;
    default:
        return false;
    }
}

} // namespace

ListLoading::ListLoading(QObject *parent) : QObject(parent)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &ListLoading::fillSlice);
}

void ListLoading::replace(QPlainTextEdit &editor, std::u16string text)
{
    watch(editor);
    m_pending.push_back({&editor, std::move(text)});
}

void ListLoading::start()
{
    fillSlice();
}

void ListLoading::finish()
{
    if (isWhole())
        return;
    m_nextSlice.stop();
    while (!m_pending.empty())
        fillChunk(m_pending.front());
    emit whole();
}

void ListLoading::fillSlice()
{
    if (m_pending.empty())
        return;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.elapsed() < SliceMilliseconds)
        fillChunk(m_pending.front());
    if (m_pending.empty())
        emit whole();
    else
        m_nextSlice.start();
}

// The next whole lines of the first list still to fill, about ChunkUnits of
// them, put at the end of its editor: split after a CR LF, so that the pieces
// make the same lines as the whole would. No undo step is kept, as the
// loaded text is where editing starts.
void ListLoading::fillChunk(Pending &pending)
{
    QPlainTextEdit *editor = pending.editor;
    if (editor == nullptr) {
        m_pending.pop_front();
        return;
    }
    const std::u16string_view rest = std::u16string_view(pending.text).substr(pending.done);
    const std::size_t lineEnd = rest.size() > ChunkUnits ? rest.find(TextLineBreak, ChunkUnits) : rest.npos;
    const std::size_t length = lineEnd == rest.npos ? rest.size() : lineEnd + TextLineBreak.size();
    const QString chunk
        = QString::fromRawData(reinterpret_cast<const QChar *>(rest.data()), static_cast<qsizetype>(length));

    if (pending.done == 0) {
        // After each change the editor lays out its last lines to find how
        // far it scrolls, unless it may scroll its last line up to the top:
        // while the list grows at its end, those lines would be new each time.
        pending.centredBefore = editor->centerOnScroll();
        editor->setCenterOnScroll(true);
        // The first lines replace the whole text and leave the caret at the
        // start, where editing starts: the rest goes in after the caret and
        // never carries it, so it is never put back, which would lay out
        // every line between the two places.
        editor->setPlainText(chunk);
    } else {
        QTextDocument *document = editor->document();
        document->setUndoRedoEnabled(false);
        AppendLeavingCaret(*editor, chunk);
        document->setUndoRedoEnabled(true);
    }

    pending.done += length;
    if (pending.done == pending.text.size()) {
        editor->setCenterOnScroll(pending.centredBefore);
        m_pending.pop_front();
    }
}

void ListLoading::watch(QPlainTextEdit &editor)
{
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);
}

bool ListLoading::eventFilter(QObject *, QEvent *event)
{
    if (!isWhole() && ChangesText(*event))
        finish();
    return false;
}

} // namespace vardelle
