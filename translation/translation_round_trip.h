#pragma once

#include "browser.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>

namespace vardelle {

// Has the generated reviews translated by a web page in the browser pane:
// start() loads the page, Timer1Timer() writes the reviews into its element
// "textarea" once it has loaded, Timer2Timer() hands on the text of its
// element "translation" as an entry for the translation box. Which of its two
// timers runs is the state of the round trip.
//
// The page answers each step later, so a tick only starts its step; ticks
// that come while a step is under way do nothing. A step that fails leaves its
// timer running and is tried again at the next tick; a failure that lasts is
// reported once, and again only after a step has succeeded or a new start.
//
// A page that could not be loaded or stopped working, a step that has had no
// answer for TicksToAnswer ticks, and a translation longer than LongestEntry
// end the round: both timers stop and the failure is reported. A page that
// does not answer is given up, so that the next start loads into a fresh one;
// ticks while the page's own dialog waits for the user count as answered.
// A page still loading after LoadPatience is reported once, and waited for:
// it may yet load.
class TranslationRoundTrip final : public QObject {
    Q_OBJECT

public:
    // The period of both steps' timers.
    static constexpr int TimerInterval = 2000;
    // Ticks (of either timer) that a step may wait for its answer: 6 s at
    // TimerInterval, ample for a page that works.
    static constexpr int TicksToAnswer = 3;
    // How long the page may go on loading before the user is told, in
    // milliseconds of ticks (of either timer) that find it loading; a working
    // page takes a few seconds.
    static constexpr int LoadPatience = 30'000;
    // The longest translation the box takes, in characters (Unicode code
    // points: an emoji counts once, as a letter does, though it takes two
    // UTF-16 units). The box wraps its lines, and laying out one line costs
    // some 10 to 20 ms a thousand characters: at this length an entry that is
    // one long line still shows within half a second on a busy machine.
    // Translation pages take far less at a time.
    static constexpr qsizetype LongestEntry = 20'000;

    // The whole text of the review box, read when the text is written.
    using SourceText = std::function<QString()>;

    TranslationRoundTrip(Browser &browser, SourceText sourceText, QObject *parent = nullptr);

    // Loads `address` and starts Timer1. A refused address throws Failure and
    // leaves the timers as they were; so does a timer that cannot be started
    // ("Not enough timers available"), after the page has been asked to load.
    void start(const QString &address);
    void Timer1Timer();
    void Timer2Timer();

    // The steps' timers, named "Timer1" and "Timer2" like the window's
    // controls; stopped until a start.
    QTimer &timer1() { return m_timer1; }
    QTimer &timer2() { return m_timer2; }
    bool isRunning() const { return m_timer1.isActive() || m_timer2.isActive(); }

    // How many ticks a step may wait for its answer from now on.
    void setTicksToAnswer(int ticks) { m_ticksToAnswer = ticks; }

signals:
    // The page's translation, for the end of the translation box.
    void translationRead(const QString &translation);
    // A failure to show the user; always sent from the event loop.
    void failed(std::exception_ptr failure);

private:
    void tick(void (TranslationRoundTrip::*step)());
    // A callback that hands a step's outcome to `handler`, unless the round
    // has been started anew or has ended (or the round trip is gone) since the
    // step began.
    Browser::StepCallback answerTo(void (TranslationRoundTrip::*handler)(const StepOutcome &));
    bool tryBeginStep();
    bool roundGoesOn();
    void watchLoading();
    bool readyForStep() const;
    void endRound();
    void textWritten(const StepOutcome &outcome);
    void resultRead(const StepOutcome &outcome);
    void stepFailed(const QString &message);
    void reportLater(const QString &message);
    void report(std::uint64_t round, const QString &message);

    Browser &m_browser;
    SourceText m_sourceText;
    QTimer m_timer1 {this};
    QTimer m_timer2 {this};

    QString m_address; // as last started
    std::uint64_t m_round = 0; // counts starts and ends
    bool m_stepUnderWay = false;
    int m_ticksToAnswer = TicksToAnswer;
    int m_ticksUnanswered = 0; // by the step under way
    int m_ticksLoading = 0; // in a row, until the user is told
    bool m_failureReported = false; // since the last success or start
};

} // namespace vardelle
