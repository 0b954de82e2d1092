// Whole round trips through the real engine and the test pages, with the
// window's parts that a round trip uses.
#include "append_entry.h"
#include "engine_wait.h"
#include "failure.h"
#include "failure_message.h"
#include "page_server.h"
#include "translation_round_trip.h"
#include "web_engine_browser.h"
#include "web_engine_tests.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <signal.h>

using namespace vardelle;
using namespace vardelle::test;

namespace {

constexpr int QuickTicks = 50; // where the 2000 ms of the window are not the point
constexpr int RoundTimeout = 20000;
// How long a step may wait for its answer before the page counts as hung: far
// more than a working page needs on a loaded machine.
constexpr int AnswerPatience = 8000;

// The parts of the main window that a round trip uses.
struct Window {
    explicit Window(int intervalMs)
    {
        for (QTimer *timer : {&roundTrip.timer1(), &roundTrip.timer2()})
            timer->setInterval(intervalMs);
        roundTrip.setTicksToAnswer(
            std::max(TranslationRoundTrip::TicksToAnswer, AnswerPatience / intervalMs));
        QObject::connect(&roundTrip, &TranslationRoundTrip::translationRead, &roundTrip,
            [this](const QString &translation) { AppendEntry(memo8, translation); });
        QObject::connect(&roundTrip, &TranslationRoundTrip::failed, &roundTrip,
            [this](const std::exception_ptr &failure) { report(MessageOf(failure)); });
    }

    bool finished() const { return !roundTrip.isRunning(); }

    QWidget pane;
    QTextDocument memo6;
    QTextDocument memo8;
    WebEngineBrowser browser {&pane};
    QStringList reports;
    std::function<QString()> source = [this] { return memo6.toPlainText(); };
    std::function<void(const QString &)> report = [this](const QString &message) { reports << message; };
    TranslationRoundTrip roundTrip {browser, [this] { return source(); }};
};

// Closes each modal box while it lives, `afterMs` after it opened, and counts
// them: the page's own dialogs, which the engine shows.
class BoxCloser final : public QObject {
public:
    explicit BoxCloser(int afterMs) : m_afterMs(afterMs)
    {
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start(10);
    }

    int opened() const { return m_opened; }

private:
    void look()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (box == nullptr || box == m_current)
            return;
        m_current = box;
        ++m_opened;
        QTimer::singleShot(m_afterMs, box, &QDialog::reject);
    }

    int m_afterMs;
    QTimer m_look;
    QPointer<QDialog> m_current;
    int m_opened = 0;
};

// The text of the page's element `id`; a failure's description when none.
QString ElementText(Browser &browser, const QString &id)
{
    const auto outcome = Await([&](auto done) { browser.readElementText(id, done); });
    return outcome && outcome->kind() == StepOutcome::Kind::Text ? outcome->text() : Describe(outcome);
}

// The widget that the engine draws the page in, inside `view`.
QWidget *PageWidget(const QWidget *view)
{
    for (QObject *child : view->children()) {
        if (child->inherits("QQuickWidget"))
            return static_cast<QWidget *>(child);
    }
    return nullptr;
}

// The process id of the renderer behind the engine's view, read through the
// page's property: linking the engine into the test would load it at start.
qint64 RendererPid(const QWidget *view)
{
    for (const QObject *child : view->findChildren<QObject *>()) {
        if (child->inherits("QWebEnginePage"))
            return child->property("renderProcessPid").toLongLong();
    }
    return 0;
}

} // namespace

class RoundTripPageTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void batchOfTwoGivesOneEntry();
    void slowPageGivesWhatItsResultHeld();
    void pageWithoutTheIdsIsReportedOnce();
    void roundEndsBehindAnOpenErrorBox();
    void textArrivesWhole();
    void refusedAddressStartsNoEngine();
    void failedLoadAfterAGoodPage_data();
    void failedLoadAfterAGoodPage();
    void hungPageIsGivenUp();
    void restartOverAHungPageLoadsAFreshOne();
    void killedRendererIsReported();
    void pageDialogsCannotPileUp();
    void dialogOpenLongerThanAStepMayWaitIsNoHang();
    void leaveQuestionDoesNotStallTheNextRound();
    void translationTooLongForTheBoxIsRefused();

private:
    std::unique_ptr<PageServer> m_server;
};

void RoundTripPageTest::initTestCase()
{
    m_server = std::make_unique<PageServer>();
    QVERIFY(m_server->isListening());
}

void RoundTripPageTest::batchOfTwoGivesOneEntry()
{
    Window window(QuickTicks);
    window.memo6.setPlainText(
        QStringLiteral("Хороший сервис и быстрый ответ.\nОтличный товар, рекомендую всем!\n"));

    window.roundTrip.start(m_server->address(QStringLiteral("/")));
    QVERIFY(window.roundTrip.timer1().isActive());
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));

    QCOMPARE(window.memo8.toPlainText(),
        QStringLiteral("Good service and fast answer.\nExcellent product, recommend everyone!\n\n"));
    QCOMPARE(window.reports, QStringList());
    QCOMPARE(m_server->requests(QStringLiteral("/")), 1);
}

void RoundTripPageTest::slowPageGivesWhatItsResultHeld()
{
    // The page holds its translation back until the test releases it, so the
    // read, one tick after the write, finds the result element still empty
    // however slow the machine.
    Window window(QuickTicks);
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/?held=1")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("\n"));
    QCOMPARE(window.reports, QStringList());

    // The page was slow, not broken; its late translation stays out of the box.
    QCOMPARE(Describe(Await([&](auto done) { window.browser.setElementText("release", "x", done); })),
        QStringLiteral("empty"));
    QCOMPARE(Describe(Await([&](auto done) { window.browser.readElementText("translation", done); })),
        QStringLiteral("text:Good service"));
    QVERIFY(window.finished()); // no tick is left to read it
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("\n"));
}

void RoundTripPageTest::pageWithoutTheIdsIsReportedOnce()
{
    Window window(QuickTicks);
    window.roundTrip.start(m_server->address(QStringLiteral("/plain")));
    QVERIFY(WaitFor([&] { return !window.reports.isEmpty(); }, RoundTimeout));
    // The failing write is tried again at each tick.
    QSignalSpy ticks(&window.roundTrip.timer1(), &QTimer::timeout);
    QVERIFY(WaitFor([&] { return ticks.count() >= 20; }, RoundTimeout));

    QCOMPARE(window.reports, QStringList {QStringLiteral("Invalid variant operation")});
    QVERIFY(window.roundTrip.timer1().isActive());
    QVERIFY(!window.roundTrip.timer2().isActive());
    QCOMPARE(window.memo8.toPlainText(), QString());
}

void RoundTripPageTest::roundEndsBehindAnOpenErrorBox()
{
    // The page makes its two elements only after 1.5 s: until then the write
    // fails, and the box it opens stays open while the round goes on.
    Window window(QuickTicks);
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    bool closedByEntry = false;
    window.report = [&](const QString &message) {
        window.reports << message;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vardelle"), message, QMessageBox::Ok);
        QObject::connect(&window.memo8, &QTextDocument::contentsChanged, &box, [&] {
            closedByEntry = true;
            box.accept();
        });
        QTimer::singleShot(RoundTimeout, &box, &QMessageBox::reject);
        box.exec();
    };

    window.roundTrip.start(m_server->address(QStringLiteral("/?late=1500")));
    QVERIFY(WaitFor([&] { return window.finished(); }, 2 * RoundTimeout));

    QVERIFY(closedByEntry);
    QCOMPARE(window.reports, QStringList {QStringLiteral("Invalid variant operation")});
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
}

void RoundTripPageTest::textArrivesWhole()
{
    // The echo page gives back exactly what it received.
    const QString text = QStringLiteral("Он сказал: \"Отлично\" и 'хорошо'.\n"
                                        "C:\\temp\\new\\ \\u0041 \\\" \\\\n ${x} `y`\n"
                                        "</script><script>document.title = 'broken'</script><!--\n"
                                        "до\u2028после\u2029конец 😀\n");
    Window window(QuickTicks);
    window.source = [&] { return text; };

    window.roundTrip.start(m_server->address(QStringLiteral("/echo")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));

    QCOMPARE(Describe(Await([&](auto done) { window.browser.readElementText("textarea", done); })),
        QStringLiteral("text:") + text);
    // The box shows the page's line and paragraph separators as line breaks.
    QString entry = text;
    entry.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    QCOMPARE(window.memo8.toPlainText(), entry + u'\n');
    QCOMPARE(window.reports, QStringList());
}

void RoundTripPageTest::refusedAddressStartsNoEngine()
{
    Window window(QuickTicks);
    QVERIFY_THROWS_EXCEPTION(Failure, window.roundTrip.start(QString()));
    QVERIFY(!window.roundTrip.timer1().isActive());
    QVERIFY(window.browser.view() == nullptr);
}

void RoundTripPageTest::failedLoadAfterAGoodPage_data()
{
    QTest::addColumn<QString>("address");

    QTcpServer closed; // a port that nobody listens on any more
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const QString good = m_server->address(QStringLiteral("/"));
    const QString port = QString::number(QUrl(good).port());

    QTest::newRow("unknown scheme") << QStringLiteral("htp://127.0.0.1:%1/").arg(port);
    QTest::newRow("host taken for a scheme") << QStringLiteral("localhost:%1/").arg(port);
    QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
}

void RoundTripPageTest::failedLoadAfterAGoodPage()
{
    QFETCH(QString, address);

    Window window(QuickTicks);
    const QString good = m_server->address(QStringLiteral("/"));
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(good);
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));

    window.memo6.setPlainText(QStringLiteral("Отличный товар"));
    window.roundTrip.start(address);
    QVERIFY(WaitFor([&] { return !window.reports.isEmpty(); }, RoundTimeout));
    QCOMPARE(
        window.reports, QStringList {QStringLiteral("The page \"%1\" could not be loaded").arg(address)});
    QVERIFY(window.finished());
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
    // Where the old page is still on show, it got nothing either.
    QVERIFY(Describe(Await([&](auto done) { window.browser.readElementText("textarea", done); }))
        != QStringLiteral("text:Отличный товар"));

    window.roundTrip.start(good);
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\nExcellent product\n"));
    QCOMPARE(window.reports.size(), 1);
}

void RoundTripPageTest::hungPageIsGivenUp()
{
    // The page loads, then its script never returns: the write gets no answer.
    Window window(QuickTicks);
    const QString hung = m_server->address(QStringLiteral("/loop"));
    window.roundTrip.start(hung);
    QVERIFY(WaitFor([&] { return !window.reports.isEmpty(); }, RoundTimeout + AnswerPatience));
    QCOMPARE(window.reports, QStringList {QStringLiteral("The page \"%1\" does not answer").arg(hung)});
    QVERIFY(window.finished());
    QCOMPARE(window.memo8.toPlainText(), QString());

    // The same site again: a fresh page, not one behind the hung renderer.
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
    QCOMPARE(window.reports.size(), 1);
}

void RoundTripPageTest::restartOverAHungPageLoadsAFreshOne()
{
    // A new start while the write still waits on the hung page, long before
    // the round would give it up: the new page must not wait behind it.
    Window window(QuickTicks);
    window.roundTrip.start(m_server->address(QStringLiteral("/loop")));
    QVERIFY(WaitUntilLoaded(window.browser));
    // The write goes out at the first tick after the load, and gets no answer.
    QSignalSpy ticks(&window.roundTrip.timer1(), &QTimer::timeout);
    QVERIFY(WaitFor([&] { return ticks.count() >= 3; }, RoundTimeout));

    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/")));
    QVERIFY(WaitFor([&] { return window.finished(); }, AnswerPatience / 2));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
    QCOMPARE(window.reports, QStringList());
}

void RoundTripPageTest::killedRendererIsReported()
{
    // The window's own 2000 ms: the renderer is killed while Timer2 waits to
    // read, a whole tick after the write.
    Window window(2000);
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    const QString good = m_server->address(QStringLiteral("/"));
    window.roundTrip.start(good);
    QVERIFY(WaitFor([&] { return window.roundTrip.timer2().isActive(); }, RoundTimeout));
    const qint64 renderer = RendererPid(window.browser.view());
    QVERIFY(renderer > 0);
    QCOMPARE(kill(pid_t(renderer), SIGKILL), 0);

    QVERIFY(WaitFor([&] { return !window.reports.isEmpty(); }, RoundTimeout));
    QCOMPARE(window.reports, QStringList {QStringLiteral("The page \"%1\" stopped working").arg(good)});
    QVERIFY(window.finished());
    QCOMPARE(window.memo8.toPlainText(), QString());

    window.roundTrip.start(good);
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
    QCOMPARE(window.reports.size(), 1);
}

void RoundTripPageTest::pageDialogsCannotPileUp()
{
    // The page calls alert() every 300 ms: the first box is shown, every
    // later call is answered at once.
    Window window(QuickTicks);
    BoxCloser closer(100);
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/dialogs?every=300")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Хороший сервис\n"));
    QCOMPARE(window.reports, QStringList());

    const QDeadlineTimer deadline(RoundTimeout);
    while (ElementText(window.browser, QStringLiteral("alerts")).toInt() < 5 && !deadline.hasExpired()) { }
    QVERIFY(ElementText(window.browser, QStringLiteral("alerts")).toInt() >= 5);
    QCOMPARE(closer.opened(), 1);
}

void RoundTripPageTest::dialogOpenLongerThanAStepMayWaitIsNoHang()
{
    // The page's alert holds the write's answer back for far longer than a
    // step may wait; the page is neither given up nor discarded under it.
    Window window(QuickTicks);
    window.roundTrip.setTicksToAnswer(TranslationRoundTrip::TicksToAnswer);
    BoxCloser closer(20 * QuickTicks);
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/dialogs?typed=1")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(closer.opened(), 1);
    QCOMPARE(window.reports, QStringList());
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Хороший сервис\n"));
}

void RoundTripPageTest::leaveQuestionDoesNotStallTheNextRound()
{
    // Once the user has clicked into it, the page asks before it is left.
    Window window(QuickTicks);
    window.pane.resize(400, 200);
    window.pane.show();
    BoxCloser closer(0); // a box would be answered "stay"
    window.memo6.setPlainText(QStringLiteral("Хороший сервис"));
    window.roundTrip.start(m_server->address(QStringLiteral("/dialogs?leave=1")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QWidget *page = PageWidget(window.browser.view());
    QVERIFY(page != nullptr);
    QVERIFY(WaitFor(
        [&] {
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
            return ElementText(window.browser, QStringLiteral("clicked")) == QLatin1String("yes");
        },
        RoundTimeout));

    window.memo6.setPlainText(QStringLiteral("Отличный товар"));
    window.roundTrip.start(m_server->address(QStringLiteral("/")));
    QVERIFY(WaitFor([&] { return window.finished(); }, RoundTimeout));
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Хороший сервис\nExcellent product\n"));
    QCOMPARE(window.reports, QStringList());
    QCOMPARE(closer.opened(), 0);
}

void RoundTripPageTest::translationTooLongForTheBoxIsRefused()
{
    // A translation of 10 MB, one line: laid out in the box, it would hold
    // the window for minutes.
    constexpr int Size = 10'000'000;
    Window window(QuickTicks);
    window.memo8.setPlainText(QStringLiteral("Good service\n"));
    window.roundTrip.start(m_server->address(QStringLiteral("/long?size=%1").arg(Size)));
    QVERIFY(WaitFor([&] { return !window.reports.isEmpty(); }, RoundTimeout));
    QVERIFY(window.finished());
    QCOMPARE(window.reports,
        QStringList {QStringLiteral(
            "The translation has %1 characters, more than the %2 that the translation box takes")
                         .arg(Size)
                         .arg(TranslationRoundTrip::LongestEntry)});
    QCOMPARE(window.memo8.toPlainText(), QStringLiteral("Good service\n"));
}

int RunRoundTripPageTests(int argc, char *argv[])
{
    RoundTripPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "round_trip_page_test.moc"
