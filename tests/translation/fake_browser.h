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
    int readyState() const override { return m_readyState; }
    QString pageFailure() const override { return m_failure; }
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;
    // Answers the steps still waiting as the engine does when its page goes.
    void discardPage() override;

    void setReadyState(int state) { m_readyState = state; }
    // The page's failure until the next navigation.
    void setPageFailure(const QString &failure) { m_failure = failure; }
    // Makes the next navigation fail as a refused address does.
    void refuseNext() { m_refuseNext = true; }
    // Gives the oldest step still waiting its outcome; false when none waits.
    bool answer(const StepOutcome &outcome);

private:
    QStringList &m_log;
    QList<StepCallback> m_waiting;
    int m_readyState = 0;
    QString m_failure;
    bool m_refuseNext = false;
};

} // namespace vardelle::test
