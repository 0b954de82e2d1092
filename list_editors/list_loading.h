#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <string>

class QEvent;
class QPlainTextEdit;

namespace vardelle {

// Puts the loaded lists into their editors a slice at a time between events,
// so that the window shows and answers while six long lists fill. The lists
// are whole before anything can use or change them: finish() fills the rest
// at once, and is run before a key, a paste or a drop reaches an editor still
// filling; the generate commands run it first too.
class ListLoading final : public QObject {
    Q_OBJECT

public:
    // The longest a slice of filling holds up the events, in milliseconds.
    static constexpr int SliceMilliseconds = 20;

    explicit ListLoading(QObject *parent = nullptr);

    // Replaces the whole text of `editor` with `text` (lines ending with
    // CR LF), after whatever came before it.
    void replace(QPlainTextEdit &editor, std::u16string text);
    // Fills a first slice now and the rest between events.
    void start();
    // Fills everything still to come, at once.
    void finish();
    bool isWhole() const { return m_pending.empty(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The last list is whole.
    void whole();

private:
    struct Pending {
        QPointer<QPlainTextEdit> editor;
        std::u16string text;
        std::size_t done = 0; // code units put in so far
        bool centredBefore = false; // the editor's centerOnScroll
    };

    void fillSlice();
    void fillChunk(Pending &pending);
    void watch(QPlainTextEdit &editor);

    std::deque<Pending> m_pending;
    QTimer m_nextSlice;
};

} // namespace vardelle
