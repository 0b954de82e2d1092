#pragma once

#include "application.h"
#include "temp_current_folder.h"
#include "tform1.h"

#include <QAccessible>
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTest>

#include <map>
#include <memory>

namespace vardelle::test {

// One report of the error box as a test sees it.
struct ReportedFailure {
    QString caption;
    QString text;
};

// Catches what the error box would show while it lives, so that no test ever
// waits on a modal box; the previous reporter comes back afterwards.
class RecordedFailures {
public:
    RecordedFailures();
    ~RecordedFailures();
    RecordedFailures(const RecordedFailures &) = delete;
    RecordedFailures &operator=(const RecordedFailures &) = delete;

    const QList<ReportedFailure> &all() const { return m_failures; }
    QStringList texts() const;

private:
    QList<ReportedFailure> m_failures;
};

// A fresh folder that is the current folder while it lives, holding ru/N.txt
// phrase files written from raw bytes.
class PhraseFolder {
public:
    PhraseFolder();
    PhraseFolder(const PhraseFolder &) = delete;
    PhraseFolder &operator=(const PhraseFolder &) = delete;

    void write(int number, const QByteArray &bytes) const;
    // Six files with one phrase each, "P1" to "P6".
    void writeOnePhraseEach() const;
    QString absolutePath(int number) const;

private:
    TempCurrentFolder m_folder;
};

// The child of `form` named `name` (a control or a timer of the layout); a
// test that asks for one the window does not have stops at once.
template<typename Child> Child *FindControl(const QObject &form, const char *name)
{
    auto *child = form.findChild<Child *>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no control %s", name);
    return child;
}

// The window as most tests start it: made over six one-phrase lists ("P1" to
// "P6") in a fresh current folder, with every error box recorded instead of
// shown. The window goes first, then the recorder, then the folder.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    TForm1 &form() const { return *m_form; }
    const RecordedFailures &failures() const { return m_failures; }
    // Shows the window and waits until it has the keyboard; false if it never does.
    [[nodiscard]] bool showActive() const;

    template<typename Child> Child *control(const char *name) const
    {
        return FindControl<Child>(*m_form, name);
    }

private:
    PhraseFolder m_folder;
    RecordedFailures m_failures;
    std::unique_ptr<TForm1> m_form;
};

// Types `text` into `widget` key by key, as QTest::keyClicks does for Latin-1
// only: each key carries its character, and a letter's key code is its
// upper-case form, as a keyboard reports it.
void TypeKeys(QWidget *widget, const QString &text);

// Runs a Qt Test object inside the program's own application object, with a
// reporter that turns any unexpected box into a warning instead of a wait.
int RunWidgetTest(QObject &test, int argc, char **argv);

} // namespace vardelle::test

// As VARDELLE_WIDGET_TEST_MAIN, with `recorder` where the platform would be
// for what is sent to screen readers: installed before the application, which
// puts the program's filter (SetUpForReaders) in front of it.
#define VARDELLE_READER_TEST_MAIN(TestClass, recorder)                                                       \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QAccessible::installUpdateHandler(recorder);                                                         \
        vardelle::Application app(argc, argv);                                                               \
        TestClass test;                                                                                      \
        return vardelle::test::RunWidgetTest(test, argc, argv);                                              \
    }

#define VARDELLE_WIDGET_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        vardelle::Application app(argc, argv);                                                               \
        TestClass test;                                                                                      \
        return vardelle::test::RunWidgetTest(test, argc, argv);                                              \
    }
