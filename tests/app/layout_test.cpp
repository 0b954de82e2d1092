// The window as laid out: every control's name, class, place, text and state,
// the window's frame, and the order that Tab walks.

#include "app_test_support.h"
#include "tform1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

using vardelle::TForm1;
using vardelle::test::PhraseFolder;
using vardelle::test::RecordedFailures;

namespace {

enum class Check { None, Unchecked, Checked };

struct Control {
    const char *name;
    const char *className;
    QRect geometry;
    const char *text; // nullptr: not checked here (the list editors' loaded text)
    bool enabled;
    Check check;
};

// The layout, in tab order.
const Control Layout[] = {
    {"ComboBox1", "QComboBox", {5, 8, 124, 21}, "Услуги", true, Check::None},
    {"Memo1", "QPlainTextEdit", {8, 104, 174, 185}, nullptr, true, Check::None},
    {"Memo2", "QPlainTextEdit", {188, 105, 170, 184}, nullptr, true, Check::None},
    {"Memo3", "QPlainTextEdit", {364, 105, 186, 184}, nullptr, true, Check::None},
    {"Memo4", "QPlainTextEdit", {556, 105, 181, 184}, nullptr, true, Check::None},
    {"Memo5", "QPlainTextEdit", {743, 105, 178, 184}, nullptr, true, Check::None},
    {"Button1", "QPushButton", {188, 36, 75, 20}, "Отзыв!", true, Check::None},
    {"Memo6", "QPlainTextEdit", {8, 295, 1097, 58}, "Отзыв", true, Check::None},
    {"info", "QPlainTextEdit", {301, 8, 617, 65}, nullptr, true, Check::None},
    {"Button2", "QPushButton", {188, 62, 75, 21}, "Отзывов", true, Check::None},
    {"Memo7", "QPlainTextEdit", {927, 104, 178, 184}, nullptr, true, Check::None},
    {"num", "QLineEdit", {29, 62, 139, 21}, "2", false, Check::None},
    {"stlb", "QCheckBox", {301, 82, 116, 17}, "Рандом столбцов", false, Check::Checked},
    {"wb1", "QFrame", {8, 496, 1094, 156}, nullptr, true, Check::None},
    {"translate", "QLineEdit", {8, 469, 1094, 21}, "https://translate.yandex.ru/?lang=ru-en&text=", true,
        Check::None},
    {"perevodcheck", "QCheckBox", {8, 446, 97, 17}, "Перевод", false, Check::Unchecked},
    {"fname", "QLineEdit", {188, 442, 389, 21}, "ИмяФайла", true, Check::None},
    {"Memo8", "QPlainTextEdit", {8, 359, 1094, 77}, "", true, Check::None},
    {"Button3", "QPushButton", {592, 442, 97, 21}, "Сохранить csv", false, Check::None},
    {"uname", "QLineEdit", {29, 35, 139, 21}, "разработка ПО", false, Check::None},
    {"CheckName", "QCheckBox", {8, 35, 15, 17}, "", true, Check::Checked},
};

QString TextOf(const QWidget &widget)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->currentText();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(&widget))
        return edit->toPlainText();
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    return {};
}

// The named control that `widget` is or belongs to (a combo box's edit part
// counts as the combo box).
QString ControlName(const QWidget *widget, const QWidget &window)
{
    for (; widget != nullptr && widget != &window; widget = widget->parentWidget()) {
        for (const Control &control : Layout) {
            if (widget->objectName() == QLatin1String(control.name))
                return widget->objectName();
        }
    }
    return {};
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<PhraseFolder>();
        m_folder->writeOnePhraseEach();
        m_form = std::make_unique<TForm1>();
    }
    void cleanup()
    {
        QCOMPARE(m_failures.texts(), QStringList());
        m_form.reset();
        m_folder.reset();
    }

    void control_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(Layout)); ++i)
            QTest::newRow(Layout[i].name) << i;
    }
    void control()
    {
        QFETCH(int, row);
        const Control &expected = Layout[row];
        const auto *widget = m_form->findChild<QWidget *>(QLatin1String(expected.name));
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget(), m_form.get());
        QCOMPARE(widget->metaObject()->className(), expected.className);
        QCOMPARE(widget->geometry(), expected.geometry);
        QCOMPARE(widget->isEnabled(), expected.enabled);
        if (expected.text != nullptr)
            QCOMPARE(TextOf(*widget), QString::fromUtf8(expected.text));
        if (expected.check != Check::None)
            QCOMPARE(qobject_cast<const QCheckBox *>(widget)->isChecked(), expected.check == Check::Checked);
    }

    void multiLineEdits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<int>("horizontalBar");
        QTest::addColumn<int>("verticalBar");
        for (const char *list : {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Memo7"})
            QTest::newRow(list) << QString::fromLatin1(list) << false << int(Qt::ScrollBarAlwaysOn)
                                << int(Qt::ScrollBarAlwaysOn);
        for (const char *box : {"Memo6", "Memo8"})
            QTest::newRow(box) << QString::fromLatin1(box) << true << int(Qt::ScrollBarAlwaysOff)
                               << int(Qt::ScrollBarAlwaysOn);
        QTest::newRow("info") << QStringLiteral("info") << true << int(Qt::ScrollBarAlwaysOff)
                              << int(Qt::ScrollBarAlwaysOff);
    }
    void multiLineEdits()
    {
        QFETCH(QString, name);
        QFETCH(bool, wraps);
        QFETCH(int, horizontalBar);
        QFETCH(int, verticalBar);
        const auto *edit = m_form->findChild<QPlainTextEdit *>(name);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->lineWrapMode() != QPlainTextEdit::NoWrap, wraps);
        QCOMPARE(int(edit->horizontalScrollBarPolicy()), horizontalBar);
        QCOMPARE(int(edit->verticalScrollBarPolicy()), verticalBar);
        QVERIFY(edit->tabChangesFocus());
        QVERIFY(!edit->isReadOnly());
    }

    // Four lines, all in view: the box has no scroll bar to reach a fifth.
    void infoShowsFourLines()
    {
        auto *info = m_form->findChild<QPlainTextEdit *>(QStringLiteral("info"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(info->document()->blockCount(), 4);
        QTextCursor end(info->document());
        end.movePosition(QTextCursor::End);
        QVERIFY2(info->cursorRect(end).bottom() < info->viewport()->height(),
            qPrintable(QStringLiteral("%1 >= %2")
                           .arg(info->cursorRect(end).bottom())
                           .arg(info->viewport()->height())));
        QCOMPARE(info->palette().color(QPalette::Base), info->palette().color(QPalette::ToolTipBase));
    }

    void kindItems()
    {
        const auto *combo = m_form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(
            items, (QStringList {"Услуги", "Товар", "Приложение", "Игра", "Казино", "Слоты", "Организация"}));
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentIndex(), 0);
    }

    void timersWaitStopped()
    {
        for (const char *name : {"Timer1", "Timer2"}) {
            const auto *timer = m_form->findChild<QTimer *>(QLatin1String(name));
            QVERIFY2(timer != nullptr, name);
            QCOMPARE(timer->interval(), 2000);
            QVERIFY(!timer->isSingleShot());
            QVERIFY(!timer->isActive());
        }
    }

    void windowFrame()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(m_form->metaObject()->className(), "vardelle::TForm1");
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Vardelle " VARDELLE_VERSION));
        QCOMPARE(m_form->size(), QSize(1110, 660));
        QCOMPARE(m_form->minimumSize(), QSize(1110, 660));
        QCOMPARE(m_form->maximumSize(), QSize(1110, 660));
        const Qt::WindowFlags flags = m_form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        for (const int size : {16, 24, 32, 64})
            QCOMPARE(m_form->windowIcon().pixmap(size, size).size(), QSize(size, size));
        QVERIFY(m_form->windowIcon().availableSizes().size() == 4);
    }

    void fontIsTheDesignedOneOrASansSerif()
    {
        const QFont font = m_form->font();
        QCOMPARE(font.pixelSize(), 11);
        if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
            QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        else
            QCOMPARE(font.styleHint(), QFont::SansSerif);
        // With the sans-serifs that the project installs there is one no
        // taller than the designed 13 pixels a line; with the condensed one
        // also no wider, and the longest check box caption fits.
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            QVERIFY(QFontMetrics(font).height() <= 13);
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Condensed"))) {
            QVERIFY(QFontMetrics(font).averageCharWidth() <= 5);
            const auto *stlb = m_form->findChild<QCheckBox *>(QStringLiteral("stlb"));
            QVERIFY(stlb->sizeHint().width() <= stlb->width());
        }
        // Every control takes the window's font.
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("Button1"))->font().pixelSize(), 11);
    }

    // Tab visits the enabled controls in table order, also out of multi-line
    // edits, and comes back round to the first.
    void tabOrder()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        auto *combo = m_form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        combo->setFocus();
        QCOMPARE(ControlName(QApplication::focusWidget(), *m_form), QStringLiteral("ComboBox1"));

        // The disabled controls and the empty browser pane take no focus.
        const QStringList expected {"ComboBox1", "Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Button1",
            "Memo6", "info", "Button2", "Memo7", "translate", "fname", "Memo8", "CheckName", "ComboBox1"};

        QStringList visited {ControlName(QApplication::focusWidget(), *m_form)};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << ControlName(QApplication::focusWidget(), *m_form);
        }
        QCOMPARE(visited, expected);
        // Tab moved on instead of typing into the editors.
        QCOMPARE(m_form->findChild<QPlainTextEdit *>(QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("Отзыв"));
    }

private:
    RecordedFailures m_failures;
    std::unique_ptr<PhraseFolder> m_folder;
    std::unique_ptr<TForm1> m_form;
};

VARDELLE_WIDGET_TEST_MAIN(LayoutTest)

#include "layout_test.moc"
