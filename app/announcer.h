#pragma once

#include <QLabel>
#include <QTimer>

namespace vardelle {

// Tells the user what a command did without taking the focus from where it
// is. A screen reader hears it as a notification (an object of that role
// that appears); a sighted user sees the same words for a few seconds in a
// balloon drawn like a tool tip over the box that the command filled, so that
// the window's layout and captions stay as they are.
class Announcer final : public QLabel {
    Q_OBJECT

public:
    // How long the balloon stays.
    static constexpr int ShownMilliseconds = 5000;

    explicit Announcer(QWidget &window);

    // Shows `news` in the inner bottom-right corner of `place` and tells the
    // screen reader; news that comes while earlier news shows replaces it.
    void announce(const QString &news, const QWidget &place);

private:
    QTimer m_hideTimer;
};

} // namespace vardelle
