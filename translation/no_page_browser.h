#pragma once

#include "browser.h"

namespace vardelle {

// A browser that has loaded no page and cannot load one: what the pane is
// before its engine starts, and in a build without the engine. Its steps meet
// no element.
class NoPageBrowser final : public Browser {
public:
    // Throws Failure: there is nothing to load the page with.
    void navigate(const QString &address) override;
    ReadyState readyState() const override { return ReadyState::Uninitialized; }
    bool awaitsUser() const override { return false; }
    QString pageFailure() const override { return {}; }
    void discardPage() override { }
    void setElementText(const QString &id, const QString &text, StepCallback done) override;
    void readElementText(const QString &id, StepCallback done) override;
};

} // namespace vardelle
