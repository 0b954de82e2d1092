#pragma once

#include "browser.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vardelle::test {

// A browser whose page is played by the test: it notes each call in a log,
// holds each step until the test answers it, and shows whatever ready state
// the test sets.
class FakeBrowser final : public Browser {
public:
    explicit FakeBrowser(QStringList &log) : m_log(log) { }

    void navigate(const QString &address) override;
    int readyState() const override { return m_readyState; }
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;

    void setReadyState(int state) { m_readyState = state; }
    // Makes the next navigation fail as a refused address does.
    void refuseNext() { m_refuseNext = true; }
    // Gives the oldest step still waiting its outcome; false when none waits.
    bool answer(const StepOutcome &outcome);

private:
    QStringList &m_log;
    QList<StepCallback> m_waiting;
    int m_readyState = 0;
    bool m_refuseNext = false;
};

} // namespace vardelle::test
