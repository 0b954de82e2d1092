// What a screen reader may ask of any text control of the window: the text
// around every offset, by every kind of boundary, from every side. Each query
// must come back (Qt 6.4 spun for ever over the word or sentence at the end of
// a one-line field) with a span that lies within the text and holds what it
// says.

#include "app_test_support.h"
#include "reader_text_queries.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <climits>
#include <functional>

using namespace vardelle;
using namespace vardelle::test;

namespace {

using Query
    = std::function<QString(QAccessibleTextInterface &, int, QAccessible::TextBoundaryType, int *, int *)>;

const std::array<std::pair<const char *, QAccessible::TextBoundaryType>, 6> Boundaries {{
    {"char", QAccessible::CharBoundary},
    {"word", QAccessible::WordBoundary},
    {"sentence", QAccessible::SentenceBoundary},
    {"paragraph", QAccessible::ParagraphBoundary},
    {"line", QAccessible::LineBoundary},
    {"none", QAccessible::NoBoundary},
}};

const std::array<std::pair<const char *, Query>, 3> Sides {{
    {"at",
        [](QAccessibleTextInterface &t, int o, QAccessible::TextBoundaryType b, int *s, int *e) {
            return t.textAtOffset(o, b, s, e);
        }},
    {"before",
        [](QAccessibleTextInterface &t, int o, QAccessible::TextBoundaryType b, int *s, int *e) {
            return t.textBeforeOffset(o, b, s, e);
        }},
    {"after",
        [](QAccessibleTextInterface &t, int o, QAccessible::TextBoundaryType b, int *s, int *e) {
            return t.textAfterOffset(o, b, s, e);
        }},
}};

// Each one-line field and each box of the window, with a text of two words
// and two sentences (one-line fields have no line break to hold).
const QStringList Controls {QStringLiteral("fname"), QStringLiteral("translate"), QStringLiteral("num"),
    QStringLiteral("uname"), QStringLiteral("ComboBox1"), QStringLiteral("Memo1"), QStringLiteral("Memo6"),
    QStringLiteral("Memo7"), QStringLiteral("Memo8"), QStringLiteral("info")};

QWidget *TextControl(const TForm1 &form, const QString &name)
{
    auto *control = FindControl<QWidget>(form, qPrintable(name));
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return control;
}

void SetText(QWidget *control, const QString &text)
{
    if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setText(text);
    else
        qobject_cast<QPlainTextEdit *>(control)->setPlainText(text);
}

} // namespace

class TextQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void answersEveryQuery_data();
    void answersEveryQuery();
    void wordAtTheEndOfAFieldIsTheLastWord_data();
    void wordAtTheEndOfAFieldIsTheLastWord();
    void attributeRunHoldsItsOffset_data();
    void attributeRunHoldsItsOffset();
    void queriesOverTheBusStayWithinTheText_data();
    void queriesOverTheBusStayWithinTheText();
    void rangeToTheLargestOffsetCoversTheText_data();
    void rangeToTheLargestOffsetCoversTheText();

private:
    WindowFixture m_window;
};

void TextQueriesTest::answersEveryQuery_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("side");
    for (const QString &control : Controls) {
        for (std::size_t b = 0; b < Boundaries.size(); ++b) {
            for (std::size_t s = 0; s < Sides.size(); ++s) {
                QTest::addRow("%s %s %s", qPrintable(control), Boundaries.at(b).first, Sides.at(s).first)
                    << control << static_cast<int>(b) << static_cast<int>(s);
            }
        }
    }
}

void TextQueriesTest::answersEveryQuery()
{
    QFETCH(QString, control);
    QFETCH(int, boundary);
    QFETCH(int, side);
    const QString text = QStringLiteral("Имя файла. Второе предложение");
    QWidget *widget = TextControl(m_window.form(), control);
    SetText(widget, text);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QAccessibleTextInterface *textInterface = accessible->textInterface();
    QVERIFY(textInterface != nullptr);
    const int length = textInterface->characterCount();
    QCOMPARE(length, text.size());

    const auto kind = Boundaries.at(static_cast<std::size_t>(boundary)).second;
    const Query &query = Sides.at(static_cast<std::size_t>(side)).second;
    for (const int offset : {0, length / 2, length - 1, length, -1, length + 1, -2}) {
        int start = -7;
        int end = -7;
        const QString got = query(*textInterface, offset, kind, &start, &end);
        const QString where
            = QStringLiteral("offset %1: [%2] %3..%4").arg(offset).arg(got).arg(start).arg(end);
        if (start < 0 || end < 0) {
            QVERIFY2(got.isEmpty(), qPrintable(where));
            continue;
        }
        QVERIFY2(start <= end && end <= length, qPrintable(where));
        QCOMPARE(got, text.mid(start, end - start));
    }
}

void TextQueriesTest::wordAtTheEndOfAFieldIsTheLastWord_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("offset");
    for (const char *control : {"fname", "ComboBox1"}) {
        QTest::addRow("%s at -1", control) << QString::fromLatin1(control) << -1;
        QTest::addRow("%s at the end", control) << QString::fromLatin1(control) << 14;
    }
}

void TextQueriesTest::wordAtTheEndOfAFieldIsTheLastWord()
{
    QFETCH(QString, control);
    QFETCH(int, offset);
    QWidget *widget = TextControl(m_window.form(), control);
    SetText(widget, QStringLiteral("Имя файла тест"));
    QAccessibleTextInterface *textInterface = QAccessible::queryAccessibleInterface(widget)->textInterface();
    int start = 0;
    int end = 0;
    QCOMPARE(
        textInterface->textAtOffset(offset, QAccessible::WordBoundary, &start, &end), QStringLiteral("тест"));
    QCOMPARE(start, 10);
    QCOMPARE(end, 14);
    QCOMPARE(textInterface->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end),
        QStringLiteral("Имя файла тест"));
}

void TextQueriesTest::attributeRunHoldsItsOffset_data()
{
    QTest::addColumn<QString>("control");
    for (const QString &control : Controls)
        QTest::addRow("%s", qPrintable(control)) << control;
}

// A reader joins the runs it is given and reads the text they cover: a run
// that does not hold its own offset leaves characters out.
void TextQueriesTest::attributeRunHoldsItsOffset()
{
    QFETCH(QString, control);
    const QString text = QStringLiteral("ИмяФайла");
    QWidget *widget = TextControl(m_window.form(), control);
    SetText(widget, text);
    QAccessibleTextInterface *textInterface = QAccessible::queryAccessibleInterface(widget)->textInterface();
    for (int offset = 0; offset < text.size(); ++offset) {
        int start = -7;
        int end = -7;
        textInterface->attributes(offset, &start, &end);
        QVERIFY2(0 <= start && start <= offset && offset < end && end <= text.size(),
            qPrintable(QStringLiteral("offset %1: run %2..%3").arg(offset).arg(start).arg(end)));
    }
}

// What a reader asks over the bus reaches a control clamped to its text (of
// ten characters here): ranges to within it, -1 and offsets past the end to
// the end.
void TextQueriesTest::queriesOverTheBusStayWithinTheText_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("asked");
    QTest::addColumn<QVariantList>("given");
    const uint screen = 0;
    QTest::newRow("range to the largest offset")
        << "GetRangeExtents" << QVariantList {0, INT_MAX, screen} << QVariantList {0, 10, screen};
    QTest::newRow("range to -1") << "GetRangeExtents" << QVariantList {3, -1, screen}
                                 << QVariantList {3, 10, screen};
    QTest::newRow("range from before the start")
        << "GetRangeExtents" << QVariantList {INT_MIN, 4, screen} << QVariantList {0, 4, screen};
    QTest::newRow("range past the end")
        << "GetRangeExtents" << QVariantList {20, INT_MAX, screen} << QVariantList {10, 10, screen};
    QTest::newRow("range within") << "GetRangeExtents" << QVariantList {2, 5, screen}
                                  << QVariantList {2, 5, screen};
    QTest::newRow("text to the largest offset")
        << "GetText" << QVariantList {1, INT_MAX} << QVariantList {1, 10};
    QTest::newRow("selection's range")
        << "SetSelection" << QVariantList {0, 5, INT_MAX} << QVariantList {0, 5, 10};
    QTest::newRow("word past the end") << "GetTextAtOffset" << QVariantList {11, 1u} << QVariantList {10, 1u};
    QTest::newRow("word at -1") << "GetTextBeforeOffset" << QVariantList {-1, 1u} << QVariantList {10, 1u};
    QTest::newRow("character at the largest offset")
        << "GetCharacterExtents" << QVariantList {INT_MAX, screen} << QVariantList {10, screen};
    QTest::newRow("another interface's method")
        << "GetChildAtIndex" << QVariantList {INT_MAX} << QVariantList {INT_MAX};
}

void TextQueriesTest::queriesOverTheBusStayWithinTheText()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, asked);
    QFETCH(QVariantList, given);
    const QVariantList clamped = ClampedTextQuery(method, asked, 10);
    QCOMPARE(clamped.size(), given.size());
    for (qsizetype i = 0; i < given.size(); ++i)
        QCOMPARE(clamped.at(i).toLongLong(), given.at(i).toLongLong());
}

void TextQueriesTest::rangeToTheLargestOffsetCoversTheText_data()
{
    attributeRunHoldsItsOffset_data();
}

// Each control is asked the range to the largest offset only as far as its
// text, and reads its text up to that offset once; the one-line fields, asked
// directly, answer such a range and a query past the end as at the end too
// (Qt's boxes do so over the bus only, where readers ask).
void TextQueriesTest::rangeToTheLargestOffsetCoversTheText()
{
    QFETCH(QString, control);
    const QString text = QStringLiteral("Имя файла тест");
    QWidget *widget = TextControl(m_window.form(), control);
    SetText(widget, text);
    QAccessibleTextInterface *textInterface = QAccessible::queryAccessibleInterface(widget)->textInterface();
    const int length = textInterface->characterCount();
    const QVariantList range = ClampedTextQuery(QStringLiteral("GetRangeExtents"), {0, INT_MAX, 0u}, length);
    QCOMPARE(range.at(1).toInt(), length);
    const QVariantList textRange = ClampedTextQuery(QStringLiteral("GetText"), {0, INT_MAX}, length);
    QCOMPARE(textInterface->text(textRange.at(0).toInt(), textRange.at(1).toInt()), text);
    if (qobject_cast<QLineEdit *>(widget) == nullptr)
        return;
    QCOMPARE(textInterface->text(0, INT_MAX), text);
    int start = 0;
    int end = 0;
    for (const int offset : {-1, length + 1, INT_MAX}) {
        QCOMPARE(textInterface->textAtOffset(offset, QAccessible::WordBoundary, &start, &end),
            QStringLiteral("тест"));
        QCOMPARE(start, length - 4);
    }
}

VARDELLE_WIDGET_TEST_MAIN(TextQueriesTest)
#include "text_queries_test.moc"
