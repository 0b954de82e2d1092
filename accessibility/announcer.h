#pragma once

#include <QLabel>
#include <QRect>
#include <QTimer>

namespace vardelle {

// Tells the user what a command did without taking the focus from where it
// is. A screen reader hears it as a notification (an object of that role
// that appears); a sighted user sees the same words for a few seconds in a
// balloon drawn like a tool tip. The balloon is part of the window, in a
// corner that holds no control: it covers nothing the user may click or read
// next, every click goes through it, and it moves and goes with the window.
class Announcer final : public QLabel {
    Q_OBJECT

public:
    // How long the balloon stays.
    static constexpr int ShownMilliseconds = 5000;

    // `place` is the balloon's room in `window`'s pixels: a part of the
    // window that no control takes. News longer than it fits is cut for the
    // eye; the reader gets the whole of it.
    Announcer(QWidget &window, const QRect &place);

    // Shows `news` and tells the screen reader; news that comes while earlier
    // news shows replaces it.
    void announce(const QString &news);
    // Moves the balloon's room, and the balloon if it shows.
    void setPlace(const QRect &place);

private:
    void fitIntoPlace();

    QRect m_place;
    QTimer m_hideTimer {this};
};

} // namespace vardelle
