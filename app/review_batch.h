#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

class QPlainTextEdit;

namespace vardelle {

// A batch of reviews composed into the end of the review box, each followed
// by a line break. A small batch goes in at once, as one change; a larger one
// is composed a slice at a time between events, so that the window keeps
// answering while it grows, and it can be stopped half-way.
class ReviewBatch final : public QObject {
    Q_OBJECT

public:
    // Batches up to this many reviews are composed at once: about 10 ms,
    // less than a user notices.
    static constexpr std::int32_t AtOnceLimit = 1000;

    using Composer = std::function<std::u16string()>;
    ReviewBatch(QPlainTextEdit &box, Composer compose, QObject *parent = nullptr);

    // Composes `count` reviews (none when it is 0 or less). A small batch is
    // done before this returns; a larger one goes on from the event loop.
    // Either way `finished` says when it is done.
    void start(std::int32_t count);
    // Ends a batch under way; what is composed so far stays in the box.
    void stop();
    bool isRunning() const { return m_slices.isActive(); }

signals:
    // How far a batch under way has come, in whole percent, when that changes.
    void progressed(int percent);
    // The batch is over: `complete` when all of it was composed, else stopped.
    void finished(int composed, bool complete);

private:
    void composeAtOnce();
    void composeSlice();
    void finish(bool complete);

    QPlainTextEdit *m_box = nullptr;
    Composer m_compose;
    QTimer m_slices;
    std::int32_t m_count = 0;
    std::int32_t m_composed = 0;
    int m_percent = 0;
};

} // namespace vardelle
