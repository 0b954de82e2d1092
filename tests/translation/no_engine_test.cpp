// A build without the web engine: a round trip fails at once, and the pane
// stays empty.
#include "failure.h"
#include "web_engine_browser.h"

#include <QWidget>
#include <QtTest>

using namespace vardelle;

class NoEngineTest final : public QObject {
    Q_OBJECT

private slots:
    void navigationFailsAtOnce()
    {
        QWidget pane;
        WebEngineBrowser browser(&pane);
        QString thrown;
        try {
            browser.navigate(QStringLiteral("https://translate.example/?lang=ru-en&text="));
        } catch (const Failure &failure) {
            thrown = QString::fromUtf8(failure.what());
        }
        QCOMPARE(thrown, QStringLiteral("The browser engine is not available in this build"));
        QVERIFY(pane.children().isEmpty());
        QCOMPARE(browser.readyState(), Browser::ReadyState::Uninitialized);
    }
};

QTEST_MAIN(NoEngineTest)
#include "no_engine_test.moc"
