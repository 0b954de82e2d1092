/*
 * Plays a browser by hand: navigation and steps only write to the log, and callbacks queue up in
 * order. answer() then gives the oldest its outcome, while discardPage() fails them all.
 */
#include "fake_browser.h"

#include "failure.h"

namespace vardelle::test {

void FakeBrowser::navigate(const QString &address)
{
    // The refusal works once and comes before the log and the state are touched.
    if (m_refuseNext) {
        m_refuseNext = false;
        throw Failure("The page address is empty");
    }
    m_log << QStringLiteral("navigate %1").arg(address);
    m_readyState = ReadyState::Loading;
    m_failure.clear();
}

void FakeBrowser::discardPage()
{
    m_log << QStringLiteral("discard");
    m_readyState = ReadyState::Uninitialized;
    m_failure.clear();
    // Each callback leaves the queue before it runs, so a step it adds is failed in this loop too.
    while (!m_waiting.isEmpty())
        m_waiting.takeFirst()(StepOutcome::failed(QStringLiteral("The page did not answer")));
}

void FakeBrowser::setElementText(const QString &id, const QString &text, StepCallback done)
{
    m_log << QStringLiteral("set %1 %2").arg(id, text);
    m_waiting << std::move(done);
}

void FakeBrowser::readElementText(const QString &id, StepCallback done)
{
    m_log << QStringLiteral("read %1").arg(id);
    m_waiting << std::move(done);
}

bool FakeBrowser::answer(const StepOutcome &outcome)
{
    if (m_waiting.isEmpty())
        return false;
    m_waiting.takeFirst()(outcome);
    return true;
}

} // namespace vardelle::test
