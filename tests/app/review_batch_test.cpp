// A batch composed at once or a slice at a time: how it ends, and that a
// failure while it goes on ends it with the user told once.

#include "app_test_support.h"
#include "review_batch.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

using vardelle::ReviewBatch;
using vardelle::test::RecordedFailures;

Q_DECLARE_METATYPE(ReviewBatch::End)

class ReviewBatchTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_box = new QPlainTextEdit(m_window.get());
        m_batch = new ReviewBatch(*m_box, *m_window);
        m_composed = 0;
    }
    void cleanup() { m_window.reset(); }

    // Memory that runs out (or any other failure of the composer) ends the
    // batch before the box is shown, so no later slice opens another; the
    // reviews already in the box stay.
    void failureEndsTheBatchWithOneBox_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("failingReview");
        QTest::newRow("at once") << ReviewBatch::AtOnceLimit << ReviewBatch::AtOnceLimit / 2;
        QTest::newRow("half-way") << 10 * ReviewBatch::AtOnceLimit << 3 * ReviewBatch::AtOnceLimit;
        QTest::newRow("first slice") << 10 * ReviewBatch::AtOnceLimit << 1;
    }
    void failureEndsTheBatchWithOneBox()
    {
        QFETCH(int, count);
        QFETCH(int, failingReview);
        const RecordedFailures failures;
        QSignalSpy finished(m_batch, &ReviewBatch::finished);

        m_batch->start(count, composerFailingAt(failingReview));
        QTRY_VERIFY_WITH_TIMEOUT(!m_batch->isRunning(), 5000);

        QCOMPARE(failures.texts(), QStringList {QStringLiteral("Out of memory.")});
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).value<ReviewBatch::End>(), ReviewBatch::End::Failed);
        const int kept = finished.at(0).at(0).toInt();
        QVERIFY2(kept < failingReview, qPrintable(QString::number(kept)));
        QCOMPARE(m_box->toPlainText(), QStringLiteral("review\n").repeated(kept));
    }

    // Each way a batch ends, said once, with the reviews in the box.
    void endsOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<ReviewBatch::End>("end");
        QTest::newRow("nothing to compose") << -1 << false << ReviewBatch::End::Complete;
        QTest::newRow("at once") << ReviewBatch::AtOnceLimit << false << ReviewBatch::End::Complete;
        QTest::newRow("in slices") << 3 * ReviewBatch::AtOnceLimit << false << ReviewBatch::End::Complete;
        QTest::newRow("stopped by Escape") << 1'000'000 << true << ReviewBatch::End::Stopped;
    }
    void endsOnce()
    {
        QFETCH(int, count);
        QFETCH(bool, escape);
        QFETCH(ReviewBatch::End, end);
        const RecordedFailures failures;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QSignalSpy finished(m_batch, &ReviewBatch::finished);

        m_batch->start(count, composerFailingAt(-1));
        if (escape) {
            QTRY_VERIFY(m_composed > 0);
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!m_batch->isRunning());

        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).value<ReviewBatch::End>(), end);
        const int kept = finished.at(0).at(0).toInt();
        QCOMPARE(kept, escape ? m_composed : std::max(count, 0));
        QCOMPARE(m_box->toPlainText(), QStringLiteral("review\n").repeated(kept));
        QCOMPARE(failures.texts(), QStringList());
        // Escape is the window's own again once no batch goes on.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
    }

    // A key or a click while a batch goes on: the batch waits, so that the
    // window answers at once, then goes on by itself.
    void waitsWhileTheUserActs_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("key") << false;
        QTest::newRow("click") << true;
    }
    void waitsWhileTheUserActs()
    {
        QFETCH(bool, click);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_batch->start(1'000'000, composerFailingAt(-1));
        QTRY_VERIFY(m_composed > 0);

        if (click)
            QTest::mouseClick(m_box->viewport(), Qt::LeftButton);
        else
            QTest::keyClick(m_box, Qt::Key_Shift);
        const int composed = m_composed;
        QTest::qWait(ReviewBatch::UserTurnMilliseconds / 5);
        QCOMPARE(m_composed, composed);
        QVERIFY(m_batch->isRunning());

        QTRY_VERIFY_WITH_TIMEOUT(m_composed > composed, 10 * ReviewBatch::UserTurnMilliseconds);
        m_batch->stop();
    }

private:
    // Composes "review" until call number `failing`, which throws as memory
    // that has run out does; -1 never fails.
    ReviewBatch::Composer composerFailingAt(int failing)
    {
        return [this, failing]() -> std::u16string {
            if (++m_composed == failing)
                throw std::bad_alloc();
            return u"review";
        };
    }

    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_box = nullptr; // in m_window
    ReviewBatch *m_batch = nullptr; // a child of m_window
    int m_composed = 0;
};

VARDELLE_WIDGET_TEST_MAIN(ReviewBatchTest)

#include "review_batch_test.moc"
