// The browser pane on the real engine: which addresses it takes, its ready
// state, and what the two steps meet on a page.
#include "built_engine.h"
#include "engine_wait.h"
#include "failure_text.h"
#include "page_server.h"
#include "super_user.h"
#include "web_engine_browser.h"
#include "web_engine_tests.h"

#include <QDirIterator>
#include <QFile>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace vardelle;
using namespace vardelle::test;

namespace {

// The test runs set it, as root must, for the engine to start at all.
constexpr const char *SandboxSwitch = "QTWEBENGINE_DISABLE_SANDBOX";

bool EngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// What the engine has kept of its browsing in the user's data and cache
// folders. (Shader caches of the graphics stack may be there too.)
QStringList FilesOfTheEngine()
{
    QStringList found;
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        QDirIterator it(qEnvironmentVariable(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("QtWebEngine")))
                found << path;
        }
    }
    return found;
}

} // namespace

class WebEngineBrowserTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesAddressesItCannotLoad_data();
    void refusesAddressesItCannotLoad();
    void buildWithoutTheEngineFailsAtOnce();
    void rootWithTheSandboxOnFailsAtOnce();
    void startsTheEngineAtTheFirstNavigation();
    void tellsHowFarThePageHasLoaded();
    void stepsMeetWhatThePageHolds_data();
    void stepsMeetWhatThePageHolds();
    void failedLoadTellsWhatFailedAndWhy_data();
    void failedLoadTellsWhatFailedAndWhy();
    void cleanupTestCase();

private:
    std::unique_ptr<PageServer> m_server;
    QWidget m_pane;
    std::unique_ptr<WebEngineBrowser> m_browser;
};

void WebEngineBrowserTest::initTestCase()
{
    m_server = std::make_unique<PageServer>();
    QVERIFY(m_server->isListening());
}

void WebEngineBrowserTest::refusesAddressesItCannotLoad_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << ""
                           << "The page address is empty";
    QTest::newRow("no scheme")
        << "translate.example/?lang=ru-en&text="
        << "The page address \"translate.example/?lang=ru-en&text=\" is not a valid URL";
    QTest::newRow("broken host") << "https://[::1/?lang=ru-en"
                                 << "The page address \"https://[::1/?lang=ru-en\" is not a valid URL";
}

void WebEngineBrowserTest::refusesAddressesItCannotLoad()
{
    QFETCH(QString, address);
    QFETCH(QString, message);

    QWidget pane;
    WebEngineBrowser browser(&pane);
    const QString thrown = QString::fromStdString(test::FailureText([&] { browser.navigate(address); }));
    QCOMPARE(thrown, message);
    QCOMPARE(browser.readyState(), Browser::ReadyState::Uninitialized);
    QVERIFY(browser.view() == nullptr);
}

void WebEngineBrowserTest::buildWithoutTheEngineFailsAtOnce()
{
    // What a build without the engine has as the module's place: none.
    WebEngineBrowser::setEngineModule(QString());
    QWidget pane;
    WebEngineBrowser browser(&pane);
    const QString thrown = QString::fromStdString(
        test::FailureText([&] { browser.navigate(m_server->address(QStringLiteral("/"))); }));
    UseBuiltEngine();
    QCOMPARE(thrown, QStringLiteral("The browser engine is not available in this build"));
    QVERIFY(pane.children().isEmpty());
    QCOMPARE(browser.readyState(), Browser::ReadyState::Uninitialized);
}

// The engine ends the whole program when it starts as root with its sandbox
// on; the pane refuses first, and the program goes on with its text.
void WebEngineBrowserTest::rootWithTheSandboxOnFailsAtOnce()
{
    if (!RunsAsSuperUser())
        QSKIP("the refusal is for root only");
    const QByteArray switchedOff = qgetenv(SandboxSwitch);
    qunsetenv(SandboxSwitch);
    QWidget pane;
    WebEngineBrowser browser(&pane);
    const QString thrown = QString::fromStdString(
        test::FailureText([&] { browser.navigate(m_server->address(QStringLiteral("/"))); }));
    qputenv(SandboxSwitch, switchedOff);
    QVERIFY2(thrown.startsWith(QLatin1String("The browser engine cannot be loaded: ")), qPrintable(thrown));
    QVERIFY2(thrown.contains(QLatin1String("root")), qPrintable(thrown));
    QVERIFY(!EngineLoaded());
    QVERIFY(pane.children().isEmpty());
    QCOMPARE(browser.readyState(), Browser::ReadyState::Uninitialized);
}

void WebEngineBrowserTest::startsTheEngineAtTheFirstNavigation()
{
    // Loaded late, the engine would warn that it should have been set up early.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(
        "initialized from a plugin|QtWebEngineQuick::initialize|must be set before QCoreApplication")));
    QWidget pane;
    pane.resize(1094, 156);
    pane.show();
    WebEngineBrowser browser(&pane);
    QVERIFY(browser.view() == nullptr);
    QVERIFY(pane.children().isEmpty());
    QVERIFY(!EngineLoaded());

    // The page keeps a cookie and local storage.
    browser.navigate(m_server->address(QStringLiteral("/steps")));
    QVERIFY(EngineLoaded());
    QVERIFY(browser.view() != nullptr);
    QCOMPARE(browser.view()->metaObject()->className(), "QWebEngineView");
    QVERIFY(WaitUntilLoaded(browser));
    QVERIFY(WaitFor([&] { return browser.view()->geometry() == pane.rect(); }, 5000));
    QVERIFY(browser.view()->isVisible());
    QCOMPARE(Describe(Await([&](auto done) { browser.readElementText(QStringLiteral("kept"), done); })),
        QStringLiteral("text:yes"));
    QCOMPARE(FilesOfTheEngine(), QStringList());
}

void WebEngineBrowserTest::tellsHowFarThePageHasLoaded()
{
    QWidget pane;
    WebEngineBrowser browser(&pane);
    QCOMPARE(browser.readyState(), Browser::ReadyState::Uninitialized);

    // The server holds its answer back, so the load is seen under way once
    // the request has reached it.
    const int plainLoads = m_server->requests(QStringLiteral("/plain"));
    browser.navigate(m_server->address(QStringLiteral("/plain?hold=700")));
    QCOMPARE(browser.readyState(), Browser::ReadyState::Loading);
    QVERIFY(WaitFor([&] { return m_server->requests(QStringLiteral("/plain")) > plainLoads; }, 20000));
    QCOMPARE(browser.readyState(), Browser::ReadyState::Loading);
    QVERIFY(WaitUntilLoaded(browser));

    // Loading anew is not complete until the new page is.
    const QString steps = m_server->address(QStringLiteral("/steps?hold=700"));
    const int loadsBefore = m_server->requests(QStringLiteral("/steps"));
    browser.navigate(steps);
    QCOMPARE(browser.readyState(), Browser::ReadyState::Loading);
    QVERIFY(WaitUntilLoaded(browser));
    QCOMPARE(Describe(Await([&](auto done) { browser.readElementText(QStringLiteral("plain"), done); })),
        QStringLiteral("text:Первая строка"));
    QCOMPARE(m_server->requests(QStringLiteral("/steps")), loadsBefore + 1);

    // Another fragment of the page on show loads nothing: the page stays
    // complete, and what was written into it is still there once the view
    // shows the fragment.
    QCOMPARE(
        Describe(Await([&](auto done) { browser.setElementText(QStringLiteral("plain"), "kept", done); })),
        QStringLiteral("empty"));
    browser.navigate(steps + QStringLiteral("#reviews"));
    QCOMPARE(browser.readyState(), Browser::ReadyState::Complete);
    QVERIFY(WaitFor(
        [&] { return browser.view()->property("url").toUrl().fragment() == QLatin1String("reviews"); },
        20000));
    QCOMPARE(Describe(Await([&](auto done) { browser.readElementText(QStringLiteral("plain"), done); })),
        QStringLiteral("text:kept"));
    QCOMPARE(m_server->requests(QStringLiteral("/steps")), loadsBefore + 1);

    // The very same address loads the page anew.
    browser.navigate(steps + QStringLiteral("#reviews"));
    QCOMPARE(browser.readyState(), Browser::ReadyState::Loading);
    QVERIFY(WaitUntilLoaded(browser));
    QCOMPARE(m_server->requests(QStringLiteral("/steps")), loadsBefore + 2);
}

void WebEngineBrowserTest::stepsMeetWhatThePageHolds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text"); // set before reading; null: read only
    QTest::addColumn<QString>("setOutcome");
    QTest::addColumn<QString>("readOutcome");

    const QString invalid = QStringLiteral("failed:Invalid variant operation");
    const QString locked = QStringLiteral("failed:Element is locked");

    QTest::newRow("element text") << "plain" << QString() << ""
                                  << "text:Первая строка";
    QTest::newRow("text area") << "field" << QString() << ""
                               << "text:начало";
    QTest::newRow("input line") << "line" << QString() << ""
                                << "text:строка";
    QTest::newRow("no text property: empty") << "figure" << QString() << ""
                                             << "empty";
    QTest::newRow("null text") << "nothing" << QString() << ""
                               << "null";
    QTest::newRow("page's own error") << "locked" << QString() << "" << locked;
    QTest::newRow("missing element") << "missing" << QString() << "" << invalid;

    QTest::newRow("set text area: lines stay") << "field"
                                               << "Первый отзыв.\nВторой отзыв.\n"
                                               << "empty"
                                               << "text:Первый отзыв.\nВторой отзыв.\n";
    QTest::newRow("set element: lines stay") << "plain"
                                             << "один\nдва"
                                             << "empty"
                                             << "text:один\nдва";
    QTest::newRow("set, page's own error") << "locked"
                                           << "x" << locked << locked;
    QTest::newRow("set missing element") << "missing"
                                         << "x" << invalid << invalid;
}

void WebEngineBrowserTest::stepsMeetWhatThePageHolds()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(QString, setOutcome);
    QFETCH(QString, readOutcome);

    // One browser for all rows, each on a freshly loaded page.
    if (!m_browser)
        m_browser = std::make_unique<WebEngineBrowser>(&m_pane);
    WebEngineBrowser &browser = *m_browser;
    browser.navigate(m_server->address(QStringLiteral("/steps")));
    QVERIFY(WaitUntilLoaded(browser));

    if (!text.isNull())
        QCOMPARE(Describe(Await([&](auto done) { browser.setElementText(id, text, done); })), setOutcome);
    QCOMPARE(Describe(Await([&](auto done) { browser.readElementText(id, done); })), readOutcome);
}

void WebEngineBrowserTest::failedLoadTellsWhatFailedAndWhy_data()
{
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("failed"); // the address that failed, on the same server
    QTest::addColumn<QString>("reason"); // after "could not be loaded"

    // The page loads, then goes on to a file to download, which the pane
    // does not take.
    QTest::newRow("page goes on to a download") << "/download" << false << "/plain?attachment=1"
                                                << "";
    QTest::newRow("certificate nobody trusts") << "/plain" << true << "/plain"
                                               << ": Server's certificate is not trusted.";
}

void WebEngineBrowserTest::failedLoadTellsWhatFailedAndWhy()
{
    QFETCH(QString, pathAndQuery);
    QFETCH(bool, secure);
    QFETCH(QString, failed);
    QFETCH(QString, reason);

    PageServer untrusted(PageServer::Scheme::HttpsUntrusted);
    QVERIFY(untrusted.isListening());
    const PageServer &server = secure ? untrusted : *m_server;
    // The one browser of the other rows: an engine page torn down while its
    // download is still being turned away can take the process with it.
    if (!m_browser)
        m_browser = std::make_unique<WebEngineBrowser>(&m_pane);
    WebEngineBrowser &browser = *m_browser;
    browser.navigate(server.address(pathAndQuery));
    QVERIFY(WaitFor([&] { return !browser.pageFailure().isEmpty(); }, 20000));
    QCOMPARE(browser.pageFailure(),
        QStringLiteral("The page \"%1\" could not be loaded%2").arg(server.address(failed), reason));
}

void WebEngineBrowserTest::cleanupTestCase()
{
    m_browser.reset();
}

int RunWebEngineBrowserTests(int argc, char *argv[])
{
    WebEngineBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "web_engine_browser_test.moc"
