// The export file: its bytes in each character set, its name, and what a
// failed save says and leaves behind.
#include "cp1251_locale.h"
#include "csv_export.h"
#include "failure_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vardelle;
using test::FailureText;
using test::NoFailure;
using test::ScopedLocale;

namespace {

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

// A copy of the earlier content that an unfinished save left beside the
// file is named in what a later save gives back, whether that save succeeds
// or fails, and stays where it is.
TEST_F(ExportFolder, NamesTheCopyAnUnfinishedSaveLeft)
{
    const QString left = QStringLiteral("out.csv.vardelle-00000000000000ff.bak");
    put(left, "older");
    const QString note
        = QStringLiteral("A save of this file that did not finish left its earlier content in \"%1/%2\"")
              .arg(folder(), left);

    EXPECT_EQ(SaveCsv(QStringLiteral("out"), QStringLiteral("new\n"), "UTF-8"), QStringList {note});
    EXPECT_EQ(contents(QStringLiteral("out.csv")), QByteArray("\xEF\xBB\xBFnew\r\n"));
    ASSERT_TRUE(QFile::remove(QStringLiteral("out.csv")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("out.csv")));
    EXPECT_EQ(QString::fromStdString(FailureText(
                  [] { static_cast<void>(SaveCsv(QStringLiteral("out"), QStringLiteral("x\n"), "UTF-8")); })),
        QStringLiteral("Cannot create file \"%1/out.csv\". Is a directory\n").arg(folder()) + note);
    EXPECT_EQ(contents(left), QByteArray("older"));
}

TEST_F(ExportFolder, FileThatCannotBeCreated)
{
    put(QStringLiteral("plain.txt"), "not a folder");
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("taken.csv")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("existing")));

    struct {
        const char *typed;
        const char *path;
        const char *reason;
    } const cases[] = {
        {"missing/out", "/missing/out.csv", "No such file or directory"},
        {"plain.txt/out", "/plain.txt/out.csv", "Not a directory"},
        {"taken", "/taken.csv", "Is a directory"},
        {"./sub/../missing/out", "/sub/../missing/out.csv", "No such file or directory"},
        {"nodir/../x", "/nodir/../x.csv", "No such file or directory"},
        {"existing/../missing/out", "/missing/out.csv", "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FailureText([&] { SaveCsv(QString::fromUtf8(c.typed), QStringLiteral("x\n"), "UTF-8"); }),
            "Cannot create file \"" + folder().toStdString() + c.path + "\". " + c.reason);
    }
    EXPECT_EQ(entries(),
        QStringList({QStringLiteral("existing"), QStringLiteral("plain.txt"), QStringLiteral("taken.csv")}));
}

// A save that the file system cuts short, in a child process so that the
// file system or the limit ends with it. Where the machine lets it mount one
// (root, or a user namespace of its own), the child saves into a 64 KiB tmpfs
// that is already full; otherwise under a file-size limit below the size of
// the save. Either way every write is refused as on a full disk, whatever the
// size, and the earlier file must come through whole.
class FullDisk : public ExportFolder, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    static constexpr int Unchanged = 0;
    static constexpr int NoFolder = 1;
    static constexpr int SaveSucceeded = 2;
    static constexpr int OtherMessage = 3;
    static constexpr int EarlierFileChanged = 4;
    static constexpr int LeftOverEntries = 5;

    static inline const QByteArray EarlierText = QByteArrayLiteral("\xEF\xBB\xBF"
                                                                   "Earlier translations\r\n");

    // What the save did, as an exit status from the child. With a second
    // name the file is written in place, and that name must keep the
    // earlier text too.
    static int saveAndCheck(int size, bool secondName)
    {
        const std::string thrown
            = FailureText([size] { SaveCsv(QStringLiteral("out"), QString(size, u'x'), "ISO-8859-1"); });
        if (thrown == NoFailure)
            return SaveSucceeded;
        if (thrown != "Stream write error")
            return OtherMessage;
        if (contents(QStringLiteral("out.csv")) != EarlierText
            || (secondName && contents(QStringLiteral("second.csv")) != EarlierText))
            return EarlierFileChanged;
        QStringList expected {QStringLiteral("filler"), QStringLiteral("out.csv")};
        if (secondName)
            expected << QStringLiteral("second.csv");
        if (QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name) != expected)
            return LeftOverEntries;
        return Unchanged;
    }

    // A tmpfs of 64 KiB on `folder`, in a mount namespace of the calling
    // process alone.
    static bool mountSmallFileSystem(const char *folder)
    {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return false;
            writeProcFile("/proc/self/setgroups", "deny");
            writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Private, so that the mount never reaches the rest of the machine.
        return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && mount("tmpfs", folder, "tmpfs", 0, "size=64k") == 0;
    }

    static void writeProcFile(const char *name, const std::string &line)
    {
        const int fd = open(name, O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t ignored = write(fd, line.data(), line.size());
            close(fd);
        }
    }

    // Writes "filler" until the file system refuses.
    static void fillUp()
    {
        QFile filler(QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) { }
    }
};

TEST_P(FullDisk, ReportsTheWriteErrorAndKeepsTheEarlierFile)
{
    const auto [size, secondName] = GetParam();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("small")));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeEnds[0]);
        const bool mounted = mountSmallFileSystem("small");
        const char way = mounted ? 'm' : 'l';
        [[maybe_unused]] const ssize_t ignored = write(pipeEnds[1], &way, 1);
        if (chdir("small") != 0)
            _exit(NoFolder);
        put(QStringLiteral("out.csv"), EarlierText);
        if (secondName && link("out.csv", "second.csv") != 0)
            _exit(NoFolder);
        signal(SIGXFSZ, SIG_IGN);
        if (mounted) {
            fillUp();
        } else {
            const auto limit = static_cast<rlim_t>(size / 2);
            const rlimit below {limit, limit};
            setrlimit(RLIMIT_FSIZE, &below);
            put(QStringLiteral("filler"), {});
        }
        _exit(saveAndCheck(size, secondName));
    }
    close(pipeEnds[1]);
    char way = '?';
    [[maybe_unused]] const ssize_t got = read(pipeEnds[0], &way, 1);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    RecordProperty("file_system", way == 'm' ? "full 64 KiB tmpfs" : "file-size limit");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Unchanged)
        << (way == 'm' ? "on a full tmpfs" : "under a file-size limit")
        << "; 1: no folder to save in, 2: the save succeeded, "
        << "3: it failed with another message, 4: the earlier file changed, 5: other files were left";
}

std::string FullDiskCaseName(const ::testing::TestParamInfo<std::tuple<int, bool>> &row)
{
    return std::to_string(std::get<0>(row.param)) + (std::get<1>(row.param) ? "_bytes_in_place" : "_bytes");
}

// Around the sizes at which a buffered writer flushes.
INSTANTIATE_TEST_SUITE_P(Export, FullDisk,
    ::testing::Combine(::testing::Values(10, 4096, 16383, 16385, 100000), ::testing::Values(false)),
    FullDiskCaseName);
// A file with a second name is written in place, where its room is reserved
// before the first byte is written. Content that fits the blocks the file
// already has needs no more room, so only larger saves fail.
INSTANTIATE_TEST_SUITE_P(InPlace, FullDisk,
    ::testing::Combine(::testing::Values(16383, 16385, 100000), ::testing::Values(true)), FullDiskCaseName);

// A file with a second name saved on a full disk with a text no longer than
// its own: overwriting it needs no more room, and the copy of the earlier
// text that the save keeps meanwhile goes to the user's temporary folder,
// where there is room. The save succeeds and leaves no copy anywhere.
class FullDiskShorterInPlace : public FullDisk { };

TEST_F(FullDiskShorterInPlace, SucceedsWithTheCopyInTheTemporaryFolder)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("small")));
    const auto copies = [] {
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("out.csv.vardelle-*")}, QDir::Files | QDir::Hidden);
    };
    const QStringList copiesBefore = copies();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (!mountSmallFileSystem("small") || chdir("small") != 0)
            _exit(NoFolder);
        put(QStringLiteral("out.csv"), EarlierText);
        if (link("out.csv", "second.csv") != 0)
            _exit(NoFolder);
        fillUp();
        if (FailureText([] { SaveCsv(QStringLiteral("out"), QStringLiteral("Later\n"), "ISO-8859-1"); })
            != NoFailure)
            _exit(OtherMessage);
        if (contents(QStringLiteral("second.csv")) != "Later\r\n")
            _exit(EarlierFileChanged);
        const QStringList expected {
            QStringLiteral("filler"), QStringLiteral("out.csv"), QStringLiteral("second.csv")};
        _exit(QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name) == expected
                ? SaveSucceeded
                : LeftOverEntries);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoFolder)
        GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), SaveSucceeded)
        << "3: the save failed, 4: the other name does not show the new text, 5: other files were left";
    EXPECT_EQ(copies(), copiesBefore);
}

// Nodes that are not regular files are never written, replaced or removed.
struct NodeCase {
    const char *name;
    // Makes the node "node.csv"; false when this machine cannot.
    bool (*make)();
    // The message from the folder's name on.
    const char *failure;
};

void PrintTo(const NodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class SpecialTarget : public ExportFolder, public ::testing::WithParamInterface<NodeCase> {
protected:
    // What the node is, as lstat and stat see it.
    static std::string nodeKind(const char *name)
    {
        struct stat link { };
        struct stat node { };
        if (lstat(name, &link) != 0)
            return "missing";
        std::string kind = S_ISLNK(link.st_mode) ? "link to " : "";
        if (stat(name, &node) != 0)
            return kind + "nothing";
        if (S_ISREG(node.st_mode))
            return kind + "file";
        if (S_ISFIFO(node.st_mode))
            return kind + "fifo";
        if (S_ISCHR(node.st_mode))
            return kind + "char device " + std::to_string(major(node.st_rdev)) + ":"
                + std::to_string(minor(node.st_rdev));
        return kind + "other";
    }
};

TEST_P(SpecialTarget, IsNeverReplaced)
{
    const NodeCase &c = GetParam();
    if (!c.make())
        GTEST_SKIP() << "cannot make this node here";
    const std::string before = nodeKind("node.csv");
    const QStringList entriesBefore = entries();

    const std::string thrown
        = FailureText([] { SaveCsv(QStringLiteral("node"), QStringLiteral("x\n"), "ISO-8859-1"); });

    EXPECT_EQ(thrown, "Cannot create file \"" + folder().toStdString() + c.failure);
    EXPECT_EQ(nodeKind("node.csv"), before);
    EXPECT_EQ(entries(), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Export, SpecialTarget,
    ::testing::Values(
        NodeCase {"fifo", [] { return mkfifo("node.csv", 0600) == 0; }, "/node.csv\". Not a regular file"},
        NodeCase {"char_device", [] { return mknod("node.csv", S_IFCHR | 0600, makedev(1, 3)) == 0; },
            "/node.csv\". Not a regular file"},
        // A device of the test's own (a null device), never one of the system's.
        NodeCase {"link_to_device",
            [] {
                return mknod("device", S_IFCHR | 0600, makedev(1, 3)) == 0
                    && symlink("device", "node.csv") == 0;
            },
            "/node.csv\". Not a regular file"},
        NodeCase {"link_to_nothing", [] { return symlink("gone/file", "node.csv") == 0; },
            "/node.csv\". No such file or directory"}),
    [](const auto &row) { return std::string(row.param.name); });

// A link to a regular file writes that file and stays a link.
TEST_F(ExportFolder, LinkToAFileWritesThatFile)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("real")));
    put(QStringLiteral("real/file"), "earlier");
    ASSERT_EQ(symlink("real/file", "out.csv"), 0);
    SaveCsv(QStringLiteral("out"), QStringLiteral("new\n"), "ISO-8859-1");
    EXPECT_EQ(contents(QStringLiteral("real/file")), QByteArray("new\r\n"));
    EXPECT_EQ(QFileInfo(QStringLiteral("out.csv")).symLinkTarget(), QDir::current().filePath("real/file"));
}

// A folder whose name is not valid UTF-8 (here CP1251 for "это"): the save
// works in it, and a failure names it with its bytes escaped.
TEST_F(ExportFolder, FolderNameThatIsNotUtf8)
{
    // Qt cannot name this folder to remove it, so the test does.
    struct Removal {
        ~Removal()
        {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(folder) / "\xFD\xF2\xEE", ignored);
        }
        std::string folder;
    } const removal {folder().toStdString()};
    ASSERT_EQ(mkdir("\xFD\xF2\xEE", 0700), 0);
    ASSERT_EQ(chdir("\xFD\xF2\xEE"), 0);
    EXPECT_EQ(
        FailureText([] { SaveCsv(QStringLiteral("out"), QStringLiteral("x\n"), "ISO-8859-1"); }), NoFailure);
    EXPECT_EQ(contents(QStringLiteral("out.csv")), QByteArray("x\r\n"));
    EXPECT_EQ(
        FailureText([] { SaveCsv(QStringLiteral("missing/out"), QStringLiteral("x\n"), "ISO-8859-1"); }),
        "Cannot create file \"" + folder().toStdString()
            + "/\\xFD\\xF2\\xEE/missing/out.csv\". No such file or directory");
}

// Under a single-byte locale a typed name is spelled in that locale's
// character set, as the files' content is: an existing folder "папка" in
// CP1251 is found.
TEST_F(ExportFolder, TypedNameInTheLocaleCharacterSet)
{
    const test::ScopedCp1251Locale cyrillic;
    if (!cyrillic.ok())
        GTEST_SKIP() << "localedef cannot make ru_RU.CP1251 here";
    const std::string folderName = "\xEF\xE0\xEF\xEA\xE0";
    ASSERT_EQ(mkdir(folderName.c_str(), 0700), 0);
    EXPECT_EQ(FailureText([] { SaveCsv(QStringLiteral("папка/отзывы"), QStringLiteral("x\n")); }), NoFailure);
    std::error_code unknown;
    EXPECT_TRUE(std::filesystem::is_regular_file(folderName + "/\xEE\xF2\xE7\xFB\xE2\xFB.csv", unknown));
    std::filesystem::remove_all(folderName, unknown);
}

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
    std::string missingFolder;
    {
        const test::ScopedCp1251Locale cyrillic;
        if (!cyrillic.ok())
            GTEST_SKIP() << "localedef cannot make ru_RU.CP1251 here";
        SaveCsv(QStringLiteral("ru"), QStringLiteral("Ёж 中\n"));
        missingFolder
            = FailureText([] { SaveCsv(QStringLiteral("missing/ru"), QStringLiteral("x"), "UTF-8"); });
    }
    EXPECT_EQ(contents(QStringLiteral("ru.csv")), QByteArray("\xA8\xE6 ?\r\n"));
    // The system's text comes in the locale's language and character set, and
    // reaches the message as UTF-8.
    const bool russianMessages = QFile::exists(QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/libc.mo"));
    EXPECT_EQ(missingFolder,
        "Cannot create file \"" + folder().toStdString() + "/missing/ru.csv\". "
            + (russianMessages ? "Нет такого файла или каталога" : "No such file or directory"));
}

} // namespace
