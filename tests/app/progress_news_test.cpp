// A long batch is heard as it goes on: its progress becomes news every
// ProgressNews::Interval, never more often, and only from a clock the test
// runs on by hand.

#include "progress_news.h"

#include <QTest>

#include <chrono>
#include <optional>
#include <vector>

using vardelle::ProgressNews;
using namespace std::chrono_literals;

namespace {

// Milliseconds after the start at which progress comes, with its percent.
struct Report {
    int atMs;
    int percent;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Report>)

class ProgressNewsTest : public QObject {
    Q_OBJECT

private slots:
    void newsEveryIntervalAtMost_data()
    {
        QTest::addColumn<std::vector<Report>>("reports");
        QTest::addColumn<QStringList>("heard");

        QTest::newRow("over before the first interval")
            << std::vector<Report> {{100, 10}, {4999, 99}} << QStringList();
        QTest::newRow("one at the interval") << std::vector<Report> {{4999, 40}, {5000, 41}, {5001, 42}}
                                             << QStringList {"Отзывы пишутся: 41%"};
        QTest::newRow("reports many times a second") << std::vector<Report> {{1000, 5}, {2000, 10},
            {6000, 30}, {6500, 32}, {10999, 50}, {11000, 51}, {11001, 52},
            {16500, 80}} << QStringList {"Отзывы пишутся: 30%", "Отзывы пишутся: 51%", "Отзывы пишутся: 80%"};
        QTest::newRow("a long pause in between") << std::vector<Report> {{30000, 50}, {30001, 51},
            {35001, 60}} << QStringList {"Отзывы пишутся: 50%", "Отзывы пишутся: 60%"};
    }
    void newsEveryIntervalAtMost()
    {
        QFETCH(std::vector<Report>, reports);
        QFETCH(QStringList, heard);
        std::chrono::steady_clock::time_point now {1h};
        ProgressNews news([&now] { return now; });
        now += 20s; // the object was made long before the batch
        const auto start = now;
        news.start();

        QStringList said;
        for (const Report &report : reports) {
            now = start + std::chrono::milliseconds(report.atMs);
            if (const std::optional<QString> text = news.progressed(report.percent))
                said << *text;
        }
        QCOMPARE(said, heard);
    }

    // A new batch waits its own interval, whatever the last one said.
    void startBeginsTheWaitAfresh()
    {
        std::chrono::steady_clock::time_point now {1h};
        ProgressNews news([&now] { return now; });
        news.start();
        now += ProgressNews::Interval;
        QVERIFY(news.progressed(90).has_value());
        now += ProgressNews::Interval - 1ms;
        news.start();
        now += 1ms;
        QVERIFY(!news.progressed(5).has_value());
        now += ProgressNews::Interval - 1ms;
        QCOMPARE(news.progressed(20), std::optional<QString>(QStringLiteral("Отзывы пишутся: 20%")));
    }
};

QTEST_GUILESS_MAIN(ProgressNewsTest)
#include "progress_news_test.moc"
