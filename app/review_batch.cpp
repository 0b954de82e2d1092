#include "review_batch.h"

#include "line_break.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace vardelle {

namespace {

// A slice composes for this long before the window handles its events again:
// short enough that typing and clicks feel immediate.
constexpr qint64 SliceMilliseconds = 30;
// The clock is read once every this many reviews, not after each.
constexpr int ReviewsBetweenClockReads = 32;

} // namespace

ReviewBatch::ReviewBatch(QPlainTextEdit &box, Composer compose, QObject *parent)
    : QObject(parent), m_box(&box), m_compose(std::move(compose))
{
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &ReviewBatch::composeSlice);
}

void ReviewBatch::start(std::int32_t count)
{
    stop();
    m_count = count;
    m_composed = 0;
    m_percent = 0;
    if (count <= AtOnceLimit) {
        composeAtOnce();
        return;
    }
    // The undo history would keep a second copy of every slice.
    m_box->document()->setUndoRedoEnabled(false);
    m_slices.start();
}

void ReviewBatch::stop()
{
    if (isRunning())
        finish(false);
}

// Composed whole and put into the box once: one layout for the batch, not one
// a line.
void ReviewBatch::composeAtOnce()
{
    std::u16string batch;
    for (; m_composed < m_count; ++m_composed) {
        batch += m_compose();
        batch += TextLineBreak;
    }
    if (!batch.empty())
        m_box->setPlainText(QString::fromStdU16String(batch));
    emit finished(m_composed, true);
}

void ReviewBatch::composeSlice()
{
    QString slice;
    QElapsedTimer clock;
    clock.start();
    while (m_composed < m_count) {
        const std::u16string review = m_compose();
        slice.append(QStringView(review));
        slice.append(BoxLineBreak);
        ++m_composed;
        if (m_composed % ReviewsBetweenClockReads == 0 && clock.elapsed() >= SliceMilliseconds)
            break;
    }
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(slice);

    if (m_composed == m_count) {
        finish(true);
        return;
    }
    const int percent = static_cast<int>(std::int64_t {m_composed} * 100 / m_count);
    if (percent != m_percent) {
        m_percent = percent;
        emit progressed(percent);
    }
}

void ReviewBatch::finish(bool complete)
{
    m_slices.stop();
    m_box->document()->setUndoRedoEnabled(true);
    emit finished(m_composed, complete);
}

} // namespace vardelle
