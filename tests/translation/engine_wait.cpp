/*
 * Lets a test wait for asynchronous browser work while Qt's events keep running. WaitFor polls a
 * condition inside a nested event loop, and the other two waits are built on it: WaitUntilLoaded
 * polls the ready state, Await polls a slot that the step's callback fills. Describe turns what
 * Await returns into one string.
 */
#include "engine_wait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace vardelle::test {

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(5);
    if (!done())
        loop.exec();
    // Asked once more after the loop, so `done` must bear repeated calls.
    return done();
}

bool WaitUntilLoaded(const Browser &browser, int timeoutMs)
{
    return WaitFor([&] { return browser.readyState() == Browser::ReadyState::Complete; }, timeoutMs);
}

std::optional<StepOutcome> Await(const std::function<void(Browser::StepCallback)> &step, int timeoutMs)
{
    // Shared with the callback, because an answer may come after the timeout, when this call has
    // already returned.
    auto outcome = std::make_shared<std::optional<StepOutcome>>();
    step([outcome](const StepOutcome &answer) { *outcome = answer; });
    WaitFor([&] { return outcome->has_value(); }, timeoutMs);
    return *outcome;
}

QString Describe(const std::optional<StepOutcome> &outcome)
{
    if (!outcome)
        return QStringLiteral("no answer");
    switch (outcome->kind()) {
    case StepOutcome::Kind::Failed:
        return QStringLiteral("failed:") + outcome->text();
    case StepOutcome::Kind::Empty:
        return QStringLiteral("empty");
    case StepOutcome::Kind::Null:
        return QStringLiteral("null");
    case StepOutcome::Kind::Text:
        return QStringLiteral("text:") + outcome->text();
    }
    return {};
}

} // namespace vardelle::test
