#include "translation_round_trip.h"

#include "failure.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vardelle {

namespace {

const QString SourceElement = QStringLiteral("textarea");
const QString ResultElement = QStringLiteral("translation");

// Characters as the user counts them: a surrogate pair is one.
qsizetype CharacterCount(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        pairs += text[i - 1].isHighSurrogate() && text[i].isLowSurrogate() ? 1 : 0;
    return text.size() - pairs;
}

// Enabling a running timer changes nothing: its next tick stays where it was.
void Enable(QTimer &timer)
{
    if (!timer.isActive())
        timer.start();
}

} // namespace

TranslationRoundTrip::TranslationRoundTrip(Browser &browser, SourceText sourceText, QObject *parent)
    : QObject(parent), m_browser(browser), m_sourceText(std::move(sourceText))
{
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer2.setObjectName(QStringLiteral("Timer2"));
    for (QTimer *timer : {&m_timer1, &m_timer2}) {
        timer->setInterval(TimerInterval);
        timer->setSingleShot(false);
    }
    connect(&m_timer1, &QTimer::timeout, this, [this] { tick(&TranslationRoundTrip::Timer1Timer); });
    connect(&m_timer2, &QTimer::timeout, this, [this] { tick(&TranslationRoundTrip::Timer2Timer); });
}

void TranslationRoundTrip::start(const QString &address)
{
    m_browser.navigate(address);
    m_address = address;
    // Steps begun on the page that is now being replaced count no more.
    ++m_round;
    m_stepUnderWay = false;
    m_failureReported = false;
    m_ticksLoading = 0;
    Enable(m_timer1);
    // A timer that the system would not start has no id (and Qt may still
    // call it active).
    if (m_timer1.timerId() <= 0)
        throw Failure("Not enough timers available");
}

// What a step throws must not unwind through the toolkit's frames, which are
// built without clean-ups; it is reported like any other failure.
void TranslationRoundTrip::tick(void (TranslationRoundTrip::*step)())
{
    try {
        (this->*step)();
    } catch (...) {
        emit failed(std::current_exception());
    }
}

void TranslationRoundTrip::Timer1Timer()
{
    if (!tryBeginStep())
        return;
    m_browser.setElementText(SourceElement, m_sourceText(), answerTo(&TranslationRoundTrip::textWritten));
}

void TranslationRoundTrip::Timer2Timer()
{
    if (!tryBeginStep())
        return;
    m_browser.readElementText(ResultElement, answerTo(&TranslationRoundTrip::resultRead));
}

// What both timers do at a tick before their own step: begins the step where
// the round goes on and the page is ready for it; true when it is under way.
bool TranslationRoundTrip::tryBeginStep()
{
    if (!roundGoesOn())
        return false;
    watchLoading();
    if (!readyForStep())
        return false;
    m_stepUnderWay = true;
    m_ticksUnanswered = 0;
    return true;
}

// Called once a tick: counts the tick against the step under way, and ends the
// round when its page will give no more answers; false then.
bool TranslationRoundTrip::roundGoesOn()
{
    QString failure = m_browser.pageFailure();
    // A page whose own dialog waits for the user answers once it is closed;
    // the wait for its answer starts afresh then.
    const bool dialogOpen = m_browser.awaitsUser();
    if (dialogOpen)
        m_ticksUnanswered = 0;
    const bool unanswered
        = failure.isEmpty() && m_stepUnderWay && !dialogOpen && ++m_ticksUnanswered >= m_ticksToAnswer;
    if (unanswered)
        failure = QStringLiteral("The page \"%1\" does not answer").arg(m_address);
    if (failure.isEmpty())
        return true;
    endRound();
    // A script that never returns holds the page's renderer, and any later
    // page of the same site would wait for it too. The answers that giving it
    // up brings come after the round's end and count no more.
    if (unanswered)
        m_browser.discardPage();
    report(m_round, failure);
    return false;
}

// A page that keeps loading is no failure of the round: it may still load,
// and then the round goes on. The user hears of it once, when it is late.
void TranslationRoundTrip::watchLoading()
{
    if (m_browser.readyState() == Browser::ReadyState::Complete) {
        m_ticksLoading = 0;
        return;
    }
    // Counted in ticks of the timers as they are set (tests set them faster).
    const int ticksToLoad = std::max(1, LoadPatience / std::max(1, m_timer1.interval()));
    // A dialog of the page's own holds its loading for as long as the user takes.
    if (m_browser.awaitsUser() || m_ticksLoading == ticksToLoad)
        return;
    if (++m_ticksLoading == ticksToLoad)
        report(m_round,
            QStringLiteral(
                "The page \"%1\" has not finished loading in %2 seconds; the translation waits for it")
                .arg(m_address)
                .arg(LoadPatience / 1000));
}

bool TranslationRoundTrip::readyForStep() const
{
    return !m_stepUnderWay && m_browser.readyState() == Browser::ReadyState::Complete;
}

void TranslationRoundTrip::endRound()
{
    ++m_round;
    m_stepUnderWay = false;
    m_timer1.stop();
    m_timer2.stop();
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

void TranslationRoundTrip::resultRead(const StepOutcome &outcome)
{
    switch (outcome.kind()) {
    case StepOutcome::Kind::Failed:
        stepFailed(outcome.text());
        return;
    case StepOutcome::Kind::Null:
        // Another runtime's wording, kept on purpose: users and their scripts know it.
        stepFailed(QStringLiteral("Could not convert variant of type (Null) into type (OleStr)"));
        return;
    case StepOutcome::Kind::Empty:
    case StepOutcome::Kind::Text:
        break;
    }
    if (const qsizetype characters = CharacterCount(outcome.text()); characters > LongestEntry) {
        // Read again, it would be no shorter.
        endRound();
        reportLater(QStringLiteral("The translation has %1 characters, more than the %2 that the "
                                   "translation box takes")
                        .arg(characters)
                        .arg(LongestEntry));
        return;
    }
    m_failureReported = false;
    m_timer2.stop();
    emit translationRead(outcome.text());
}

void TranslationRoundTrip::stepFailed(const QString &message)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    reportLater(message);
}

// The report may hold a modal box open. Opened from a step's answer, it would
// run inside the engine's own callback, where the engine holds back further
// answers until it returns; from the event loop it does not.
void TranslationRoundTrip::reportLater(const QString &message)
{
    QMetaObject::invokeMethod(
        this, [this, round = m_round, message] { report(round, message); }, Qt::QueuedConnection);
}

// Reports `message` unless the round it belongs to is over.
void TranslationRoundTrip::report(std::uint64_t round, const QString &message)
{
    if (round == m_round)
        emit failed(std::make_exception_ptr(Failure(message.toStdString())));
}

} // namespace vardelle
