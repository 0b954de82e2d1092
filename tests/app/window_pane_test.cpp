// The browser pane in the real window on a real display, switched on as the
// shipped layout never does: the window's native window survives the pane's
// first page, and the page in the pane takes its place in the Tab walk.

#include "app_test_support.h"
#include "page_server.h"
#include "round_trip_wait.h"
#include "tform1.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using vardelle::TForm1;
using vardelle::test::PageServer;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;
using vardelle::test::RoundTripRunning;
using vardelle::test::RoundTripTimeout;

namespace {

// More Tab presses than the test page has stops of its own.
constexpr int MostStopsInThePage = 10;

} // namespace

class WindowPaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        vardelle::test::UseBuiltEngine();
        m_folder.writeOnePhraseEach();
        m_form = std::make_unique<TForm1>();
        control<QCheckBox>("perevodcheck")->setEnabled(true);
        control<QCheckBox>("perevodcheck")->setChecked(true);
        control<QLineEdit>("translate")->setText(m_server.address(QStringLiteral("/?lang=ru-en&text=")));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void keepsItsNativeWindowThroughTheFirstPage()
    {
        const WId before = m_form->winId();
        control<QPushButton>("Button1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RoundTripRunning(*m_form), RoundTripTimeout);
        QCOMPARE(m_failures.texts(), QStringList());
        QCOMPARE(
            control<QPlainTextEdit>("Memo8")->document()->blockCount(), 2); // one entry and its line break
        QCOMPARE(m_form->winId(), before);
    }

    // The pane is a stop of its own both ways, where the focus rests and which
    // a reader announces by its name; the page's own stops follow it. Tab
    // from the stop before wb1 rests on the pane, then walks the page and
    // leaves it for the stop after wb1; Shift+Tab walks back into the page,
    // out of it onto the pane, and from there to the stop before it.
    void tabWalksThroughTheLoadedPage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");

        QTest::newRow("Tab") << "Memo7" << false << "translate";
        QTest::newRow("Shift+Tab") << "translate" << true << "Memo7";
    }

    void tabWalksThroughTheLoadedPage()
    {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);

        QVERIFY2(!RoundTripRunning(*m_form) && control<QWidget>("wb1")->findChild<QWidget *>() != nullptr,
            "the pane has loaded no page");
        QWidget *start = control<QWidget>(qPrintable(from));
        start->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);

        pressTab(backwards);
        if (!backwards) {
            verifyRestsOnThePane();
            if (QTest::currentTestFailed())
                return;
            pressTab(backwards);
        }
        QTRY_VERIFY2(inPage(QApplication::focusWidget()), qPrintable(focusName()));
        for (int press = 0; press < MostStopsInThePage && inPage(QApplication::focusWidget()); ++press) {
            const QString before = pageFocus();
            pressTab(backwards);
            // The page answers a Tab later: it moves the focus to its next
            // stop, or hands it back once it has no stop of its own left.
            QTRY_VERIFY(pageFocus() != before || !inPage(QApplication::focusWidget()));
        }
        if (backwards) {
            QTRY_COMPARE(focusName(), QStringLiteral("wb1"));
            verifyRestsOnThePane();
            if (QTest::currentTestFailed())
                return;
            pressTab(backwards);
        }
        QTRY_COMPARE(focusName(), to);
    }

    // The page's parts take no place of their own elsewhere in the walk.
    void tabPastTheLastStopSkipsThePage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("next");

        QTest::newRow("Tab") << "CheckName" << false << "ComboBox1"
                             << "Memo1";
        QTest::newRow("Shift+Tab") << "ComboBox1" << true << "CheckName"
                                   << "Memo8";
    }

    void tabPastTheLastStopSkipsThePage()
    {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);
        QFETCH(QString, next);

        QWidget *start = control<QWidget>(qPrintable(from));
        start->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        pressTab(backwards);
        QTRY_COMPARE(focusName(), to);
        // Had the page taken the focus on the way, the next press would walk
        // on from inside it.
        pressTab(backwards);
        QTRY_COMPARE(focusName(), next);
    }

private:
    template<typename Control> Control *control(const char *name) const
    {
        return vardelle::test::FindControl<Control>(*m_form, name);
    }
    // Inside the pane, not the pane itself.
    bool inPage(const QWidget *widget) const
    {
        const auto *pane = control<QWidget>("wb1");
        return widget != nullptr && widget != pane && pane->isAncestorOf(widget);
    }
    // The focus is on the pane and stays there once every event sent on the
    // way has been handled; what a reader is told has the focus says the same.
    void verifyRestsOnThePane() const
    {
        QCOMPARE(focusName(), QStringLiteral("wb1"));
        QCoreApplication::processEvents();
        QCOMPARE(focusName(), QStringLiteral("wb1"));
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QCOMPARE(focus->text(QAccessible::Name), control<QWidget>("wb1")->accessibleName());
        QVERIFY(focus->state().focused);
    }
    // How often the focus has moved inside the page, and to which element, as
    // the test page shows in its title.
    QString pageFocus() const
    {
        const auto *view = control<QWidget>("wb1")->findChild<QWidget *>();
        return view->property("title").toString();
    }
    static QString focusName()
    {
        const QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return QStringLiteral("(none)");
        return focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                             : focus->objectName();
    }
    static void pressTab(bool backwards)
    {
        QWidget *target = QApplication::focusWidget();
        if (backwards)
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Tab);
    }

    PageServer m_server;
    PhraseFolder m_folder;
    RecordedFailures m_failures;
    std::unique_ptr<TForm1> m_form;
};

VARDELLE_WIDGET_TEST_MAIN(WindowPaneTest)
#include "window_pane_test.moc"
