#include "review_batch.h"

#include "error_box.h"
#include "line_break.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vardelle {

namespace {

// A slice composes for this long before the window handles its events again:
// short enough that typing and clicks feel immediate.
constexpr qint64 SliceMilliseconds = 30;
// The clock is read once every this many reviews, not after each.
constexpr int ReviewsBetweenClockReads = 32;

} // namespace

// Escape stops a batch, as it stops a page loading or a search; it is the
// window's only while a batch goes on.
ReviewBatch::ReviewBatch(QPlainTextEdit &box, QWidget &window)
    : QObject(&window), m_box(&box), m_stopKey(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, this, &ReviewBatch::stop);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &ReviewBatch::composeSlice);
}

void ReviewBatch::start(std::int32_t count, Composer compose)
{
    stop();
    m_compose = std::move(compose);
    m_count = count;
    m_composed = 0;
    m_percent = 0;
    if (count <= AtOnceLimit) {
        composeAtOnce();
        return;
    }
    // The undo history would keep a second copy of every slice.
    m_box->document()->setUndoRedoEnabled(false);
    m_stopKey->setEnabled(true);
    m_slices.start();
}

void ReviewBatch::stop()
{
    if (isRunning())
        finish(End::Stopped);
}

// Composed whole and put into the box once: one layout for the batch, not one
// a line.
void ReviewBatch::composeAtOnce()
{
    try {
        std::u16string batch;
        for (std::int32_t i = 0; i < m_count; ++i) {
            batch += m_compose();
            batch += TextLineBreak;
        }
        if (!batch.empty())
            m_box->setPlainText(QString::fromStdU16String(batch));
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    m_composed = std::max(m_count, 0);
    finish(End::Complete);
}

// Called from the event loop, where nothing may escape: a failure ends the
// batch.
void ReviewBatch::composeSlice()
{
    try {
        std::int32_t reviews = 0;
        const QString slice = nextSlice(reviews);
        QTextCursor end(m_box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(slice);
        m_composed += reviews;
    } catch (...) {
        fail(std::current_exception());
        return;
    }

    if (m_composed == m_count) {
        finish(End::Complete);
        return;
    }
    const int percent = static_cast<int>(std::int64_t {m_composed} * 100 / m_count);
    if (percent != m_percent) {
        m_percent = percent;
        emit progressed(percent);
    }
}

// The reviews that follow those in the box, each with its line break, for
// about SliceMilliseconds; `reviews` is how many.
QString ReviewBatch::nextSlice(std::int32_t &reviews)
{
    QString slice;
    QElapsedTimer clock;
    clock.start();
    while (m_composed + reviews < m_count) {
        const std::u16string review = m_compose();
        slice.append(QStringView(review));
        slice.append(BoxLineBreak);
        ++reviews;
        if (reviews % ReviewsBetweenClockReads == 0 && clock.elapsed() >= SliceMilliseconds)
            break;
    }
    return slice;
}

void ReviewBatch::finish(End end)
{
    m_slices.stop();
    m_stopKey->setEnabled(false);
    m_compose = nullptr; // and the lists it holds
    m_box->document()->setUndoRedoEnabled(true);
    emit finished(m_composed, end);
}

// The batch is over before the failure is shown: the box's own event loop
// must not run another slice, which would fail again behind it.
void ReviewBatch::fail(std::exception_ptr failure)
{
    finish(End::Failed);
    ReportFailure(std::move(failure));
}

} // namespace vardelle
