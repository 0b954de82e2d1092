// The export file: its bytes in each character set, its name, and what a
// failed save says and leaves behind.
#include "csv_export.h"
#include "failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vardelle;

namespace {

// What a call throws as Failure; empty when it throws nothing.
template<typename Call> std::string FailureOf(Call call)
{
    try {
        call();
    } catch (const Failure &failure) {
        return failure.what();
    }
    return {};
}

// A fresh folder that is the current folder while the test runs.
class ExportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // The folder's path with symbolic links resolved, as file names are shown.
    QString folder() const { return QDir(m_folder.path()).canonicalPath(); }

    static QByteArray contents(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    static void put(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The names in the folder, hidden ones included.
    QStringList entries() const
    {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

struct EncodingCase {
    const char *name;
    const char *codeSet;
    const char16_t *text;
    QByteArray bytes;
};

void PrintTo(const EncodingCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExportEncoding : public ::testing::TestWithParam<EncodingCase> { };

TEST_P(ExportEncoding, WritesTheCharacterSetWithCrLfBreaks)
{
    const EncodingCase &c = GetParam();
    EXPECT_EQ(CsvFileBytes(QString::fromUtf16(c.text), c.codeSet).toHex(' ').toStdString(),
        c.bytes.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Export, ExportEncoding,
    ::testing::Values(EncodingCase {"utf8_has_mark", "UTF-8", u"Good\nЁж 中\n",
                          QByteArray("\xEF\xBB\xBFGood\r\n\xD0\x81\xD0\xB6 \xE4\xB8\xAD\r\n")},
        EncodingCase {"utf8_any_spelling", "utf8", u"a",
            QByteArray("\xEF\xBB\xBF"
                       "a")},
        EncodingCase {"utf8_empty_is_mark_only", "UTF-8", u"", QByteArray("\xEF\xBB\xBF")},
        // Ё and ж are in CP1251; 中 has no likeness there, ß and the ligature ﬁ do.
        EncodingCase {
            "cp1251_replaces_what_it_lacks", "CP1251", u"Ёж 中 ß ﬁ\n", QByteArray("\xA8\xE6 ? ss fi\r\n")},
        EncodingCase {"cp1251_empty_is_empty", "CP1251", u"", QByteArray()},
        EncodingCase {"latin1", "ISO-8859-1", u"Déjà vu\nЖ 中", QByteArray("D\xE9j\xE0 vu\r\nZH ?")}),
    [](const auto &row) { return std::string(row.param.name); });

struct NameCase {
    const char *name;
    const char16_t *typed;
    const char16_t *file;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExportName : public ExportFolder, public ::testing::WithParamInterface<NameCase> { };

TEST_P(ExportName, AddsCsvToTheNameAsTyped)
{
    SaveCsv(QString::fromUtf16(GetParam().typed), QStringLiteral("Good service\n"), "UTF-8");
    EXPECT_EQ(entries(), QStringList {QString::fromUtf16(GetParam().file)});
    EXPECT_EQ(contents(QString::fromUtf16(GetParam().file)), QByteArray("\xEF\xBB\xBFGood service\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Export, ExportName,
    ::testing::Values(NameCase {"initial_name", u"ИмяФайла", u"ИмяФайла.csv"},
        NameCase {"empty", u"", u".csv"}, NameCase {"csv_already", u"out.csv", u"out.csv.csv"},
        NameCase {"spaces_kept", u" out ", u" out .csv"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ExportFolder, SavingAgainOverwrites)
{
    SaveCsv(QStringLiteral("out"), QStringLiteral("A much longer first translation\n"), "UTF-8");
    SaveCsv(QStringLiteral("out"), QStringLiteral("Second\n"), "UTF-8");
    EXPECT_EQ(contents(QStringLiteral("out.csv")), QByteArray("\xEF\xBB\xBFSecond\r\n"));
    EXPECT_EQ(entries(), QStringList {QStringLiteral("out.csv")});
}

TEST_F(ExportFolder, FileThatCannotBeCreated)
{
    put(QStringLiteral("plain.txt"), "not a folder");
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("taken.csv")));

    struct {
        const char *typed;
        const char *path;
        const char *reason;
    } const cases[] = {
        {"missing/out", "/missing/out.csv", "No such file or directory"},
        {"plain.txt/out", "/plain.txt/out.csv", "Not a directory"},
        {"taken", "/taken.csv", "Is a directory"},
        {"sub/../missing/out", "/missing/out.csv", "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FailureOf([&] { SaveCsv(QString::fromUtf8(c.typed), QStringLiteral("x\n"), "UTF-8"); }),
            "Cannot create file \"" + folder().toStdString() + c.path + "\". " + c.reason);
    }
    EXPECT_EQ(entries(), QStringList({QStringLiteral("plain.txt"), QStringLiteral("taken.csv")}));
}

TEST_F(ExportFolder, FailedWriteLeavesTheEarlierFileWhole)
{
    const QByteArray earlier("\xEF\xBB\xBF"
                             "Earlier translations\r\n");
    put(QStringLiteral("out.csv"), earlier);

    // A child process under a file-size limit writes more than it allows: the
    // system then refuses the write itself, as on a full disk.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string thrown
            = FailureOf([] { SaveCsv(QStringLiteral("out"), QString(100000, u'x'), "UTF-8"); });
        _exit(thrown == "Stream write error" ? 0 : thrown.empty() ? 2 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the save succeeded, 3: it failed with another message";
    EXPECT_EQ(contents(QStringLiteral("out.csv")), earlier);
    EXPECT_EQ(entries(), QStringList {QStringLiteral("out.csv")});
}

// Switches the C library's locale for as long as it lives.
class ScopedLocale {
public:
    explicit ScopedLocale(const char *name)
        : m_previous(std::setlocale(LC_ALL, nullptr)), m_ok(std::setlocale(LC_ALL, name) != nullptr)
    { }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok;
};

TEST_F(ExportFolder, WritesInTheLocaleCharacterSet)
{
    {
        ScopedLocale utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        SaveCsv(QStringLiteral("utf"), QStringLiteral("Ёж 中\n"));
    }
    EXPECT_EQ(
        contents(QStringLiteral("utf.csv")), QByteArray("\xEF\xBB\xBF\xD0\x81\xD0\xB6 \xE4\xB8\xAD\r\n"));

    // A Cyrillic single-byte locale, made for the test where the system has none.
    QTemporaryDir locales;
    const QString localePath = locales.path();
    const std::string command
        = "localedef -i ru_RU -f CP1251 '" + localePath.toStdString() + "/ru_RU.CP1251' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot make ru_RU.CP1251 here";
    setenv("LOCPATH", localePath.toLocal8Bit().constData(), 1);
    std::string missingFolder;
    {
        ScopedLocale cyrillic("ru_RU.CP1251");
        ASSERT_TRUE(cyrillic.ok());
        SaveCsv(QStringLiteral("ru"), QStringLiteral("Ёж 中\n"));
        missingFolder
            = FailureOf([] { SaveCsv(QStringLiteral("missing/ru"), QStringLiteral("x"), "UTF-8"); });
    }
    unsetenv("LOCPATH");
    EXPECT_EQ(contents(QStringLiteral("ru.csv")), QByteArray("\xA8\xE6 ?\r\n"));
    // The system's text comes in the locale's language and character set, and
    // reaches the message as UTF-8.
    const bool russianMessages = QFile::exists(QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/libc.mo"));
    EXPECT_EQ(missingFolder,
        "Cannot create file \"" + folder().toStdString() + "/missing/ru.csv\". "
            + (russianMessages ? "Нет такого файла или каталога" : "No such file or directory"));
}

} // namespace
