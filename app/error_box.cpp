/*
 * Turns a caught exception into the text of an error box and shows it. ReportFailure takes the
 * caption from the application's name and the text from ErrorBoxText, then hands both to the
 * installed reporter or, when there is none, to a modal message box. The text comes from the
 * deepest exception in a nested chain, where the cause is.
 */
#include "error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QtGlobal>

#include <utility>

namespace vardelle {

namespace {

FailureReporter &InstalledReporter()
{
    static FailureReporter reporter;
    return reporter;
}

QString MessageOf(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}

// The innermost failure's message, or nothing when it is the failure itself.
QString InnermostMessage(const std::exception &outer)
{
    // Walks down the chain: a failure "A" wrapping "B" wrapping "C" gives "C". An exception with
    // nothing nested gives its own message.
    const std::exception *innermost = &outer;
    std::exception_ptr nested;
    for (;;) {
        const auto *wrapper = dynamic_cast<const std::nested_exception *>(innermost);
        if (wrapper == nullptr || !wrapper->nested_ptr())
            break;
        nested = wrapper->nested_ptr();
        try {
            std::rethrow_exception(nested);
        } catch (const std::exception &inner) {
            innermost = &inner; // `nested` keeps it alive
        } catch (...) {
            // The search ends at the last std::exception found, whose message is used.
            break; // an inner value that is no exception carries no message
        }
    }
    return MessageOf(*innermost);
}

QString WithFullStop(QString text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

void ShowErrorBox(const QString &caption, const QString &text)
{
    QMessageBox::critical(nullptr, caption, text);
}

} // namespace

// `failure` must hold an exception: rethrowing a null pointer is undefined.
QString ErrorBoxText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception &error) {
        QString message = InnermostMessage(error);
        // An innermost exception with an empty text would leave the box blank, so the outer one's
        // message stands in.
        if (message.isEmpty())
            message = MessageOf(error);
        return WithFullStop(std::move(message));
    } catch (...) {
        return WithFullStop(QStringLiteral("Unknown failure"));
    }
}

void ReportFailure(std::exception_ptr failure) noexcept
{
    try {
        const QString caption = QCoreApplication::applicationName();
        const QString text = ErrorBoxText(std::move(failure));
        if (const FailureReporter &reporter = InstalledReporter())
            reporter(caption, text);
        else
            ShowErrorBox(caption, text);
    } catch (...) {
        // Reporting must not become a second failure; the box is what failed.
        qCritical("A failure could not be shown in the error box.");
    }
}

// Returns the reporter that was installed before, so that a caller can put it back; an empty one
// brings back the message box.
FailureReporter SetFailureReporter(FailureReporter reporter)
{
    return std::exchange(InstalledReporter(), std::move(reporter));
}

} // namespace vardelle
