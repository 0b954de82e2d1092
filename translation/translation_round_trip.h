#pragma once

#include "browser.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QPlainTextEdit;
class QTimer;

namespace vardelle {

// Has the generated reviews translated by a web page in the browser pane:
// start() loads the page, Timer1Timer() writes the reviews into its element
// "textarea" once it has loaded, Timer2Timer() appends the text of its element
// "translation" to the translation box. Which of the window's two timers runs
// is the state of the round trip.
//
// The page answers each step later, so a tick only starts its step; ticks
// that come while a step is under way do nothing. A step that fails leaves its
// timer running and is tried again at the next tick; a failure that lasts is
// reported once, and again only after a step has succeeded or a new start.
//
// A page that could not be loaded or stopped working, and a step that has had
// no answer for TicksToAnswer ticks, end the round: both timers stop and the
// failure is reported. A page that does not answer is given up, so that the
// next start loads into a fresh one.
class TranslationRoundTrip final : public QObject {
    Q_OBJECT

public:
    // The whole text of the review box, read when the text is written.
    using SourceText = std::function<QString()>;
    // Shows a failure; may keep a modal box open while ticks go on.
    using ReportFailure = std::function<void(const QString &message)>;

    // Ticks (of either timer) that a step may wait for its answer: 6 s with
    // the window's timers, ample for a page that works.
    static constexpr int TicksToAnswer = 3;

    TranslationRoundTrip(Browser &browser, QTimer &timer1, QTimer &timer2, SourceText sourceText,
        QPlainTextEdit &memo8, ReportFailure reportFailure, QObject *parent = nullptr);

    // How many ticks a step may wait for its answer from now on.
    void setTicksToAnswer(int ticks) { m_ticksToAnswer = ticks; }

    // Loads `address` and starts Timer1. A refused address throws Failure and
    // leaves the timers as they were.
    void start(const QString &address);
    void Timer1Timer();
    void Timer2Timer();

private:
    // A callback that hands a step's outcome to `handler`, unless the round
    // trip has been started anew (or is gone) since the step began.
    Browser::StepCallback answerTo(void (TranslationRoundTrip::*handler)(const StepOutcome &));
    bool readyForStep();
    bool pageLost();
    void endRound();
    void textWritten(const StepOutcome &outcome);
    void translationRead(const StepOutcome &outcome);
    void stepFailed(const QString &message);
    void report(std::uint64_t round, const QString &message);

    Browser &m_browser;
    QTimer &m_timer1;
    QTimer &m_timer2;
    SourceText m_sourceText;
    QPlainTextEdit &m_memo8;
    ReportFailure m_reportFailure;

    QString m_address; // as last started
    std::uint64_t m_round = 0; // counts starts and ends
    bool m_stepUnderWay = false;
    int m_ticksToAnswer = TicksToAnswer;
    int m_ticksUnanswered = 0; // by the step under way
    bool m_failureReported = false; // since the last success or start
    bool m_reportOpen = false; // inside m_reportFailure
};

} // namespace vardelle
