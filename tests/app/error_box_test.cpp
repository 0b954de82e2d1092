// The error box: what it says for a failure, and that whatever escapes an
// event handler reaches it exactly once while the program goes on.

#include "app_test_support.h"
#include "error_box.h"
#include "failure.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

using vardelle::ErrorBoxText;
using vardelle::Failure;
using vardelle::test::RecordedFailures;

namespace {

// A failure whose cause is `inner`, as std::throw_with_nested builds it.
template<typename Inner> std::exception_ptr Wrapped(const char *outer, Inner inner)
{
    try {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(Failure(outer));
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

void Report(const char *message)
{
    vardelle::ReportFailure(std::make_exception_ptr(Failure(message)));
}

// The error boxes on screen.
QList<QMessageBox *> OpenBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box != nullptr && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Reports `failure` to the real box and, once it is open, asks `look` about
// it until `look` returns true; then closes it. The box is waited for, not
// timed.
void ReportToTheRealBox(std::exception_ptr failure, const std::function<bool(QMessageBox &)> &look)
{
    const vardelle::FailureReporter previous = vardelle::SetFailureReporter({});
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&look] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box != nullptr && look(*box))
            box->close();
    });
    watcher.start(5);
    vardelle::ReportFailure(std::move(failure));
    vardelle::SetFailureReporter(previous);
}

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop added") << "Stream write error"
                                         << "Stream write error.";
        QTest::newRow("full stop kept") << "Done."
                                        << "Done.";
        QTest::newRow("bracket kept") << "(see above)"
                                      << "(see above)";
        QTest::newRow("space kept") << "trailing "
                                    << "trailing ";
        QTest::newRow("comma kept") << "a,"
                                    << "a,";
        QTest::newRow("colon is above the stop") << "Reason:"
                                                 << "Reason:.";
        QTest::newRow("question mark is above the stop") << "Why?"
                                                         << "Why?.";
        QTest::newRow("exclamation mark is below it") << "Stop!"
                                                      << "Stop!";
        QTest::newRow("Cyrillic letter") << "Ошибка"
                                         << "Ошибка.";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }
    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(std::make_exception_ptr(Failure(message.toStdString()))), shown);
    }

    void nestedFailures()
    {
        QCOMPARE(ErrorBoxText(Wrapped("outer", Failure("inner"))), QStringLiteral("inner."));
        QCOMPARE(ErrorBoxText(Wrapped("outer", Failure(""))), QStringLiteral("outer."));
        QCOMPARE(ErrorBoxText(Wrapped("outer", 42)), QStringLiteral("outer."));
        // The innermost of three counts, and only its emptiness falls back to the outermost.
        const std::exception_ptr deep = [] {
            try {
                std::rethrow_exception(Wrapped("middle", Failure("deepest")));
            } catch (...) {
                try {
                    std::throw_with_nested(Failure("outermost"));
                } catch (...) {
                    return std::current_exception();
                }
            }
        }();
        QCOMPARE(ErrorBoxText(deep), QStringLiteral("deepest."));
        const std::exception_ptr emptyDeep = [] {
            try {
                std::rethrow_exception(Wrapped("middle", Failure("")));
            } catch (...) {
                try {
                    std::throw_with_nested(Failure("outermost"));
                } catch (...) {
                    return std::current_exception();
                }
            }
        }();
        QCOMPARE(ErrorBoxText(emptyDeep), QStringLiteral("outermost."));
    }

    // A click handler that fails: the box shows the failure once, with the
    // title as caption, and the next click is handled as usual.
    void failureInAClickHandler()
    {
        RecordedFailures failures;
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, [&clicks] {
            vardelle::RunHandler([&clicks] {
                if (++clicks == 1)
                    throw Failure("Cannot create file \"/x.csv\". Permission denied");
            });
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(failures.all().size(), 1);
        QCOMPARE(failures.all().first().caption, QStringLiteral("Vardelle"));
        QCOMPARE(
            failures.all().first().text, QStringLiteral("Cannot create file \"/x.csv\". Permission denied."));
    }

    // What escapes a handler that does not report its own failures is caught
    // by the application object: each once, and the loop keeps running.
    void failureEscapingATimerTick()
    {
        RecordedFailures failures;
        QTimer timer;
        timer.setInterval(5);
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, &timer, [&ticks] {
            ++ticks;
            throw Failure("tick " + std::to_string(ticks));
        });
        timer.start();
        QTRY_VERIFY(ticks >= 3);
        timer.stop();
        QCOMPARE(failures.texts().size(), ticks);
        QCOMPARE(failures.texts().first(), QStringLiteral("tick 1."));
    }

    void outOfMemory()
    {
        QCOMPARE(ErrorBoxText(std::make_exception_ptr(std::bad_alloc())), QStringLiteral("Out of memory."));
        QCOMPARE(ErrorBoxText(Wrapped("outer", std::bad_alloc())), QStringLiteral("Out of memory."));
    }

    // The box itself: application-modal, stop icon, the title as caption, one
    // OK button; timers go on ticking while it is open.
    void theRealBox()
    {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(10);

        QString caption, text;
        int icon = -1, buttons = -1, modality = -1, ticksAtOpen = -1;
        ReportToTheRealBox(std::make_exception_ptr(Failure("Stream write error")), [&](QMessageBox &box) {
            if (ticksAtOpen < 0) {
                ticksAtOpen = ticks;
                caption = box.windowTitle();
                text = box.text();
                icon = box.icon();
                buttons = int(box.buttons().size());
                modality = box.windowModality();
            }
            return ticks >= ticksAtOpen + 5;
        });

        QCOMPARE(caption, QStringLiteral("Vardelle"));
        QCOMPARE(text, QStringLiteral("Stream write error."));
        QCOMPARE(icon, int(QMessageBox::Critical));
        QCOMPARE(buttons, 1);
        QCOMPARE(modality, int(Qt::ApplicationModal));
    }

    // Markup in a message (from a page's script or a file name) is shown as
    // the characters it is made of.
    void markupShownAsText()
    {
        const QString message
            = QStringLiteral("<h2>Heading</h2><a href=\"http://127.0.0.1/\">Click here</a> <b>Report</b>");
        int format = -1, labelFormat = -1;
        QString labelText;
        ReportToTheRealBox(std::make_exception_ptr(Failure(message.toStdString())), [&](QMessageBox &box) {
            format = box.textFormat();
            for (const QLabel *label : box.findChildren<QLabel *>()) {
                if (!label->text().isEmpty()) {
                    labelFormat = label->textFormat();
                    labelText = label->text();
                }
            }
            return true;
        });
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(labelFormat, int(Qt::PlainText));
        QCOMPARE(labelText, message + QLatin1Char('.'));
    }

    // Failures that arrive while a box is open wait for it to close, one box
    // at a time; one that is on screen or waiting already is not added again.
    void oneBoxAtATime()
    {
        const vardelle::FailureReporter previous = vardelle::SetFailureReporter({});
        QStringList shown;
        qsizetype mostOpen = 0;
        QPointer<QMessageBox> first;
        bool reportsMade = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
            const QList<QMessageBox *> boxes = OpenBoxes();
            mostOpen = std::max(mostOpen, boxes.size());
            for (QMessageBox *box : boxes) {
                if (!box->property("seen").toBool()) {
                    box->setProperty("seen", true);
                    shown << box->text();
                    if (shown.size() == 1) {
                        first = box;
                        // From an event of their own, as a timer or a click would.
                        QTimer::singleShot(0, &watcher, [&reportsMade] {
                            Report("second");
                            Report("first");
                            Report("second");
                            reportsMade = true;
                        });
                    }
                }
                if (box != first || reportsMade)
                    box->close();
            }
        });
        watcher.start(5);
        Report("first");
        vardelle::SetFailureReporter(previous);

        QCOMPARE(shown, QStringList({QStringLiteral("first."), QStringLiteral("second.")}));
        QCOMPARE(mostOpen, 1);
    }

    // The same holds for a reporter that a test installs, even one that lets
    // further failures in while it shows one; and a failure that comes again
    // after its box has closed is shown again.
    void oneReportAtATimeThroughAReporter()
    {
        QStringList events;
        bool nested = false;
        const vardelle::FailureReporter previous
            = vardelle::SetFailureReporter([&](const QString &, const QString &text) {
                  events << QStringLiteral("open ") + text;
                  if (!std::exchange(nested, true)) {
                      Report("second");
                      Report("first");
                      Report("second");
                  }
                  events << QStringLiteral("close ") + text;
              });
        Report("first");
        Report("first");
        vardelle::SetFailureReporter(previous);

        QCOMPARE(events,
            QStringList({"open first.", "close first.", "open second.", "close second.", "open first.",
                "close first."}));
    }

    void reportFromOutsideAHandler()
    {
        RecordedFailures failures;
        vardelle::ReportFailure(std::make_exception_ptr(std::runtime_error("asynchronous")));
        QCOMPARE(failures.texts(), QStringList {"asynchronous."});
    }
};

VARDELLE_WIDGET_TEST_MAIN(ErrorBoxTest)

#include "error_box_test.moc"
