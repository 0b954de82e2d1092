// What the window keeps from screen readers: a text change longer than a
// bound (a batch's slice, a box of a million reviews emptied), and the
// selection changes of a field while it is kept quiet; every other event
// still goes out. A recorder stands in for the platform before the
// application installs the bound, so that what passes lands there. The
// window's own events reach a reader only where one runs: that a long batch
// sends none of its text and leaves Orca quick is shown by orca_test.py.

#include "app_test_support.h"
#include "reader_event_filter.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace vardelle;
using namespace vardelle::test;

namespace {

// What reached the platform: which control, what kind of event, and for a
// text change how much text it carried.
struct Sent {
    QString control;
    QAccessible::Event type;
    qsizetype length;
};

QList<Sent> sent;

qsizetype TextCarried(const QAccessibleEvent &event)
{
    switch (event.type()) {
    case QAccessible::TextInserted:
        return static_cast<const QAccessibleTextInsertEvent &>(event).textInserted().size();
    case QAccessible::TextRemoved:
        return static_cast<const QAccessibleTextRemoveEvent &>(event).textRemoved().size();
    case QAccessible::TextUpdated: {
        const auto &update = static_cast<const QAccessibleTextUpdateEvent &>(event);
        return update.textRemoved().size() + update.textInserted().size();
    }
    default:
        return 0;
    }
}

void Record(QAccessibleEvent *event)
{
    const QObject *object = event->object();
    sent.append({object != nullptr ? object->objectName() : QString(), event->type(), TextCarried(*event)});
}

} // namespace

class ReaderEventFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_window = std::make_unique<WindowFixture>();
        m_bound = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(m_bound);
    }
    void init() { sent.clear(); }
    void cleanupTestCase() { m_window.reset(); }

    // The bound stands between the controls and what came before it.
    void theApplicationInstallsTheBound() { QVERIFY(m_bound != nullptr && m_bound != &Record); }

    void changesUpToTheBoundAreSent_data()
    {
        QTest::addColumn<QAccessible::Event>("type");
        QTest::addColumn<qsizetype>("removed");
        QTest::addColumn<qsizetype>("inserted");
        QTest::addColumn<bool>("sendsIt");
        constexpr qsizetype bound = LongestTextChangeSent;
        for (const qsizetype length : {qsizetype {1}, bound, bound + 1, qsizetype {1'000'000}}) {
            const bool withinBound = length <= bound;
            QTest::addRow("%lld inserted", static_cast<long long>(length))
                << QAccessible::TextInserted << qsizetype {0} << length << withinBound;
            QTest::addRow("%lld removed", static_cast<long long>(length))
                << QAccessible::TextRemoved << length << qsizetype {0} << withinBound;
            // A box emptied of a batch and given one review.
            QTest::addRow("%lld replaced by 1", static_cast<long long>(length))
                << QAccessible::TextUpdated << length << qsizetype {1} << withinBound;
            if (length > 1) {
                QTest::addRow("1 replaced by %lld", static_cast<long long>(length))
                    << QAccessible::TextUpdated << qsizetype {1} << length << withinBound;
            }
        }
    }
    void changesUpToTheBoundAreSent()
    {
        QFETCH(QAccessible::Event, type);
        QFETCH(qsizetype, removed);
        QFETCH(qsizetype, inserted);
        QFETCH(bool, sendsIt);
        auto *box = m_window->control<QPlainTextEdit>("Memo6");
        const QString oldText(removed, u' ');
        const QString newText(inserted, u'ж');
        std::unique_ptr<QAccessibleEvent> event;
        if (type == QAccessible::TextInserted)
            event = std::make_unique<QAccessibleTextInsertEvent>(box, 0, newText);
        else if (type == QAccessible::TextRemoved)
            event = std::make_unique<QAccessibleTextRemoveEvent>(box, 0, oldText);
        else
            event = std::make_unique<QAccessibleTextUpdateEvent>(box, 0, oldText, newText);

        m_bound(event.get());

        if (!sendsIt) {
            QCOMPARE(sent.size(), 0);
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.front().control, QStringLiteral("Memo6"));
        QCOMPARE(sent.front().type, type);
        QCOMPARE(sent.front().length, removed + inserted);
    }

    // Whatever is no text change passes as it is: the focus, names, news.
    void otherEventsPass_data()
    {
        QTest::addColumn<QAccessible::Event>("type");
        QTest::newRow("focus") << QAccessible::Focus;
        QTest::newRow("name") << QAccessible::NameChanged;
        QTest::newRow("shown") << QAccessible::ObjectShow;
    }
    void otherEventsPass()
    {
        QFETCH(QAccessible::Event, type);
        QAccessibleEvent event(m_window->control<QPlainTextEdit>("Memo6"), type);
        m_bound(&event);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.front().type, type);
    }

    // A field's selection changes are kept back while it is kept quiet, and
    // only its own: another field's, and its later ones, go out.
    void quietSelectionKeepsBackOneFieldsOnly()
    {
        auto *quiet = m_window->control<QLineEdit>("fname");
        auto *other = m_window->control<QLineEdit>("uname");
        QAccessibleTextSelectionEvent quietSelection(quiet, 0, 3);
        QAccessibleTextSelectionEvent otherSelection(other, 0, 3);
        QAccessibleTextCursorEvent quietCaret(quiet, 3);
        {
            const QuietSelection kept(*quiet);
            m_bound(&quietSelection);
            m_bound(&otherSelection);
            m_bound(&quietCaret);
        }
        m_bound(&quietSelection);

        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).control, QStringLiteral("uname"));
        QCOMPARE(sent.at(1).type, QAccessible::TextCaretMoved);
        QCOMPARE(sent.at(2).control, QStringLiteral("fname"));
        QCOMPARE(sent.at(2).type, QAccessible::TextSelectionChanged);
    }

private:
    std::unique_ptr<WindowFixture> m_window;
    QAccessible::UpdateHandler m_bound = nullptr;
};

VARDELLE_READER_TEST_MAIN(ReaderEventFilterTest, &Record)
#include "reader_event_filter_test.moc"
