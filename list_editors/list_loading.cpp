#include "list_loading.h"

#include "caret_keeping_append.h"
#include "line_break.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPoint>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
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

// Whether text put at the end of `editor` would be out of its view: the line
// at the view's lower edge comes before the last one.
bool EndBelowView(const QPlainTextEdit &editor)
{
    const QTextBlock atLowerEdge = editor.cursorForPosition(QPoint(0, editor.viewport()->height())).block();
    return atLowerEdge.blockNumber() < editor.document()->blockCount() - 1;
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
    // A text still to come would be replaced as soon as it was whole.
    std::erase_if(m_pending, [&editor](const Pending &pending) {
        if (pending.editor != &editor)
            return false;
        if (pending.done != 0)
            editor.setCenterOnScroll(pending.centredBefore);
        return true;
    });
    m_pending.push_back({&editor, std::move(text)});
}

// What each editor shows goes in before the rest of any list: the window
// opens with every list's first lines, and what comes after them lands
// below the views, which then have nothing to draw again.
void ListLoading::start()
{
    if (isWhole())
        return;
    for (auto pending = m_pending.begin(); pending != m_pending.end();)
        pending = pending->done == 0 && fillChunk(*pending) ? m_pending.erase(pending) : std::next(pending);
    if (isWhole())
        emit whole();
    else
        fillSlice();
}

void ListLoading::finish()
{
    if (isWhole())
        return;
    m_nextSlice.stop();
    while (!m_pending.empty()) {
        if (fillChunk(m_pending.front()))
            m_pending.pop_front();
    }
    emit whole();
}

void ListLoading::fillSlice()
{
    if (m_pending.empty())
        return;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.elapsed() < SliceMilliseconds) {
        if (fillChunk(m_pending.front()))
            m_pending.pop_front();
    }
    if (m_pending.empty())
        emit whole();
    else
        m_nextSlice.start();
}

// The next whole lines of the first list still to fill, about ChunkUnits of
// them, put at the end of its editor: split after a CR LF, so that the pieces
// make the same lines as the whole would. No undo step is kept, as the
// loaded text is where editing starts.
bool ListLoading::fillChunk(Pending &pending)
{
    QPlainTextEdit *editor = pending.editor;
    if (editor == nullptr)
        return true;
    if (pending.done == 0) {
        editor->clear();
        // After each change the editor lays out its last lines to find how
        // far it scrolls, unless it may scroll its last line up to the top:
        // while the list grows at its end, those lines would be new each time.
        pending.centredBefore = editor->centerOnScroll();
        editor->setCenterOnScroll(true);
    }
    const std::u16string_view rest = std::u16string_view(pending.text).substr(pending.done);
    const std::size_t lineEnd = rest.size() > ChunkUnits ? rest.find(TextLineBreak, ChunkUnits) : rest.npos;
    const std::size_t length = lineEnd == rest.npos ? rest.size() : lineEnd + TextLineBreak.size();

    QTextDocument *document = editor->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // Lines that come below the view change nothing it shows, yet the layout
    // would have the editor draw its whole view again, which for lines of
    // thousands of characters takes longer than putting them in: it is only
    // told that the document grew.
    const bool unseen = endBelowView(pending);
    document->setUndoRedoEnabled(false);
    {
        const QSignalBlocker quiet(unseen ? layout : nullptr);
        // The caret stays at the start, where editing starts.
        AppendLeavingCaret(*editor,
            QString::fromRawData(
                reinterpret_cast<const QChar *>(rest.data()), static_cast<qsizetype>(length)));
    }
    if (unseen)
        emit layout->documentSizeChanged(layout->documentSize());
    document->setUndoRedoEnabled(true);

    pending.done += length;
    if (pending.done != pending.text.size())
        return false;
    editor->setCenterOnScroll(pending.centredBefore);
    return true;
}

// Asked again only once the view has scrolled or changed its height: until
// then the lines it shows stay the same as the list grows at its end.
bool ListLoading::endBelowView(Pending &pending)
{
    const QPlainTextEdit &editor = *pending.editor;
    const std::pair<int, int> view(editor.verticalScrollBar()->value(), editor.viewport()->height());
    if (pending.endBelowViewAt != view)
        pending.endBelowViewAt = EndBelowView(editor) ? std::optional(view) : std::nullopt;
    return pending.endBelowViewAt.has_value();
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
