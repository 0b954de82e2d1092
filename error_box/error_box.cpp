#include "error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <new>
#include <optional>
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
    // The runtime's own words for it; what() names only the type.
    if (dynamic_cast<const std::bad_alloc *>(&failure) != nullptr)
        return QStringLiteral("Out of memory");
    return QString::fromUtf8(failure.what());
}

// The message of the innermost nested failure; the failure's own message when
// nothing is nested in it.
QString InnermostMessage(const std::exception &outer)
{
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
            break; // an inner value that is no exception carries no message
        }
    }
    return MessageOf(*innermost);
}

// By character code, not by meaning: a text that ends in a character at or
// below '.' (".", ")", ",", a space, "!", a quote) is left as it is, one that
// ends in anything above it ("?", ":", a letter, a digit) gets the stop, so
// "Why?" becomes "Why?." and "Stop!" stays "Stop!".
QString WithFullStop(QString text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

// Plain text: a message may quote a page's script or a file name, and
// neither may turn into a heading or a link in the program's own box.
void ShowErrorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// One failure as the user sees it.
struct Report {
    QString caption;
    QString text;

    bool operator==(const Report &) const = default;
};

// The failure on screen and those that wait for it to close. The box's loop
// keeps delivering events, so failures can arrive while one is shown.
struct ReportQueue {
    std::optional<Report> shown;
    std::deque<Report> waiting;

    bool holds(const Report &report) const
    {
        return shown == report || std::find(waiting.begin(), waiting.end(), report) != waiting.end();
    }
};

ReportQueue &Queue()
{
    static ReportQueue queue;
    return queue;
}

void Show(const Report &report)
{
    if (const FailureReporter &reporter = InstalledReporter())
        reporter(report.caption, report.text);
    else
        ShowErrorBox(report.caption, report.text);
}

// Shows the waiting failures one after the other, each once its predecessor
// has closed; `shown` is cleared on every way out so reporting never sticks.
void ShowWaiting(ReportQueue &queue)
{
    struct ClearShown {
        ReportQueue &queue;
        ~ClearShown() { queue.shown.reset(); }
    } const clear {queue};
    while (!queue.waiting.empty()) {
        queue.shown = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        Show(*queue.shown);
    }
}

} // namespace

QString ErrorBoxText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception &error) {
        QString message = InnermostMessage(error);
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
        Report report {QCoreApplication::applicationName(), ErrorBoxText(std::move(failure))};
        ReportQueue &queue = Queue();
        if (queue.holds(report))
            return; // the same failure is on screen or waits already
        queue.waiting.push_back(std::move(report));
        // While a box is open, the call that opened it shows this one next.
        if (!queue.shown)
            ShowWaiting(queue);
    } catch (...) {
        // Reporting must not become a second failure; the box is what failed.
        qCritical("A failure could not be shown in the error box.");
    }
}

FailureReporter SetFailureReporter(FailureReporter reporter)
{
    return std::exchange(InstalledReporter(), std::move(reporter));
}

} // namespace vardelle
