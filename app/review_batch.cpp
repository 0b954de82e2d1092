#include "review_batch.h"

#include "caret_keeping_append.h"
#include "error_box.h"
#include "line_break.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vardelle {

namespace {

// A slice, composed and put into the box, takes about this long before the
// window handles its events again: short enough that typing and clicks feel
// immediate, and that a screen reader, which asks the window many questions
// for each key, gets its answers quickly.
constexpr qint64 SliceNanoseconds = 15'000'000;
// The clock is read once every this many reviews, not after each.
constexpr int ReviewsBetweenClockReads = 32;
// Putting text into the box costs several times what composing it does, and
// more as the box grows: each slice is as long as the last one's pace allows.
constexpr qsizetype FirstSliceCharacters = 16'384;
constexpr qsizetype ShortestSliceCharacters = 1'024;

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
    m_userTurn.setSingleShot(true);
    m_userTurn.setInterval(UserTurnMilliseconds);
    connect(&m_userTurn, &QTimer::timeout, &m_slices, qOverload<>(&QTimer::start));
}

void ReviewBatch::start(std::int32_t count, Composer compose)
{
    stop();
    m_compose = std::move(compose);
    m_count = count;
    m_composed = 0;
    m_percent = 0;
    m_sliceCharacters = FirstSliceCharacters;
    if (count <= AtOnceLimit) {
        composeAtOnce();
        return;
    }
    // The undo history would keep a second copy of every slice.
    m_box->document()->setUndoRedoEnabled(false);
    m_stopKey->setEnabled(true);
    QCoreApplication::instance()->installEventFilter(this);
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
        QElapsedTimer clock;
        clock.start();
        std::int32_t reviews = 0;
        const QString slice = nextSlice(reviews, clock);
        AppendLeavingCaret(*m_box, slice);
        m_composed += reviews;
        paceNextSlice(slice.size(), clock.nsecsElapsed());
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

// The reviews that follow those in the box, each with its line break, up to
// the slice's length in characters or its time by `clock`, whichever comes
// first; `reviews` is how many.
QString ReviewBatch::nextSlice(std::int32_t &reviews, const QElapsedTimer &clock)
{
    QString slice;
    while (m_composed + reviews < m_count && slice.size() < m_sliceCharacters) {
        const std::u16string review = m_compose();
        slice.append(QStringView(review));
        slice.append(BoxLineBreak);
        ++reviews;
        if (reviews % ReviewsBetweenClockReads == 0 && clock.nsecsElapsed() >= SliceNanoseconds)
            break;
    }
    return slice;
}

// The next slice as long as `characters` took `nanoseconds` to compose and
// put in the box would take SliceNanoseconds.
void ReviewBatch::paceNextSlice(qsizetype characters, qint64 nanoseconds)
{
    m_sliceCharacters
        = std::max(ShortestSliceCharacters, characters * SliceNanoseconds / std::max<qint64>(nanoseconds, 1));
}

// Sees every event of the program while a batch goes on in slices.
bool ReviewBatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        giveUserTurn();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ReviewBatch::giveUserTurn()
{
    if (!isRunning())
        return;
    m_slices.stop();
    m_userTurn.start();
}

void ReviewBatch::finish(End end)
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_slices.stop();
    m_userTurn.stop();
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
