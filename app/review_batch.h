#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class QPlainTextEdit;
class QShortcut;
class QWidget;

namespace vardelle {

// A batch of reviews composed into the end of the review box, each followed
// by a line break. A small batch goes in at once, as one change; a larger one
// is composed a slice at a time between events, so that the window keeps
// answering while it grows, and Escape in the window stops it half-way.
// While the user types or clicks, the batch waits (UserTurnMilliseconds from
// the latest key or click): the window, and a screen reader asking it about
// what the key did, are answered at once.
class ReviewBatch final : public QObject {
    Q_OBJECT

public:
    // How a batch ended.
    enum class End {
        Complete, // every review composed
        Stopped, // by Escape, by a new command, or by the program
        Failed, // by a failure, shown in the error box once the batch was over
    };
    Q_ENUM(End)

    // Batches up to this many reviews are composed at once: about 10 ms,
    // less than a user notices.
    static constexpr std::int32_t AtOnceLimit = 1000;
    // How long a batch waits after a key or a click.
    static constexpr int UserTurnMilliseconds = 500;

    using Composer = std::function<std::u16string()>;
    // `window` is where Escape stops a batch under way; the batch is its child.
    ReviewBatch(QPlainTextEdit &box, QWidget &window);

    // Composes `count` reviews with `compose` (none when `count` is 0 or
    // less). A small batch is done before this returns; a larger one goes on
    // from the event loop. Either way `finished` says when it is over.
    void start(std::int32_t count, Composer compose);
    // Ends a batch under way; what is composed so far stays in the box.
    void stop();
    bool isRunning() const { return m_slices.isActive() || m_userTurn.isActive(); }

signals:
    // How far a batch under way has come, in whole percent, when that changes.
    void progressed(int percent);
    // The batch is over, with `composed` reviews in the box.
    void finished(int composed, vardelle::ReviewBatch::End end);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveUserTurn();
    void composeAtOnce();
    void composeSlice();
    QString nextSlice(std::int32_t &reviews, const QElapsedTimer &clock);
    void paceNextSlice(qsizetype characters, qint64 nanoseconds);
    void finish(End end);
    void fail(std::exception_ptr failure);

    QPlainTextEdit *m_box = nullptr;
    QShortcut *m_stopKey = nullptr; // a child
    Composer m_compose;
    QTimer m_slices;
    QTimer m_userTurn; // while on, the batch waits
    std::int32_t m_count = 0;
    std::int32_t m_composed = 0; // and in the box
    int m_percent = 0;
    qsizetype m_sliceCharacters = 0; // the next slice's length
};

} // namespace vardelle
