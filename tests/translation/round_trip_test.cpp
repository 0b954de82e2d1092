// The round trip's steps and hand-overs, played against a fake browser, and
// the rule by which entries are added to the translation box.
#include "append_entry.h"
#include "failure.h"
#include "failure_message.h"
#include "fake_browser.h"
#include "translation_round_trip.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <exception>

using namespace vardelle;
using vardelle::test::FakeBrowser;
using vardelle::test::MessageOf;

namespace {

const QString Address = QStringLiteral("https://translate.example/?lang=ru-en&text=");
const QString Navigates = QStringLiteral("navigate ") + Address;
const QString Writes = QStringLiteral("set textarea Отзыв");
const QString Reads = QStringLiteral("read translation");
const QString Refused = QStringLiteral("threw The page address is empty");
const QString Closed = QStringLiteral("closed");
const QString Discards = QStringLiteral("discard");
const QString NotAnswering = QStringLiteral("The page \"%1\" does not answer").arg(Address);

QString Report(const QString &message)
{
    return QStringLiteral("report ") + message;
}

// The window's side of a round trip over a fake browser, and a player for
// scripts of what happens to it. Tokens, separated by spaces:
//   start, refused     a generate command (refused: the address is refused)
//   r0, r1, r4         the page's ready state from now on
//   dialog, dismissed  the page's own dialog opens / is closed by the user
//   'N*x'              as 'text', a string of N times the letter x
//   t1, t2             a tick of Timer1 or Timer2 (which must be running)
//   ok, empty, null    the oldest waiting step's outcome: done / an empty / a null value
//   'text', !'text'    the oldest waiting step's outcome: a string / a failure
//   memo6='text'       the review box's text from now on
//   lost='text'        the page's failure from now on (until the next start)
//   hold ... close     the next report keeps a box open for the tokens up to close
//   [1] [2] [12] [-]   the timers running at this point
//   a + b              b follows a before the event loop runs again
// The log collects the browser's calls, the reports and the failures thrown.
class Rig {
public:
    Rig()
    {
        QObject::connect(&roundTrip, &TranslationRoundTrip::translationRead, &roundTrip,
            [this](const QString &translation) { AppendEntry(memo8, translation); });
        QObject::connect(&roundTrip, &TranslationRoundTrip::failed, &roundTrip,
            [this](const std::exception_ptr &failure) { reported(MessageOf(failure)); });
    }

    // Returns what went wrong with the script itself, or an empty text.
    QString play(const QString &script)
    {
        static const QRegularExpression tokenPattern(QStringLiteral("[!\\w=]*'[^']*'|\\S+"));
        for (const QRegularExpressionMatch &match : tokenPattern.globalMatch(script))
            m_tokens << match.captured();
        playUntilClose();
        if (m_boxes != 0 && m_error.isEmpty())
            m_error = QStringLiteral("a box was left open");
        return m_error;
    }

    QString runningTimers()
    {
        QString running = QString(roundTrip.timer1().isActive() ? "1" : "")
            + QString(roundTrip.timer2().isActive() ? "2" : "");
        return running.isEmpty() ? QStringLiteral("-") : running;
    }

    QStringList log;
    FakeBrowser browser {log};
    QTextDocument memo8;
    QString memo6 = QStringLiteral("Отзыв");
    // Its 2000 ms timers never tick by themselves here: the script ticks.
    TranslationRoundTrip roundTrip {browser, [this] { return memo6; }};

private:
    void playUntilClose()
    {
        while (m_next < m_tokens.size()) {
            const QString token = m_tokens.at(m_next++);
            if (token == QLatin1String("close")) {
                if (m_boxes == 0)
                    fail(QStringLiteral("close with no box open"));
                return;
            }
            apply(token);
            if (m_next < m_tokens.size() && m_tokens.at(m_next) == QLatin1String("+")) {
                ++m_next;
                continue;
            }
            // Reports come by way of the event loop.
            QCoreApplication::sendPostedEvents();
        }
    }

    void apply(const QString &token)
    {
        if (token == QLatin1String("start") || token == QLatin1String("refused")) {
            if (token == QLatin1String("refused"))
                browser.refuseNext();
            try {
                roundTrip.start(Address);
            } catch (const Failure &failure) {
                log << QStringLiteral("threw ") + QString::fromUtf8(failure.what());
            }
        } else if (token == QLatin1String("r0") || token == QLatin1String("r1")
            || token == QLatin1String("r4")) {
            browser.setReadyState(static_cast<Browser::ReadyState>(token[1].digitValue()));
        } else if (token == QLatin1String("dialog") || token == QLatin1String("dismissed")) {
            browser.setAwaitsUser(token == QLatin1String("dialog"));
        } else if (token == QLatin1String("t1") || token == QLatin1String("t2")) {
            QTimer &timer = token == QLatin1String("t1") ? roundTrip.timer1() : roundTrip.timer2();
            if (!timer.isActive())
                return fail(token + QStringLiteral(" ticks while its timer is stopped"));
            token == QLatin1String("t1") ? roundTrip.Timer1Timer() : roundTrip.Timer2Timer();
        } else if (token == QLatin1String("ok") || token == QLatin1String("empty")) {
            answer(StepOutcome::empty());
        } else if (token == QLatin1String("null")) {
            answer(StepOutcome::null());
        } else if (token.startsWith(u'\'')) {
            answer(StepOutcome::text(textOf(token)));
        } else if (token.startsWith(QLatin1String("!'"))) {
            answer(StepOutcome::failed(unquoted(token.mid(1))));
        } else if (token.startsWith(QLatin1String("memo6='"))) {
            memo6 = unquoted(token.mid(6));
        } else if (token.startsWith(QLatin1String("lost='"))) {
            browser.setPageFailure(unquoted(token.mid(5)));
        } else if (token == QLatin1String("hold")) {
            m_holdNextReport = true;
        } else if (token.startsWith(u'[') && token.endsWith(u']')) {
            if (runningTimers() != token.mid(1, token.size() - 2))
                fail(
                    QStringLiteral("at token %1 the running timers are %2").arg(m_next).arg(runningTimers()));
        } else {
            fail(QStringLiteral("unknown token ") + token);
        }
    }

    void answer(const StepOutcome &outcome)
    {
        if (!browser.answer(outcome))
            fail(QStringLiteral("token %1 answers, but no step waits").arg(m_next));
    }

    void reported(const QString &message)
    {
        log << Report(message);
        if (!m_holdNextReport)
            return;
        m_holdNextReport = false;
        ++m_boxes;
        playUntilClose();
        --m_boxes;
        log << Closed;
    }

    void fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
        m_next = m_tokens.size();
    }

    static QString unquoted(const QString &token) { return token.mid(1, token.size() - 2); }

    // The text of 'text', or of 'N*x': N times the letter x.
    static QString textOf(const QString &token)
    {
        static const QRegularExpression repeated(QStringLiteral("^'(\\d+)\\*(.)'$"));
        const QRegularExpressionMatch match = repeated.match(token);
        if (match.hasMatch())
            return QString(match.captured(1).toInt(), match.captured(2).at(0));
        return unquoted(token);
    }

    QStringList m_tokens;
    qsizetype m_next = 0;
    QString m_error;
    bool m_holdNextReport = false;
    int m_boxes = 0;
};

} // namespace

class RoundTripTest final : public QObject {
    Q_OBJECT

private slots:
    void timersWaitStopped();
    void addsEachEntryAsALine_data();
    void addsEachEntryAsALine();
    void followsTheTicks_data();
    void followsTheTicks();
    void failsWithoutATimer();
};

// Timer1 and Timer2 of the window: periodic, 2000 ms, off until a start.
void RoundTripTest::timersWaitStopped()
{
    QStringList log;
    FakeBrowser browser(log);
    TranslationRoundTrip roundTrip(browser, [] { return QString(); });
    for (QTimer *timer : {&roundTrip.timer1(), &roundTrip.timer2()}) {
        QCOMPARE(timer->interval(), 2000);
        QVERIFY(!timer->isSingleShot());
        QVERIFY(!timer->isActive());
    }
    QCOMPARE(roundTrip.timer1().objectName(), QStringLiteral("Timer1"));
    QCOMPARE(roundTrip.timer2().objectName(), QStringLiteral("Timer2"));
    QVERIFY(!roundTrip.isRunning());
}

void RoundTripTest::addsEachEntryAsALine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty box") << ""
                               << "Good service"
                               << "Good service\n";
    QTest::newRow("after an entry") << "One\n"
                                    << "Two"
                                    << "One\nTwo\n";
    QTest::newRow("empty entry") << "One\n"
                                 << ""
                                 << "One\n\n";
    QTest::newRow("empty entry, empty box") << ""
                                            << ""
                                            << "\n";
    QTest::newRow("last line typed open") << "typed"
                                          << "Two"
                                          << "typed\nTwo";
    QTest::newRow("last line typed open, empty entry") << "typed"
                                                       << ""
                                                       << "typed\n\n";
    QTest::newRow("entry of two lines") << "One\n"
                                        << "a\nb"
                                        << "One\na\nb\n";
    QTest::newRow("entry with CR LF") << ""
                                      << "a\r\nb"
                                      << "a\nb\n";
}

void RoundTripTest::addsEachEntryAsALine()
{
    QFETCH(QString, before);
    QFETCH(QString, entry);
    QFETCH(QString, after);

    QTextDocument box(before);
    AppendEntry(box, entry);
    QCOMPARE(box.toPlainText(), after);
}

void RoundTripTest::followsTheTicks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("timers");
    QTest::addColumn<QString>("memo8");

    const QString invalid = QStringLiteral("Invalid variant operation");
    const QString nullText = QStringLiteral("Could not convert variant of type (Null) into type (OleStr)");

    QTest::newRow("whole round") << "start [1] r4 t1 ok [2] t2 'Good service'"
                                 << QStringList {Navigates, Writes, Reads} << "-"
                                 << "Good service\n";
    QTest::newRow("Timer1 waits for a complete page")
        << "start t1 r1 t1 r4 t1" << QStringList {Navigates, Writes} << "1"
        << "";
    QTest::newRow("Timer2 waits for a complete page")
        << "start r4 t1 ok r1 t2 r4 t2 'x'" << QStringList {Navigates, Writes, Reads} << "-"
        << "x\n";
    QTest::newRow("text is read at the tick")
        << "start r4 memo6='Два отзыва' t1 ok" << QStringList {Navigates, "set textarea Два отзыва"} << "2"
        << "";
    QTest::newRow("ticks while a step is under way do nothing")
        << "start r4 t1 t1 t1 ok t2 t2 'x'" << QStringList {Navigates, Writes, Reads} << "-"
        << "x\n";
    QTest::newRow("empty value is an empty line")
        << "start r4 t1 ok t2 empty" << QStringList {Navigates, Writes, Reads} << "-"
        << "\n";
    QTest::newRow("null value fails, Timer2 stays")
        << "start r4 t1 ok t2 null [2] t2 'x'"
        << QStringList {Navigates, Writes, Reads, Report(nullText), Reads} << "-"
        << "x\n";
    QTest::newRow("failed write is tried again")
        << "start r4 t1 !'Invalid variant operation' [1] t1 ok t2 'x'"
        << QStringList {Navigates, Writes, Report(invalid), Writes, Reads} << "-"
        << "x\n";
    QTest::newRow("page's own failure, reading")
        << "start r4 t1 ok t2 !'Element is locked' [2]"
        << QStringList {Navigates, Writes, Reads, Report("Element is locked")} << "2"
        << "";
    QTest::newRow("lasting failure is reported once")
        << "start r4 t1 !'A' t1 !'A' t1 !'A'" << QStringList {Navigates, Writes, Report("A"), Writes, Writes}
        << "1"
        << "";
    QTest::newRow("reported again after a success")
        << "start r4 t1 !'A' t1 ok t2 !'B' t2 !'B'"
        << QStringList {Navigates, Writes, Report("A"), Writes, Reads, Report("B"), Reads} << "2"
        << "";
    QTest::newRow("reported again after a new start")
        << "start r4 t1 !'A' start r4 t1 !'A'"
        << QStringList {Navigates, Writes, Report("A"), Navigates, Writes, Report("A")} << "1"
        << "";
    // Ticks go on while a box is open; the boxes themselves wait their turn
    // in the error box, which queues them.
    QTest::newRow("lasting failure behind its open box is not reported again")
        << "start r4 hold t1 !'A' t1 !'A' t1 !'B' close t1 !'A'"
        << QStringList {Navigates, Writes, Report("A"), Writes, Writes, Closed, Writes} << "1"
        << "";
    QTest::newRow("round goes on behind an open box and reports its next failure")
        << "start r4 hold t1 !'A' t1 ok t2 !'B' t2 !'B' close t2 !'B'"
        << QStringList {Navigates, Writes, Report("A"), Writes, Reads, Report("B"), Reads, Closed, Reads}
        << "2"
        << "";
    QTest::newRow("restart drops a report still on its way")
        << "start r4 t1 !'A' + start r4 t1 ok" << QStringList {Navigates, Writes, Navigates, Writes} << "2"
        << "";
    QTest::newRow("refused address leaves Timer1 stopped") << "refused" << QStringList {Refused} << "-"
                                                           << "";
    QTest::newRow("refused restart leaves the round running")
        << "start r4 t1 ok refused t2 'x'" << QStringList {Navigates, Writes, Refused, Reads} << "-"
        << "x\n";
    QTest::newRow("restart while Timer2 waits: both run, two entries")
        << "start r4 t1 ok start [12] r4 t2 'old' t1 ok t2 'new'"
        << QStringList {Navigates, Writes, Navigates, Reads, Writes, Reads} << "-"
        << "old\nnew\n";
    QTest::newRow("restart drops the answer of an earlier step")
        << "start r4 t1 start r4 t1 ok [1] ok [2] t2 'x'"
        << QStringList {Navigates, Writes, Navigates, Writes, Reads} << "-"
        << "x\n";
    QTest::newRow("restart drops the failure of an earlier step")
        << "start r4 t1 start !'A' r4 t1 ok" << QStringList {Navigates, Writes, Navigates, Writes} << "2"
        << "";

    // The page itself fails: the round ends at the next tick, reported once.
    QTest::newRow("page not loaded: no step, round ends")
        << "start r1 lost='Not loaded' t1 [-]" << QStringList {Navigates, Report("Not loaded")} << "-"
        << "";
    QTest::newRow("page not loaded, though ready: no step")
        << "start r4 lost='Not loaded' t1" << QStringList {Navigates, Report("Not loaded")} << "-"
        << "";
    QTest::newRow("page fails while Timer2 waits: both timers stop")
        << "start r4 t1 ok start [12] lost='Not loaded' t2 [-]"
        << QStringList {Navigates, Writes, Navigates, Report("Not loaded")} << "-"
        << "";
    QTest::newRow("renderer dies under a step: its late answer counts no more")
        << "start r4 t1 lost='Stopped' t1 'x' [-]" << QStringList {Navigates, Writes, Report("Stopped")}
        << "-"
        << "";
    QTest::newRow("a new start after a lost page works")
        << "start lost='Not loaded' t1 start r4 t1 ok t2 'x'"
        << QStringList {Navigates, Report("Not loaded"), Navigates, Writes, Reads} << "-"
        << "x\n";

    // A step that gets no answer: given up at the third tick, page and all.
    QTest::newRow("unanswered write")
        << "start r4 t1 t1 t1 [1] t1 [-]" << QStringList {Navigates, Writes, Discards, Report(NotAnswering)}
        << "-"
        << "";
    QTest::newRow("unanswered read, then a fresh round")
        << "start r4 t1 ok t2 t2 t2 t2 start r4 t1 ok t2 'x'"
        << QStringList {Navigates, Writes, Reads, Discards, Report(NotAnswering), Navigates, Writes, Reads}
        << "-"
        << "x\n";
    QTest::newRow("an answer within the ticks keeps the round")
        << "start r4 t1 t1 t1 ok t2 t2 t2 'x'" << QStringList {Navigates, Writes, Reads} << "-"
        << "x\n";

    // The page's own dialog holds its answer back for as long as the user
    // takes; the page is not given up under it, and the wait starts afresh
    // once it is closed.
    QTest::newRow("ticks under the page's dialog do not count")
        << "start r4 t1 t1 dialog t1 t1 t1 t1 t1 dismissed t1 t1 ok t2 'x'"
        << QStringList {Navigates, Writes, Reads} << "-"
        << "x\n";
    QTest::newRow("after the dialog, a page that still does not answer is given up")
        << "start r4 t1 dialog t1 t1 t1 dismissed t1 t1 [1] t1 [-]"
        << QStringList {Navigates, Writes, Discards, Report(NotAnswering)} << "-"
        << "";
    QTest::newRow("a page that fails under its dialog ends the round, not discarded")
        << "start r4 t1 dialog lost='Stopped' t1" << QStringList {Navigates, Writes, Report("Stopped")} << "-"
        << "";

    // A translation too long for the box ends the round, nothing added.
    const QString tooLong
        = QStringLiteral("The translation has %1 characters, more than the %2 that the translation box takes")
              .arg(TranslationRoundTrip::LongestEntry + 1)
              .arg(TranslationRoundTrip::LongestEntry);
    QTest::newRow("translation too long for the box")
        << QStringLiteral("start r4 t1 ok t2 '%1*x' [-]").arg(TranslationRoundTrip::LongestEntry + 1)
        << QStringList {Navigates, Writes, Reads, Report(tooLong)} << "-"
        << "";
    QTest::newRow("translation as long as the box takes")
        << QStringLiteral("start r4 t1 ok t2 '%1*x'").arg(TranslationRoundTrip::LongestEntry)
        << QStringList {Navigates, Writes, Reads} << "-"
        << QString(TranslationRoundTrip::LongestEntry, u'x') + u'\n';
}

void RoundTripTest::followsTheTicks()
{
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(QString, timers);
    QFETCH(QString, memo8);

    Rig rig;
    const QString scriptError = rig.play(script);
    QVERIFY2(scriptError.isEmpty(), qPrintable(scriptError));
    QCOMPARE(rig.log, log);
    QCOMPARE(rig.runningTimers(), timers);
    QCOMPARE(rig.memo8.toPlainText(), memo8);
}

void RoundTripTest::failsWithoutATimer()
{
    // Timers that belong to a thread with no event loop of its own cannot be
    // started from here: the nearest this system comes to running out.
    Rig rig;
    QThread other;
    rig.roundTrip.moveToThread(&other);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::startTimer: Timers can only be used"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::killTimer: Timers cannot be stopped"));

    QString thrown;
    try {
        rig.roundTrip.start(Address);
    } catch (const Failure &failure) {
        thrown = QString::fromUtf8(failure.what());
    }
    QCOMPARE(thrown, QStringLiteral("Not enough timers available"));
    QCOMPARE(rig.log, QStringList {Navigates}); // the page was asked to load all the same
}

QTEST_MAIN(RoundTripTest)
#include "round_trip_test.moc"
