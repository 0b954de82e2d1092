#pragma once

#include "browser.h"

#include <memory>
#include <utility>

namespace vardelle {

// A browser that hands every call on to the one it stands for, which a
// derived class may replace: a pane that starts its engine late stands for a
// browser without a page until then, and overrides only what starts it.
class ForwardingBrowser : public Browser {
public:
    explicit ForwardingBrowser(std::unique_ptr<Browser> target) : m_target(std::move(target)) { }

    void navigate(const QString &address) override { m_target->navigate(address); }
    ReadyState readyState() const override { return m_target->readyState(); }
    bool awaitsUser() const override { return m_target->awaitsUser(); }
    QString pageFailure() const override { return m_target->pageFailure(); }
    void discardPage() override { m_target->discardPage(); }
    void setElementText(const QString &id, const QString &text, StepCallback done) override
    {
        m_target->setElementText(id, text, std::move(done));
    }
    void readElementText(const QString &id, StepCallback done) override
    {
        m_target->readElementText(id, std::move(done));
    }

protected:
    void standFor(std::unique_ptr<Browser> target) { m_target = std::move(target); }

private:
    std::unique_ptr<Browser> m_target; // never null
};

} // namespace vardelle
