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
class TranslationRoundTrip final : public QObject {
    Q_OBJECT

public:
    // The whole text of the review box, read when the text is written.
    using SourceText = std::function<QString()>;
    // Shows a failure; may keep a modal box open while ticks go on.
    using ReportFailure = std::function<void(const QString &message)>;

    TranslationRoundTrip(Browser &browser, QTimer &timer1, QTimer &timer2, SourceText sourceText,
        QPlainTextEdit &memo8, ReportFailure reportFailure, QObject *parent = nullptr);

    // Loads `address` and starts Timer1. A refused address throws Failure and
    // leaves the timers as they were.
    void start(const QString &address);
    void Timer1Timer();
    void Timer2Timer();

private:
    // A callback that hands a step's outcome to `handler`, unless the round
    // trip has been started anew (or is gone) since the step began.
    Browser::StepCallback answerTo(void (TranslationRoundTrip::*handler)(const StepOutcome &));
    bool readyForStep() const;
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

    std::uint64_t m_round = 0; // counts starts
    bool m_stepUnderWay = false;
    bool m_failureReported = false; // since the last success or start
    bool m_reportOpen = false; // inside m_reportFailure
};

} // namespace vardelle
