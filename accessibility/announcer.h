#pragma once

#include <QLabel>
#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;

namespace vardelle {

// The announcer's object name, by which SetUpForReaders gives it the role of
// a notification: a screen reader speaks one as it appears, whatever has the
// focus, where it would pass over a plain label.
inline constexpr QLatin1String AnnouncerName("announcer");

// Tells the user what a command did without taking the focus from where it
// is. A screen reader hears it as a notification (an object of that role
// that appears); a sighted user sees the same words for a few seconds in a
// balloon drawn like a tool tip. The balloon is part of the window, in a
// corner that holds no control: it covers nothing the user may click or read
// next, every click goes through it, and it moves and goes with the window.
//
// Each news is a balloon of its own, whose words never change: a reader runs
// behind a busy window and reads an object's name only when it comes to the
// event, so news written over an earlier one would be spoken for both. A news
// that a newer one replaces goes with its balloon, and a reader that had not
// come to it yet passes it over.
class Announcer final : public QObject {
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
    // The latest news's balloon, shown or gone by its time; none before the first.
    QLabel *balloon() const { return m_balloon; }

private:
    void fitIntoPlace();

    QWidget &m_window;
    QRect m_place;
    QPointer<QLabel> m_balloon; // a child of the window
    QTimer m_hideTimer {this};
};

} // namespace vardelle
