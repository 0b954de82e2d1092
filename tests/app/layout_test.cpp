// The window as laid out: every control's name, class, place, text and state,
// the window's frame, and the order that Tab walks.

#include "app_test_support.h"
#include "kind_clause.h"
#include "tform1.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

using vardelle::test::WindowFixture;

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

// Lists 1 to 6.
const QStringList ListEditors {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Memo7"};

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

// The name a screen reader announces for a control: its own, unless that is
// only the value it holds (as a combo box reports it on Linux), else that of
// the label that names it.
QString AccessibleName(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    const QString name = accessible->text(QAccessible::Name);
    if (!name.isEmpty() && name != accessible->text(QAccessible::Value))
        return name;
    for (const auto &[label, relation] : accessible->relations(QAccessible::Label)) {
        if (!label->text(QAccessible::Name).isEmpty())
            return label->text(QAccessible::Name);
    }
    return {};
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<WindowFixture>(); }
    void cleanup()
    {
        QCOMPARE(m_window->failures().texts(), QStringList());
        m_window.reset();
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
        const auto *widget = m_window->form().findChild<QWidget *>(QLatin1String(expected.name));
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget(), &m_window->form());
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
        for (const QString &list : ListEditors)
            QTest::newRow(qPrintable(list))
                << list << false << int(Qt::ScrollBarAlwaysOn) << int(Qt::ScrollBarAlwaysOn);
        for (const char *box : {"Memo6", "Memo8"})
            QTest::newRow(box) << QString::fromLatin1(box) << true << int(Qt::ScrollBarAlwaysOff)
                               << int(Qt::ScrollBarAlwaysOn);
        QTest::newRow("info") << QStringLiteral("info") << true << int(Qt::ScrollBarAlwaysOff)
                              << int(Qt::ScrollBarAlwaysOff);
    }
    // The window reads its lists from the editors this test names.
    void listEditorsAreTheSix()
    {
        QStringList names;
        for (const QPlainTextEdit *editor : m_window->form().listEditors())
            names << editor->objectName();
        QCOMPARE(names, ListEditors);
    }

    void multiLineEdits()
    {
        QFETCH(QString, name);
        QFETCH(bool, wraps);
        QFETCH(int, horizontalBar);
        QFETCH(int, verticalBar);
        const auto *edit = m_window->form().findChild<QPlainTextEdit *>(name);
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
        auto *info = m_window->form().findChild<QPlainTextEdit *>(QStringLiteral("info"));
        m_window->form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window->form()));
        QCOMPARE(info->document()->blockCount(), 4);
        QTextCursor end(info->document());
        end.movePosition(QTextCursor::End);
        QVERIFY2(info->cursorRect(end).bottom() < info->viewport()->height(),
            qPrintable(QStringLiteral("%1 >= %2")
                           .arg(info->cursorRect(end).bottom())
                           .arg(info->viewport()->height())));
        QCOMPARE(info->palette().color(QPalette::Base), info->palette().color(QPalette::ToolTipBase));
    }

    // The items in the layout and the composer's kind phrases are two lists
    // kept in one order: item i is the kind whose phrase KindClause(i) gives.
    void kindItems()
    {
        const auto *combo = m_window->form().findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        const std::pair<QString, QString> kinds[] = {
            {"Услуги", " эту услугу"},
            {"Товар", " этот товар"},
            {"Приложение", " это приложение"},
            {"Игра", " эту игру"},
            {"Казино", " это казино"},
            {"Слоты", " эти слоты"},
            {"Организация", " эту организацию"},
        };
        QCOMPARE(combo->count(), int(std::size(kinds)));
        QCOMPARE(vardelle::KindCount, int(std::size(kinds)));
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemText(i), kinds[i].first);
            QCOMPARE(
                QString::fromStdU16String(std::u16string(vardelle::KindClause(i).value())), kinds[i].second);
        }
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentIndex(), 0);
    }

    // The round trip's two timers (tested with the round trip) wait stopped.
    void roundTripWaitsStopped() { QVERIFY(!m_window->form().roundTripRunning()); }

    void windowFrame()
    {
        QCOMPARE(m_window->form().objectName(), QStringLiteral("Form1"));
        QCOMPARE(m_window->form().metaObject()->className(), "vardelle::TForm1");
        QCOMPARE(m_window->form().windowTitle(), QStringLiteral("Vardelle " VARDELLE_VERSION));
        QCOMPARE(m_window->form().size(), QSize(1110, 660));
        QCOMPARE(m_window->form().minimumSize(), QSize(1110, 660));
        QCOMPARE(m_window->form().maximumSize(), QSize(1110, 660));
        const Qt::WindowFlags flags = m_window->form().windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        for (const int size : {16, 24, 32, 64})
            QCOMPARE(m_window->form().windowIcon().pixmap(size, size).size(), QSize(size, size));
        QVERIFY(m_window->form().windowIcon().availableSizes().size() == 4);
    }

    // A screen reader's "read the title" asks the window, which must be a
    // frame named by its title, whatever the title says at the time.
    void windowIsAFrameNamedByItsTitle()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&m_window->form());
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Vardelle " VARDELLE_VERSION));
        m_window->form().setWindowTitle(QStringLiteral("Vardelle " VARDELLE_VERSION " — 40%"));
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Vardelle " VARDELLE_VERSION " — 40%"));
    }

    void fontIsTheDesignedOneOrASansSerif()
    {
        const QFont font = m_window->form().font();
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
            const auto *stlb = m_window->form().findChild<QCheckBox *>(QStringLiteral("stlb"));
            QVERIFY(stlb->sizeHint().width() <= stlb->width());
        }
        // Every control takes the window's font.
        QCOMPARE(
            m_window->form().findChild<QPushButton *>(QStringLiteral("Button1"))->font().pixelSize(), 11);
    }

    // What any assistive technology is told: every control has a name of its
    // own (a caption counts where it says enough; the text a box holds does
    // not), and the six lists have six different names.
    void accessibleNames()
    {
        QStringList unnamed;
        QSet<QString> listNames;
        for (const Control &control : Layout) {
            auto *widget = m_window->form().findChild<QWidget *>(QLatin1String(control.name));
            const QString name = AccessibleName(*widget);
            if (name.isEmpty())
                unnamed << QLatin1String(control.name);
            if (ListEditors.contains(QLatin1String(control.name)))
                listNames << name;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QCOMPARE(listNames.size(), ListEditors.size());
    }

    // The kind selector's edit part, not the combo box, holds the focus while
    // the user types there: a reader announces that object, so it carries the
    // selector's name and description.
    void kindSelectorEditIsNamedLikeTheSelector()
    {
        auto *combo = m_window->form().findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QLineEdit *edit = combo->lineEdit();
        QVERIFY(edit != nullptr);
        QCOMPARE(AccessibleName(*edit), AccessibleName(*combo));
        QVERIFY(!AccessibleName(*edit).isEmpty());
        QCOMPARE(edit->accessibleDescription(), combo->accessibleDescription());
    }

    // The window shows its designed controls and nothing else: the label
    // that names the kind selector is for screen readers only.
    void nothingShownBeyondTheLayout()
    {
        QStringList extra;
        for (const QWidget *child : m_window->form().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const bool designed = std::any_of(std::begin(Layout), std::end(Layout),
                [&](const Control &control) { return child->objectName() == QLatin1String(control.name); });
            if (!designed && child->isVisibleTo(&m_window->form()))
                extra << child->objectName();
        }
        QVERIFY2(extra.isEmpty(), qPrintable(extra.join(u", ")));
    }

    // Sighted newcomers get the same words as a screen reader: the name, then
    // the description.
    void toolTips_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : ListEditors + QStringList {"CheckName", "uname", "num"})
            QTest::newRow(qPrintable(name)) << name;
    }
    void toolTips()
    {
        QFETCH(QString, name);
        const auto *widget = m_window->form().findChild<QWidget *>(name);
        QVERIFY(!widget->accessibleName().isEmpty());
        QVERIFY(!widget->accessibleDescription().isEmpty());
        QCOMPARE(widget->toolTip(), widget->accessibleName() + u'\n' + widget->accessibleDescription());
    }

    void tabOrder_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("forwards");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
        // What X reports for Shift+Tab.
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
    }
    // Tab visits the enabled controls in table order and Shift+Tab in the
    // reverse order, also out of multi-line edits, and both come back round
    // to the first.
    void tabOrder()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, forwards);
        QVERIFY(m_window->showActive());
        auto *combo = m_window->form().findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        combo->setFocus();
        QCOMPARE(ControlName(QApplication::focusWidget(), m_window->form()), QStringLiteral("ComboBox1"));

        // The disabled controls take no focus; the browser pane keeps its
        // stop before any page is loaded.
        QStringList expected {"ComboBox1", "Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Button1", "Memo6",
            "info", "Button2", "Memo7", "wb1", "translate", "fname", "Memo8", "CheckName", "ComboBox1"};
        if (!forwards)
            std::reverse(expected.begin(), expected.end());

        QStringList visited {ControlName(QApplication::focusWidget(), m_window->form())};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            visited << ControlName(QApplication::focusWidget(), m_window->form());
        }
        QCOMPARE(visited, expected);
        // Tab moved on instead of typing into the editors.
        QCOMPARE(m_window->form().findChild<QPlainTextEdit *>(QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("Отзыв"));
    }

private:
    std::unique_ptr<WindowFixture> m_window;
};

VARDELLE_WIDGET_TEST_MAIN(LayoutTest)

#include "layout_test.moc"
