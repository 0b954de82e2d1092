#pragma once

#include "browser.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vardelle::test {

// A browser whose page is played by the test: it notes each call in a log,
// holds each step until the test answers it, and shows whatever ready state
// and failure the test sets.
class FakeBrowser final : public Browser {
public:
    explicit FakeBrowser(QStringList &log) : m_log(log) { }

    void navigate(const QString &address) override;
    ReadyState readyState() const override { return m_readyState; }
    bool awaitsUser() const override { return m_awaitsUser; }
    QString pageFailure() const override { return m_failure; }
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;
    // Answers the steps still waiting as the engine does when its page goes.
    void discardPage() override;

    void setReadyState(ReadyState state) { m_readyState = state; }
    // Whether the page's own dialog is open from now on.
    void setAwaitsUser(bool awaits) { m_awaitsUser = awaits; }
    // The page's failure until the next navigation.
    void setPageFailure(const QString &failure) { m_failure = failure; }
    // Makes the next navigation fail as a refused address does.
    void refuseNext() { m_refuseNext = true; }
    // Gives the oldest step still waiting its outcome; false when none waits.
    bool answer(const StepOutcome &outcome);

private:
    QStringList &m_log;
    QList<StepCallback> m_waiting;
    ReadyState m_readyState = ReadyState::Uninitialized;
    bool m_awaitsUser = false;
    QString m_failure;
    bool m_refuseNext = false;
};

} // namespace vardelle::test
