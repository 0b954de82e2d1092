// The error box: what it says for a failure, and that whatever escapes an
// event handler reaches it exactly once while the program goes on.

#include "app_test_support.h"
#include "error_box.h"
#include "failure.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <exception>
#include <stdexcept>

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

    // The box itself: application-modal, stop icon, the title as caption, one
    // OK button; timers go on ticking while it is open.
    void theRealBox()
    {
        const vardelle::FailureReporter previous = vardelle::SetFailureReporter({});
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(10);

        QString caption, text;
        int icon = -1, buttons = -1, modality = -1, ticksWhileOpen = -1;
        QTimer::singleShot(300, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                caption = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = int(box->buttons().size());
                modality = box->windowModality();
                ticksWhileOpen = ticks;
            }
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        vardelle::ReportFailure(std::make_exception_ptr(Failure("Stream write error")));
        vardelle::SetFailureReporter(previous);

        QCOMPARE(caption, QStringLiteral("Vardelle"));
        QCOMPARE(text, QStringLiteral("Stream write error."));
        QCOMPARE(icon, int(QMessageBox::Critical));
        QCOMPARE(buttons, 1);
        QCOMPARE(modality, int(Qt::ApplicationModal));
        QVERIFY2(ticksWhileOpen >= 5, qPrintable(QString::number(ticksWhileOpen)));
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
