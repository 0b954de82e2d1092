#include "translation_round_trip.h"

#include "append_entry.h"
#include "failure.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace vardelle {

namespace {

const QString sourceElement = QStringLiteral("textarea");
const QString resultElement = QStringLiteral("translation");

// Enabling a running timer changes nothing: its next tick stays where it was.
void Enable(QTimer &timer)
{
    if (!timer.isActive())
        timer.start();
}

} // namespace

TranslationRoundTrip::TranslationRoundTrip(Browser &browser, QTimer &timer1, QTimer &timer2,
    SourceText sourceText, QPlainTextEdit &memo8, ReportFailure reportFailure, QObject *parent)
    : QObject(parent), m_browser(browser), m_timer1(timer1), m_timer2(timer2),
      m_sourceText(std::move(sourceText)), m_memo8(memo8), m_reportFailure(std::move(reportFailure))
{ }

void TranslationRoundTrip::start(const QString &address)
{
    m_browser.navigate(address);
    // Steps begun on the page that is now being replaced count no more.
    ++m_round;
    m_stepUnderWay = false;
    m_failureReported = false;
    Enable(m_timer1);
    // A timer that the system would not start has no id (and Qt may still
    // call it active).
    if (m_timer1.timerId() <= 0)
        throw Failure("Not enough timers available");
}

void TranslationRoundTrip::Timer1Timer()
{
    if (!readyForStep())
        return;
    m_stepUnderWay = true;
    m_browser.setElementText(sourceElement, m_sourceText(), answerTo(&TranslationRoundTrip::textWritten));
}

void TranslationRoundTrip::Timer2Timer()
{
    if (!readyForStep())
        return;
    m_stepUnderWay = true;
    m_browser.readElementText(resultElement, answerTo(&TranslationRoundTrip::translationRead));
}

bool TranslationRoundTrip::readyForStep() const
{
    return !m_stepUnderWay && m_browser.readyState() == Browser::ReadyStateComplete;
}

Browser::StepCallback TranslationRoundTrip::answerTo(
    void (TranslationRoundTrip::*handler)(const StepOutcome &))
{
    return [self = QPointer(this), round = m_round, handler](const StepOutcome &outcome) {
        if (!self || self->m_round != round)
            return;
        self->m_stepUnderWay = false;
        (self.data()->*handler)(outcome);
    };
}

void TranslationRoundTrip::textWritten(const StepOutcome &outcome)
{
    if (outcome.isFailure()) {
        stepFailed(outcome.text());
        return;
    }
    m_failureReported = false;
    m_timer1.stop();
    Enable(m_timer2);
}

void TranslationRoundTrip::translationRead(const StepOutcome &outcome)
{
    switch (outcome.kind()) {
    case StepOutcome::Kind::Failed:
        stepFailed(outcome.text());
        return;
    case StepOutcome::Kind::Null:
        stepFailed(QStringLiteral("Could not convert variant of type (Null) into type (OleStr)"));
        return;
    case StepOutcome::Kind::Empty:
    case StepOutcome::Kind::Text:
        break;
    }
    m_failureReported = false;
    AppendEntry(m_memo8, outcome.text());
    m_timer2.stop();
}

void TranslationRoundTrip::stepFailed(const QString &message)
{
    if (m_failureReported || m_reportOpen)
        return;
    m_failureReported = true;
    // The report may hold a modal box open. Opened from here, it would run
    // inside the engine's own callback, where the engine holds back further
    // answers until it returns; from the event loop it does not.
    QMetaObject::invokeMethod(
        this, [this, round = m_round, message] { report(round, message); }, Qt::QueuedConnection);
}

void TranslationRoundTrip::report(std::uint64_t round, const QString &message)
{
    if (round != m_round || m_reportOpen)
        return;
    const QPointer self(this);
    m_reportOpen = true;
    m_reportFailure(message);
    if (self)
        m_reportOpen = false;
}

} // namespace vardelle
