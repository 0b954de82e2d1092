// Starts exactly as the program does (--user-folder as from a launcher) and
// quits as soon as its window has been shown and its lists are whole. It prints, on one line: when the window
// was first painted and when the lists were whole (milliseconds of the monotonic clock), the longest the
// events waited in between (milliseconds) and the most memory the process held (kB). Exit status 1 when a
// list editor stayed empty; a failure is printed instead of opening a box that nobody would close.

#include "application.h"
#include "command_line.h"
#include "error_box.h"
#include "quit_when_shown.h"
#include "tform1.h"
#include "user_folder.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// How late a timer of short interval runs: the longest the events wait.
class EventWaits final {
public:
    void start()
    {
        m_last.start();
        m_ticks.setInterval(TickMilliseconds);
        QObject::connect(&m_ticks, &QTimer::timeout,
            [this] { m_worst = std::max(m_worst, m_last.restart() - TickMilliseconds); });
        m_ticks.start();
    }
    qint64 worst() const { return m_worst; }

private:
    static constexpr int TickMilliseconds = 5;
    QTimer m_ticks;
    QElapsedTimer m_last;
    qint64 m_worst = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    vardelle::SetFailureReporter([](const QString &, const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::exit(2);
    });

    vardelle::Application app(argc, argv);
    if (vardelle::CommandLine(vardelle::Application::arguments()).userFolder())
        vardelle::StartInUserFolder();
    vardelle::TForm1 form;
    long long shownAt = 0;
    long long wholeAt = 0;
    EventWaits waits;
    const auto quitWhenBoth = [&] {
        if (shownAt != 0 && wholeAt != 0)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    };
    vardelle::bench::WhenShown(form, [&] {
        shownAt = vardelle::bench::MonotonicMilliseconds();
        waits.start();
        quitWhenBoth();
    });
    if (form.listsWhole())
        wholeAt = vardelle::bench::MonotonicMilliseconds();
    QObject::connect(&form, &vardelle::TForm1::listsBecameWhole, [&] {
        wholeAt = vardelle::bench::MonotonicMilliseconds();
        quitWhenBoth();
    });
    form.show();
    const int status = app.exec();

    for (const QPlainTextEdit *editor : form.listEditors()) {
        if (editor->document()->isEmpty())
            return 1;
    }
    std::printf("%lld %lld %lld %ld\n", shownAt, wholeAt, static_cast<long long>(waits.worst()),
        vardelle::bench::PeakMemoryKb());
    return status;
}
