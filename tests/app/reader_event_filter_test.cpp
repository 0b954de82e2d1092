// What the window keeps from screen readers: a text change longer than a
// bound (a batch's slice, a box of a million reviews emptied), and the
// selection changes of a field while it is kept quiet; every other event
// still goes out. Runs as the program does: on a real display with the
// accessibility bridge on, and the application's filter the only handler.
// What the bridge makes of the events, and that a long batch leaves Orca
// quick, is shown by orca_test.py.

#include "app_test_support.h"
#include "reader_event_filter.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <initializer_list>
#include <memory>

using namespace vardelle;
using namespace vardelle::test;

namespace {

QAccessible::UpdateHandler InstalledHandler()
{
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(installed);
    return installed;
}

// An event that notes whether it went on to the bridge. Qt asks each event
// for its control as it takes it up, before any handler, and again with no
// handler installed on its way to the bridge: the filter steps aside for
// each event it sends on.
template<typename Event> class Watched final : public Event {
public:
    using Event::Event;
    QAccessibleInterface *accessibleInterface() const override
    {
        if (InstalledHandler() == nullptr)
            m_sentOn = true;
        return Event::accessibleInterface();
    }
    // Sends the event as a control does; whether it went on to the bridge.
    bool send()
    {
        m_sentOn = false;
        QAccessible::updateAccessibility(this);
        return m_sentOn;
    }

private:
    mutable bool m_sentOn = false;
};

// A page's element as the page engine gives it to readers: no object of the
// program's, a role, a focus of its own, a parent.
class PageElement final : public QAccessibleInterface {
public:
    PageElement(QAccessible::Role role, PageElement *parent) : m_role(role), m_parent(parent) { }
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focused = focused;
        return state;
    }

    bool focused = false;

private:
    QAccessible::Role m_role;
    PageElement *m_parent;
};

} // namespace

class ReaderEventFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QTRY_VERIFY2(QAccessible::isActive(), "the accessibility bridge is off");
        m_window = std::make_unique<WindowFixture>();
        m_filter = InstalledHandler();
        QVERIFY(m_filter != nullptr);
    }
    void cleanupTestCase() { m_window.reset(); }

    // The filter steps aside for each event it sends on, and is back after it.
    void cleanup() { QVERIFY(InstalledHandler() == m_filter); }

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
        const QString oldText(removed, u' ');
        const QString newText(inserted, u'ж');
        bool sent = false;
        if (type == QAccessible::TextInserted)
            sent = Watched<QAccessibleTextInsertEvent>(box(), 0, newText).send();
        else if (type == QAccessible::TextRemoved)
            sent = Watched<QAccessibleTextRemoveEvent>(box(), 0, oldText).send();
        else
            sent = Watched<QAccessibleTextUpdateEvent>(box(), 0, oldText, newText).send();
        QCOMPARE(sent, sendsIt);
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
        QVERIFY(Watched<QAccessibleEvent>(box(), type).send());
    }

    // A field's selection changes are kept back while it is kept quiet, and
    // only its own: another field's, and its later ones, go out.
    void quietSelectionKeepsBackOneFieldsOnly()
    {
        auto *quiet = m_window->control<QLineEdit>("fname");
        auto *other = m_window->control<QLineEdit>("uname");
        Watched<QAccessibleTextSelectionEvent> quietSelection(quiet, 0, 3);
        Watched<QAccessibleTextSelectionEvent> otherSelection(other, 0, 3);
        Watched<QAccessibleTextCursorEvent> quietCaret(quiet, 3);
        {
            const QuietSelection kept(*quiet);
            QVERIFY(!quietSelection.send());
            QVERIFY(otherSelection.send());
            QVERIFY(quietCaret.send());
        }
        QVERIFY(quietSelection.send());
    }

    // Tab into a page and on to its next field, as the page engine tells of
    // it: a reader hears of each field's focus, and of nothing before it.
    void pageFocusIsToldInOrder()
    {
        // Registered, the elements belong to Qt, which deletes them at the end.
        auto *document = new PageElement(QAccessible::WebDocument, nullptr);
        auto *source = new PageElement(QAccessible::EditableText, document);
        auto *next = new PageElement(QAccessible::EditableText, document);
        for (QAccessibleInterface *element :
            std::initializer_list<QAccessibleInterface *> {document, source, next})
            QAccessible::registerAccessibleInterface(element);

        source->focused = true;
        QVERIFY(!Watched<QAccessibleTextCursorEvent>(source, 0).send());
        QVERIFY(Watched<QAccessibleEvent>(source, QAccessible::Focus).send());
        QVERIFY(!Watched<QAccessibleEvent>(document, QAccessible::Focus).send());
        QVERIFY(Watched<QAccessibleTextCursorEvent>(source, 3).send());

        source->focused = false;
        next->focused = true;
        QVERIFY(!Watched<QAccessibleTextCursorEvent>(next, 0).send());
        QVERIFY(Watched<QAccessibleEvent>(next, QAccessible::Focus).send());
        QVERIFY(Watched<QAccessibleTextCursorEvent>(next, 1).send());

        // A document that holds the focus itself is told of; a box of the
        // window's tells of its caret whether it has the focus or not.
        next->focused = false;
        document->focused = true;
        QVERIFY(Watched<QAccessibleEvent>(document, QAccessible::Focus).send());
        QVERIFY(Watched<QAccessibleTextCursorEvent>(box(), 0).send());
    }

private:
    QPlainTextEdit *box() const { return m_window->control<QPlainTextEdit>("Memo6"); }

    std::unique_ptr<WindowFixture> m_window;
    QAccessible::UpdateHandler m_filter = nullptr;
};

VARDELLE_WIDGET_TEST_MAIN(ReaderEventFilterTest)
#include "reader_event_filter_test.moc"
