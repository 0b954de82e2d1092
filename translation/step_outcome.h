#pragma once

#include <QString>

#include <utility>

namespace vardelle {

// What one late-bound step on the page gave back: a value, or the failure it
// raised. Values keep apart the cases that turn into text differently: an
// empty value reads as "", a null value cannot be read as text at all.
class StepOutcome {
public:
    enum class Kind { Failed, Empty, Null, Text };

    StepOutcome() = default; // an empty value

    static StepOutcome failed(QString message) { return {Kind::Failed, std::move(message)}; }
    // Also what a step that yields nothing (setting a property) gives back.
    static StepOutcome empty() { return {Kind::Empty, {}}; }
    static StepOutcome null() { return {Kind::Null, {}}; }
    static StepOutcome text(QString text) { return {Kind::Text, std::move(text)}; }

    Kind kind() const { return m_kind; }
    bool isFailure() const { return m_kind == Kind::Failed; }
    // The failure's message for Failed, the value for Text, else empty.
    const QString &text() const { return m_text; }

private:
    StepOutcome(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) { }

    Kind m_kind = Kind::Empty;
    QString m_text;
};

} // namespace vardelle
