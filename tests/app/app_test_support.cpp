/*
 * Swaps the failure reporter so that a failure is recorded or printed instead of shown in a box,
 * writes the phrase files under the current folder, builds the window over them and sends keys to
 * widgets. RunWidgetTest puts the warning reporter in place before the tests run; a
 * RecordedFailures takes the reports over while it lives, and its destructor sets the warning
 * reporter again. The phrase files are on disk before the window is constructed.
 */
#include "app_test_support.h"

#include "error_box.h"
#include "tform1.h"

#include <QFile>
#include <QtGlobal>

#include <filesystem>
#include <stdexcept>

namespace vardelle::test {

namespace {

void WarnInsteadOfBox(const QString &caption, const QString &text)
{
    qWarning("Unexpected error box \"%s\": %s", qPrintable(caption), qPrintable(text));
}

} // namespace

RecordedFailures::RecordedFailures()
{
    // The reporter holds this object's address, so the destructor must replace it before
    // m_failures is gone.
    SetFailureReporter([this](const QString &caption, const QString &text) {
        m_failures.append({caption, text});
    });
}

RecordedFailures::~RecordedFailures()
{
    SetFailureReporter(WarnInsteadOfBox);
}

QStringList RecordedFailures::texts() const
{
    QStringList texts;
    for (const ReportedFailure &failure : m_failures)
        texts.append(failure.text);
    return texts;
}

PhraseFolder::PhraseFolder()
{
    std::filesystem::create_directory(m_folder.path() / "ru");
}

void PhraseFolder::write(int number, const QByteArray &bytes) const
{
    QFile file(absolutePath(number));
    // A write that takes fewer bytes than it was given counts as a failure, just as a file that
    // does not open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a phrase file");
}

void PhraseFolder::writeOnePhraseEach() const
{
    for (int number = 1; number <= 6; ++number)
        write(number, "P" + QByteArray::number(number) + "\r\n");
}

QString PhraseFolder::absolutePath(int number) const
{
    return QDir::currentPath() + QStringLiteral("/ru/%1.txt").arg(number);
}

WindowFixture::WindowFixture()
{
    m_folder.writeOnePhraseEach();
    // Made in the body, when the folder and the recorder already exist, so that a failure during
    // construction is recorded too.
    m_form = std::make_unique<TForm1>();
}

WindowFixture::~WindowFixture() = default;

bool WindowFixture::showActive() const
{
    m_form->show();
    return QTest::qWaitForWindowActive(m_form.get());
}

void TypeKeys(QWidget *widget, const QString &text)
{
    // For "т" the key code is 0x422, the code point of "Т", while the event's text stays "т".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

int RunWidgetTest(QObject &test, int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral(VARDELLE_NAME));
    SetFailureReporter(WarnInsteadOfBox);
    return QTest::qExec(&test, argc, argv);
}

} // namespace vardelle::test
