#pragma once

#include "step_outcome.h"

#include <QString>

#include <functional>

namespace vardelle {

// The browser pane as the translation round trip sees it: it loads an address,
// tells how far the page has loaded, and sets or reads the text of an element
// of the loaded page by its id.
class Browser {
public:
    // How far the page has loaded, on the scale of the browser control that
    // pages and their users know (whose values 2 and 3 this pane never shows).
    enum class ReadyState { Uninitialized = 0, Loading = 1, Complete = 4 };

    // Receives a step's outcome exactly once, usually after the call that
    // started the step has returned.
    using StepCallback = std::function<void(const StepOutcome &)>;

    Browser() = default;
    virtual ~Browser() = default;
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Starts loading `address`. Throws Failure at once, and loads nothing, when
    // the address cannot be loaded at all (empty, not a URL).
    virtual void navigate(const QString &address) = 0;

    // Uninitialized before any page, Loading while one loads, Complete once it has.
    virtual ReadyState readyState() const = 0;

    // A dialog of the page's own (an alert, say) waits for the user: until it
    // is closed, the page answers nothing, yet it has not stopped working.
    virtual bool awaitsUser() const = 0;

    // Why the page last navigated to is not there to work on: it could not be
    // loaded, or it stopped working. Empty while it loads and once it has.
    virtual QString pageFailure() const = 0;

    // Gives up the page on show, which has stopped answering: its steps get no
    // answer any more, and the next navigation loads into a fresh page.
    virtual void discardPage() = 0;

    // What a step on a page without the element says. The wording comes from
    // another runtime and is kept on purpose: users and their scripts know it.
    static constexpr const char *NoElementMessage = "Invalid variant operation";

    // Makes the text of the element `id` exactly `text`; the outcome is empty on
    // success. A missing element fails with NoElementMessage, an error raised
    // by the page with the page's own message.
    virtual void setElementText(const QString &id, const QString &text, StepCallback done) = 0;

    // Reads the text of the element `id`: a Text, or Empty / Null where the page
    // holds no string there. Fails as setElementText does.
    virtual void readElementText(const QString &id, StepCallback done) = 0;
};

} // namespace vardelle
