// A save over an existing file keeps the file what it was (owner, group,
// mode, ACL, extended attributes, chattr flags, other names), works wherever
// the file itself may be written (a folder that refuses renames too), cannot
// be blocked by another user, leaves nothing behind when killed, and holds a
// request to end the program until it is done. The saves run as other users
// in child processes, which needs root; numeric ids need no accounts. The
// file systems that have no nameless files or refuse renames are stood in for
// through SaveCalls, a disk that fills up through UseDiskRoom; ext2, ext4 and
// bindfs are mounted for real where the machine lets the test.
#include "case_name.h"
#include "failure.h"
#include "failure_text.h"
#include "file_message_shared.h"
#include "file_replace_linux.h"
#include "file_save_cases.h"
#include "system_file.h"
#include "system_file_shared.h"
#include "temp_current_folder.h"
#include "temporary_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vardelle {
namespace {

using test::FailureText;
using test::NoFailure;
using test::PrintTo;

constexpr uid_t User = 1000;
constexpr gid_t UserGroup = 1000;
constexpr uid_t OtherUser = 1001;
constexpr gid_t Team = 2000;

const std::string EarlierText = "earlier text\r\n";
const std::string NewText = "the new text, longer than the earlier one\r\n";

struct Saver {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

const Saver Root {0, 0, {}};
const Saver TeamMember {User, UserGroup, {UserGroup, Team}};

std::string Contents(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return file ? bytes.str() : "(no file)";
}

void MakeFolder(const std::filesystem::path &path, mode_t mode, uid_t uid, gid_t gid)
{
    std::filesystem::create_directory(path);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void MakeFile(const std::filesystem::path &path, mode_t mode, uid_t uid, gid_t gid)
{
    std::ofstream(path, std::ios::binary) << EarlierText;
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// What makes a file that file, as seen through any link to it.
struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    int flags = 0;
    std::map<std::string, std::string> attributes;

    bool operator==(const Identity &) const = default;
};

void PrintTo(const Identity &identity, std::ostream *out)
{
    *out << "owner " << identity.uid << ":" << identity.gid << ", mode " << std::oct << identity.mode
         << std::dec << ", " << identity.links << " link(s), flags " << std::hex << identity.flags << std::dec
         << ", attributes";
    for (const auto &[name, value] : identity.attributes)
        *out << " " << name << "(" << value.size() << " bytes)";
}

// The chattr flags of a file, or -1 where its file system has none.
int FlagsOf(const std::filesystem::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = -1;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (fd >= 0)
        ::close(fd);
    return flags;
}

// Sets chattr flags, as root; false where the file system has none.
bool SetFlags(const std::filesystem::path &path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return set;
}

Identity IdentityOf(const std::filesystem::path &path)
{
    Identity identity;
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return identity;
    identity = {status.st_uid, status.st_gid, status.st_mode & 07777, status.st_nlink, FlagsOf(path), {}};
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        identity.attributes[name] = value;
    }
    return identity;
}

bool IsLink(const std::filesystem::path &path)
{
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

// A POSIX access ACL as the kernel stores it: the owner may read and write,
// user 1234 may read, the owning group and the mask read, others nothing.
std::string AccessAcl()
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t noId = 0xFFFFFFFF;
    const Entry entries[]
        = {{0x01, 6, noId}, {0x02, 4, 1234}, {0x04, 4, noId}, {0x10, 4, noId}, {0x20, 0, noId}};
    const std::uint32_t version = 2;
    std::string bytes(reinterpret_cast<const char *>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return bytes;
}

// A file capability as the kernel stores it: binding to low ports.
std::string Capability()
{
    vfs_cap_data data {};
    data.magic_etc = VFS_CAP_REVISION_2;
    data.data[0].permitted = 1U << CAP_NET_BIND_SERVICE;
    return {reinterpret_cast<const char *>(&data), XATTR_CAPS_SZ_2};
}

// Runs `action` in a child process as `saver` (after `beforeSwitch`, still as
// root) and gives its failure text, or NoFailure.
std::string FailureAs(
    const Saver &saver, const std::function<void()> &action,
    const std::function<void()> &beforeSwitch = [] {})
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        beforeSwitch();
        std::string text;
        if (::setgroups(saver.groups.size(), saver.groups.data()) != 0
            || ::setresgid(saver.gid, saver.gid, saver.gid) != 0
            || ::setresuid(saver.uid, saver.uid, saver.uid) != 0)
            text = "(cannot become the saver)";
        else
            text = FailureText(action);
        [[maybe_unused]] const ssize_t ignored = ::write(ends[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? text : "(the saving process died)";
}

class SaveAsUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "saving as other users needs root";
        // Other users must reach the folders below.
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0);
    }

    test::TempCurrentFolder m_folder;
};

// Each case prepares the current folder (as root) and names what is saved,
// and which other names show the same file.
struct KeptCase {
    const char *name;
    std::function<void()> prepare;
    const char *saved;
    Saver saver;
    std::vector<const char *> sameFile;
};

class SaveKeepsTheFile : public SaveAsUser, public ::testing::WithParamInterface<KeptCase> { };

TEST_P(SaveKeepsTheFile, ContentChangesAndNothingElse)
{
    const KeptCase &c = GetParam();
    c.prepare();
    if (HasFatalFailure() || IsSkipped())
        return;
    const Identity before = IdentityOf(c.saved);
    const bool wasLink = IsLink(c.saved);

    EXPECT_EQ(FailureAs(c.saver, [&c] { ReplaceFileContent(c.saved, NewText); }), NoFailure);

    EXPECT_EQ(Contents(c.saved), NewText);
    EXPECT_EQ(IdentityOf(c.saved), before);
    EXPECT_EQ(IsLink(c.saved), wasLink);
    for (const char *other : c.sameFile)
        EXPECT_EQ(Contents(other), NewText) << other;
}

// The folder "box" belongs to the user, who may replace files in it.
void UsersBox()
{
    MakeFolder("box", 0755, User, UserGroup);
}

// The folder "locked" belongs to root and takes no new files from anyone else.
void LockedFolder()
{
    MakeFolder("locked", 0555, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveKeepsTheFile,
    ::testing::Values(KeptCase {"RootKeepsTheUsersOwner", [] { MakeFile("out.csv", 0600, User, UserGroup); },
                          "out.csv", Root, {}},
        KeptCase {"GroupOfTheTeamKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0640, User, Team);
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"ModeKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0604, User, UserGroup);
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"AclKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0640, User, UserGroup);
                const std::string acl = AccessAcl();
                ASSERT_EQ(::setxattr("box/out.csv", "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"UserAttributeKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0644, User, UserGroup);
                ASSERT_EQ(::setxattr("box/out.csv", "user.origin", "phrases", 7, 0), 0);
            },
            "box/out.csv", TeamMember, {}},
        // Changing the owner takes a file capability away, and writing takes
        // set-user-ID away from a saver who is not root: both come after.
        KeptCase {"CapabilityKept",
            [] {
                MakeFile("out.csv", 0755, User, UserGroup);
                const std::string capability = Capability();
                ASSERT_EQ(
                    ::setxattr("out.csv", "security.capability", capability.data(), capability.size(), 0), 0);
            },
            "out.csv", Root, {}},
        KeptCase {"SetUserIdKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 04755, User, UserGroup);
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"SetGroupIdKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 02755, User, Team);
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"NoDumpAndNoAccessTimeFlagsKept",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0644, User, UserGroup);
                if (!SetFlags("box/out.csv", FlagsOf("box/out.csv") | FS_NODUMP_FL | FS_NOATIME_FL))
                    GTEST_SKIP() << "this file system has no chattr flags";
            },
            "box/out.csv", TeamMember, {}},
        KeptCase {"SecondHardLinkSeesTheSave",
            [] {
                UsersBox();
                MakeFile("box/out.csv", 0644, User, UserGroup);
                ASSERT_EQ(::link("box/out.csv", "box/other.csv"), 0);
            },
            "box/out.csv", TeamMember, {"box/other.csv"}},
        KeptCase {"WritableFileInReadOnlyFolder",
            [] {
                LockedFolder();
                MakeFile("locked/out.csv", 0644, User, UserGroup);
            },
            "locked/out.csv", TeamMember, {}},
        KeptCase {"OtherUsersWritableFileInStickyFolder",
            [] {
                MakeFolder("shared", 01777, 0, 0);
                MakeFile("shared/out.csv", 0666, OtherUser, OtherUser);
            },
            "shared/out.csv", TeamMember, {}},
        KeptCase {"LinkIntoReadOnlyFolder",
            [] {
                LockedFolder();
                MakeFile("locked/file", 0644, User, UserGroup);
                UsersBox();
                ASSERT_EQ(::symlink("../locked/file", "box/out.csv"), 0);
            },
            "box/out.csv", TeamMember, {"locked/file"}}),
    test::CaseName());

// A file the user may not write is not saved over, even in a folder where
// the user could replace it.
TEST_F(SaveAsUser, ReadOnlyFileIsRefused)
{
    UsersBox();
    MakeFile("box/out.csv", 0444, User, UserGroup);
    EXPECT_EQ(FailureAs(TeamMember, [] { ReplaceFileContent("box/out.csv", NewText); }),
        "Cannot create file \"" + (m_folder.path() / "box/out.csv").string() + "\". Permission denied");
    EXPECT_EQ(Contents("box/out.csv"), EarlierText);
}

// The names a save tries, known to the test: 1, 2, 3... in turn.
std::atomic<std::uint64_t> g_namesAsked {0};

std::uint64_t CountingSource()
{
    return ++g_namesAsked;
}

// Another user who fills a shared folder with the names a save tries blocks
// nothing, and the squatted files and the file a squatted link leads to stay
// as they were. All names but the last are taken, so that the save must meet
// each of them.
TEST_F(SaveAsUser, SquattedNamesBlockNothing)
{
    MakeFolder("shared", 01777, 0, 0);
    MakeFile("victim", 0666, OtherUser, OtherUser);
    const std::filesystem::path shared = "shared";
    for (std::uint64_t n = 1; n < TemporaryNameTries; ++n) {
        const std::filesystem::path name = shared / TemporaryName(n);
        if (n == 1)
            ASSERT_EQ(::symlink((m_folder.path() / "victim").c_str(), name.c_str()), 0);
        else
            MakeFile(name, 0666, OtherUser, OtherUser);
    }
    for (const char *saved : {"shared/new.csv", "shared/mine.csv"}) {
        SCOPED_TRACE(saved);
        if (saved == std::string("shared/mine.csv"))
            MakeFile(saved, 0644, User, UserGroup);
        const auto save = [saved] {
            g_namesAsked = 0;
            UseTemporaryNameSource(&CountingSource);
            ReplaceFileContent(saved, NewText);
            if (g_namesAsked != TemporaryNameTries)
                throw Failure("the save tried " + std::to_string(g_namesAsked) + " names");
        };
        EXPECT_EQ(FailureAs(TeamMember, save), NoFailure);
        EXPECT_EQ(Contents(saved), NewText);
    }
    EXPECT_EQ(Contents("victim"), EarlierText);
    EXPECT_TRUE(IsLink(shared / TemporaryName(1)));
    for (std::uint64_t n = 2; n < TemporaryNameTries; ++n)
        EXPECT_EQ(Contents(shared / TemporaryName(n)), EarlierText) << n;
    const auto entries = std::distance(std::filesystem::directory_iterator("shared"), {});
    EXPECT_EQ(entries, TemporaryNameTries - 1 + 2);
}

// A folder whose entries can be added but never removed (chattr +a) gets no
// file it would keep for good: both a new file and a saved one are written
// under their own names.
TEST(SaveInAppendOnlyFolder, LeavesNoOtherFile)
{
    const test::TempCurrentFolder folder;
    std::filesystem::create_directory("log");
    std::ofstream("log/out.csv", std::ios::binary) << EarlierText;
    if (!SetFlags("log", FS_APPEND_FL))
        GTEST_SKIP() << "no append-only folders here (needs root and a file system with chattr flags)";
    struct Unflag {
        ~Unflag() { SetFlags("log", 0); }
    } const unflag;

    EXPECT_EQ(FailureText([] { ReplaceFileContent("log/out.csv", NewText); }), NoFailure);
    EXPECT_EQ(FailureText([] { ReplaceFileContent("log/new.csv", NewText); }), NoFailure);
    EXPECT_EQ(FailureText([] { ReplaceFileContent("log/new.csv", "x"); }), NoFailure);

    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator("log"))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string> {"new.csv", "out.csv"}));
    EXPECT_EQ(Contents("log/out.csv"), NewText);
    EXPECT_EQ(Contents("log/new.csv"), "x");
}

// The new content's own file, as a saving process has it open: in `folder`
// and not the target. Its size, or -1 while there is none.
long long NewFileSize(pid_t saver, const std::filesystem::path &folder, const std::filesystem::path &target)
{
    std::error_code gone;
    for (const auto &fd :
        std::filesystem::directory_iterator("/proc/" + std::to_string(saver) + "/fd", gone)) {
        const std::filesystem::path file = std::filesystem::read_symlink(fd.path(), gone);
        if (gone || file.parent_path() != folder || file == target)
            continue;
        struct stat status { };
        if (::stat(fd.path().c_str(), &status) == 0)
            return status.st_size;
    }
    return -1;
}

// A save killed while it writes leaves the earlier file whole and nothing
// else in the folder.
TEST(SaveKilled, LeavesTheEarlierFileAndNothingElse)
{
    const test::TempCurrentFolder folder;
    std::ofstream("out.csv", std::ios::binary) << EarlierText;
    const std::string large(std::size_t {128} << 20, 'n');

    const pid_t saver = ::fork();
    ASSERT_NE(saver, -1);
    if (saver == 0) {
        ReplaceFileContent("out.csv", large);
        ::_exit(0);
    }
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!killed && std::chrono::steady_clock::now() < deadline) {
        if (NewFileSize(saver, folder.path(), folder.path() / "out.csv") > 0)
            killed = ::kill(saver, SIGKILL) == 0;
        else
            std::this_thread::yield();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(killed && WIFSIGNALED(status)) << "the save was not caught half-way";

    EXPECT_EQ(Contents("out.csv"), EarlierText);
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string> {"out.csv"});
}

// A save the program is asked to end during, from outside: it pauses at a
// chosen write until the test has sent the request, then goes on. The
// program ends by that request only once the save is done, and nothing else
// is left in the folder or the temporary folder.
struct EndedCase {
    const char *name;
    int signal;
    // A second name makes the save write the file in place; the pause is
    // then in the middle of overwriting it, else at the new file's content.
    bool secondName;
    bool namelessFiles;
};

int g_pausedPipe[2] = {-1, -1};
int g_resumePipe[2] = {-1, -1};
bool g_pauseAtOverwrite = false;
bool g_paused = false;

std::size_t PauseOnce(std::size_t size, std::uint64_t offset, std::uint64_t end)
{
    if (g_paused || (g_pauseAtOverwrite && offset >= end))
        return size;
    g_paused = true;
    const std::size_t half = std::max<std::size_t>(size / 2, 1);
    [[maybe_unused]] const ssize_t told = ::write(g_pausedPipe[1], "p", 1);
    char resume = 0;
    while (::read(g_resumePipe[0], &resume, 1) < 0 && errno == EINTR) { }
    return half;
}

class SaveEnded : public ::testing::TestWithParam<EndedCase> {
protected:
    test::TempCurrentFolder m_folder;
};

TEST_P(SaveEnded, FinishesFirstAndLeavesNothingElse)
{
    const EndedCase &c = GetParam();
    const std::string earlier(1000, 'e');
    const std::string text(2048, 'n');
    std::vector<std::pair<std::filesystem::path, std::string>> after {{"out.csv", text}};
    if (c.secondName) {
        std::ofstream("out.csv", std::ios::binary) << earlier;
        std::filesystem::create_hard_link("out.csv", "other.csv");
        after.insert(after.begin(), {"other.csv", text});
    }
    const auto copies = [] {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            if (entry.path().filename().string().starts_with("out.csv.vardelle-"))
                found.push_back(entry.path().filename().string());
        return found;
    };
    const std::vector<std::string> copiesBefore = copies();
    ASSERT_EQ(::pipe(g_pausedPipe), 0);
    ASSERT_EQ(::pipe(g_resumePipe), 0);

    const pid_t saver = ::fork();
    ASSERT_NE(saver, -1);
    if (saver == 0) {
        // A signal that dumps core must leave no core file in the folder.
        const rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // A shell starts a job in the background with SIGINT and SIGQUIT
        // ignored; the program under test is not started so.
        ::signal(c.signal, SIG_DFL);
        g_pauseAtOverwrite = c.secondName;
        UseSaveCalls({.namelessFiles = c.namelessFiles});
        UseDiskRoom(&PauseOnce);
        ::_exit(FailureText([&text] { ReplaceFileContent("out.csv", text); }) == NoFailure ? 0 : 1);
    }
    char paused = 0;
    ASSERT_EQ(::read(g_pausedPipe[0], &paused, 1), 1) << "the save never paused";
    ASSERT_EQ(::kill(saver, c.signal), 0);
    // The request has reached the saver before it goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::write(g_resumePipe[1], "r", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    for (int *ends : {g_pausedPipe, g_resumePipe}) {
        ::close(ends[0]);
        ::close(ends[1]);
    }

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << "the saver did not end by the request: status " << status;
    EXPECT_EQ(test::FolderContents(), after);
    EXPECT_EQ(copies(), copiesBefore);
}

INSTANTIATE_TEST_SUITE_P(Requests, SaveEnded,
    ::testing::Values(EndedCase {"InPlaceBySigterm", SIGTERM, true, true},
        EndedCase {"InPlaceBySigint", SIGINT, true, true}, EndedCase {"InPlaceBySighup", SIGHUP, true, true},
        EndedCase {"NewFileBySigterm", SIGTERM, false, true},
        EndedCase {"NewFileWithoutNamelessFilesBySigterm", SIGTERM, false, false},
        EndedCase {"NewFileWithoutNamelessFilesBySigint", SIGINT, false, false},
        // Every other signal whose default ends the program, and that
        // anyone may send: it waits just the same.
        EndedCase {"InPlaceBySigquit", SIGQUIT, true, true},
        EndedCase {"InPlaceBySigusr1", SIGUSR1, true, true},
        EndedCase {"InPlaceBySigusr2", SIGUSR2, true, true},
        EndedCase {"InPlaceBySigpwr", SIGPWR, true, true},
        EndedCase {"InPlaceBySigalrm", SIGALRM, true, true},
        EndedCase {"InPlaceBySigxfszFromOutside", SIGXFSZ, true, true},
        EndedCase {"InPlaceByARealTimeSignal", SIGRTMIN + 3, true, true},
        EndedCase {"NewFileBySigusr1", SIGUSR1, false, true}),
    test::CaseName());

// A save under a file-size limit (prlimit --fsize) that its new content
// passes: the limit's SIGXFSZ does not end the program, the write fails with
// "Stream write error", and the file goes back, with no copy left.
TEST(SaveOverTheFileSizeLimit, FailsAndGoesBack)
{
    const test::TempCurrentFolder folder;
    const std::string earlier(1000, 'e');
    std::ofstream("out.csv", std::ios::binary) << earlier;
    std::filesystem::create_hard_link("out.csv", "other.csv");
    const std::string copyFolder = (folder.path() / "copies").string();
    std::filesystem::create_directory(copyFolder);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t saver = ::fork();
    ASSERT_NE(saver, -1);
    if (saver == 0) {
        ::close(ends[0]);
        ::setenv("TMPDIR", copyFolder.c_str(), 1);
        const rlimit limit {2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string text = FailureText([] { ReplaceFileContent("out.csv", std::string(3000, 'n')); });
        [[maybe_unused]] const ssize_t told = ::write(ends[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string thrown;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        thrown.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saver was ended: status " << status;
    EXPECT_EQ(thrown, "Stream write error");
    EXPECT_EQ(Contents("out.csv"), earlier);
    EXPECT_EQ(Contents("other.csv"), earlier);
    EXPECT_TRUE(std::filesystem::is_empty(copyFolder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

// How long a save waits for another that holds the file: as long as that
// one takes, up to a bound, and then it gives up and says why. The other
// save is stood in for by an open-file-description lock of the test's own.
struct HeldCase {
    const char *name;
    std::chrono::milliseconds held;
    bool saved;
};

class SaveOfAHeldFile : public ::testing::TestWithParam<HeldCase> {
protected:
    test::TempCurrentFolder m_folder;
};

TEST_P(SaveOfAHeldFile, WaitsForItWithinTheBound)
{
    const HeldCase &c = GetParam();
    std::ofstream("out.csv", std::ios::binary) << EarlierText;
    std::filesystem::create_hard_link("out.csv", "other.csv");
    const int holder = ::open("out.csv", O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
    std::thread letGo([holder, &c] {
        std::this_thread::sleep_for(c.held);
        ::close(holder);
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string thrown = FailureText([] { ReplaceFileContent("out.csv", NewText); });
    const auto waited = std::chrono::steady_clock::now() - start;
    letGo.join();

    if (c.saved) {
        EXPECT_EQ(thrown, NoFailure);
        EXPECT_EQ(Contents("other.csv"), NewText);
        EXPECT_GE(waited, c.held);
    } else {
        EXPECT_EQ(thrown,
            "Cannot create file \"" + (m_folder.path() / "out.csv").string() + "\". "
                + std::string(FileLockedText));
        EXPECT_EQ(Contents("other.csv"), EarlierText);
        EXPECT_GE(waited, AnotherSaveWait);
    }
    EXPECT_EQ(test::FolderContents().size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(InPlace, SaveOfAHeldFile,
    ::testing::Values(HeldCase {"ForAMoment", std::chrono::milliseconds(300), true},
        HeldCase {"PastTheBound", AnotherSaveWait + std::chrono::milliseconds(1000), false}),
    test::CaseName());

// A copy beside the file that a save going on now has open is not one an
// unfinished save left, and is not named.
TEST(SaveBesideACopyInUse, NamesItNot)
{
    const test::TempCurrentFolder folder;
    std::ofstream("out.csv", std::ios::binary) << EarlierText;
    const std::filesystem::path copy = CopyName("out.csv", 0x1234);
    std::ofstream(copy, std::ios::binary) << EarlierText;
    const int holder = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
    EXPECT_EQ(ReplaceFileContent("out.csv", NewText), std::vector<std::string> {});
    ::close(holder);
    EXPECT_EQ(ReplaceFileContent("out.csv", NewText), std::vector<std::string> {LeftCopyText(copy)});
    EXPECT_EQ(Contents(copy), EarlierText);
}

using test::FileSave;
using test::LongestNameCase;
using test::SaveCase;

// The longest name a file here may have: the save's own temporary name must
// not be what makes it too long.
INSTANTIATE_TEST_SUITE_P(Posix, FileSave,
    ::testing::Values(LongestNameCase("LongestNewName", false, NAME_MAX),
        LongestNameCase("LongestNameReplaced", true, NAME_MAX)),
    test::CaseName());

// Saves where the file system has no nameless files (FAT, exFAT, FUSE): the
// new content goes under a temporary name from the start.
class NamedFileSave : public FileSave {
protected:
    void SetUp() override { UseSaveCalls({.namelessFiles = false}); }
    void TearDown() override { UseSaveCalls({}); }
};

TEST_P(NamedFileSave, LeavesEveryNameAsExpected)
{
    test::ExpectSave(GetParam());
}

std::vector<SaveCase> NamedFileCases()
{
    std::vector<SaveCase> cases = test::SharedSaveCases();
    cases.push_back(LongestNameCase("LongestNewName", false, NAME_MAX));
    cases.push_back(LongestNameCase("LongestNameReplaced", true, NAME_MAX));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    WithoutNamelessFiles, NamedFileSave, ::testing::ValuesIn(NamedFileCases()), test::CaseName());

// Saves in a folder that takes new files but refuses renames (a FUSE file
// system mounted so), with and without nameless files: every save is
// written under the file's own name, and no temporary name is left.
class RenameRefusedSave : public FileSave {
protected:
    void TearDown() override { UseSaveCalls({}); }
};

TEST_P(RenameRefusedSave, WritesUnderTheOwnName)
{
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless files" : "no nameless files");
        for (const auto &entry : std::filesystem::directory_iterator(m_folder.path()))
            std::filesystem::remove_all(entry.path());
        UseSaveCalls({.namelessFiles = nameless, .renames = false});
        test::ExpectSave(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(
    WithoutRenames, RenameRefusedSave, ::testing::ValuesIn(NamedFileCases()), test::CaseName());

// The disk's failures where the file system has no nameless files.
class NamedFileOnFaultyDisk : public test::SaveOnFaultyDisk {
protected:
    void SetUp() override { UseSaveCalls({.namelessFiles = false}); }
    void TearDown() override { UseSaveCalls({}); }
};

TEST_P(NamedFileOnFaultyDisk, SucceedsGoesBackOrNamesTheCopy)
{
    test::ExpectDiskCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    WithoutNamelessFiles, NamedFileOnFaultyDisk, ::testing::ValuesIn(test::DiskCases()), test::CaseName());

// A file system without fallocate (ext2) on a loop device, in a mount
// namespace of a child process of its own: a file with a second name is
// written in place there, shorter and longer, and every name sees each save.
// Skipped where the machine cannot make one (not root, no loop devices).
TEST(SaveOnExt2, InPlaceSavesNeedNoFallocate)
{
    const test::TempCurrentFolder folder;
    if (::geteuid() != 0
        || std::system("truncate -s 4M ext2.img && mkfs.ext2 -q ext2.img >/dev/null 2>&1 && mkdir disk") != 0)
        GTEST_SKIP() << "cannot make an ext2 image here (needs root and mkfs.ext2)";
    enum { Saved, NoMount, FirstFailed, SecondFailed, NotSeen };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || std::system("mount -o loop ext2.img disk >/dev/null 2>&1") != 0)
            ::_exit(NoMount);
        std::ofstream("disk/out.csv", std::ios::binary) << std::string(5000, 'e');
        if (::link("disk/out.csv", "disk/other.csv") != 0)
            ::_exit(NoMount);
        const std::string longer(9000, 'l');
        if (FailureText([] { ReplaceFileContent("disk/out.csv", "short\r\n"); }) != NoFailure)
            ::_exit(FirstFailed);
        if (Contents("disk/other.csv") != "short\r\n")
            ::_exit(NotSeen);
        if (FailureText([&longer] { ReplaceFileContent("disk/out.csv", longer); }) != NoFailure)
            ::_exit(SecondFailed);
        ::_exit(Contents("disk/other.csv") == longer ? Saved : NotSeen);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoMount)
        GTEST_SKIP() << "cannot mount a loop device here";
    EXPECT_EQ(WEXITSTATUS(status), Saved)
        << "2: the shorter save failed, 3: the longer save failed, 4: the other name did not see a save";
}

// The chattr flags of a file on ext4 (a loop device in a mount namespace of
// a child process of its own), saved by its owner who is not root: every
// flag an owner may set there (s u c S d A t x) comes through a save that
// replaces the file. Skipped where the machine cannot make one (not root, no
// loop devices, no mkfs.ext4).
TEST(SaveOnExt4, EveryFlagOfTheFileIsKept)
{
    const test::TempCurrentFolder folder;
    if (::geteuid() != 0
        || std::system("truncate -s 8M ext4.img && mkfs.ext4 -q ext4.img >/dev/null 2>&1 && mkdir disk") != 0)
        GTEST_SKIP() << "cannot make an ext4 image here (needs root and mkfs.ext4)";
    // The saver must reach the folder.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    constexpr int ownersFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL
        | FS_NOATIME_FL | FS_NOTAIL_FL | FS_DAX_FL;
    enum { Kept, NoMount, NoFlags, SaveFailed, FlagsLost, ContentLost };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || std::system("mount -o loop ext4.img disk >/dev/null 2>&1") != 0 || ::chmod("disk", 0777) != 0)
            ::_exit(NoMount);
        const std::map<std::string, int> files {{"disk/out.csv", ownersFlags}};
        std::map<std::string, int> before;
        for (const auto &[name, flags] : files) {
            MakeFile(name, 0644, User, UserGroup);
            if (!SetFlags(name, FlagsOf(name) | flags))
                ::_exit(NoFlags);
            before[name] = FlagsOf(name);
        }
        const std::string failure = FailureAs(TeamMember, [&files] {
            for (const auto &file : files)
                ReplaceFileContent(file.first, NewText);
        });
        int outcome = failure == NoFailure ? Kept : SaveFailed;
        for (const auto &[name, flags] : before) {
            if (outcome == Kept && FlagsOf(name) != flags)
                outcome = FlagsLost;
            if (outcome == Kept && Contents(name) != NewText)
                outcome = ContentLost;
            SetFlags(name, 0);
        }
        ::_exit(std::system("umount disk") == 0 ? outcome : NoMount);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoMount)
        GTEST_SKIP() << "cannot mount a loop device here";
    EXPECT_EQ(WEXITSTATUS(status), Kept) << "2: the flags could not be set, 3: a save failed, 4: a flag was "
                                            "lost, 5: the content was not saved";
}

// A folder that refuses renames for real: bindfs --rename-deny, in a mount
// namespace of a child process of its own. There a file removed while open
// would be renamed instead, which is refused, and stay for good. A new file
// and a saved one both get their content, and the folder below holds nothing
// else. Skipped where the machine cannot mount one (not root, no FUSE).
TEST(SaveOnBindfs, RenameDeniedFolderKeepsNothingElse)
{
    const test::TempCurrentFolder folder;
    if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null && mkdir below disk") != 0)
        GTEST_SKIP() << "cannot mount bindfs here (needs root and bindfs)";
    std::ofstream("below/out.csv", std::ios::binary) << EarlierText;
    enum { Saved, NoMount, NewFailed, SavedFailed, WrongContent };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || std::system("bindfs --rename-deny below disk >/dev/null 2>&1") != 0)
            ::_exit(NoMount);
        int outcome = Saved;
        if (FailureText([] { ReplaceFileContent("disk/new.csv", NewText); }) != NoFailure)
            outcome = NewFailed;
        else if (FailureText([] { ReplaceFileContent("disk/out.csv", NewText); }) != NoFailure)
            outcome = SavedFailed;
        else if (Contents("disk/new.csv") != NewText || Contents("disk/out.csv") != NewText)
            outcome = WrongContent;
        // Unmounted, the file system's own process ends too.
        ::_exit(std::system("umount disk") == 0 ? outcome : NoMount);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoMount)
        GTEST_SKIP() << "cannot mount bindfs here";
    EXPECT_EQ(WEXITSTATUS(status), Saved)
        << "2: the new file failed, 3: the saved file failed, 4: wrong content";
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator("below"))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string> {"new.csv", "out.csv"}));
}

// Folders that refuse deletes for real (bindfs --delete-deny, and
// --rename-deny too), in a mount namespace of a child process of its own:
// every save succeeds, and a file of the save's own that the folder keeps is
// named in what the save gives back. Skipped where the machine cannot mount
// one (not root, no FUSE).
struct KeptByFolderCase {
    const char *name;
    const char *options;
    // A second name makes the save write the file in place.
    bool secondName;
    const char *saved;
    // How the files the folder keeps are named: "<name>.vardelle-<hex>.bak"
    // for a copy, ".vardelle-<hex>.tmp" for the save's own file.
    std::vector<std::string> keptEnds;
};

class SaveOnDeleteDenied : public ::testing::TestWithParam<KeptByFolderCase> {
protected:
    test::TempCurrentFolder m_folder;
};

TEST_P(SaveOnDeleteDenied, NamesWhatTheFolderKeeps)
{
    const KeptByFolderCase &c = GetParam();
    if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null && mkdir below disk") != 0)
        GTEST_SKIP() << "cannot mount bindfs here (needs root and bindfs)";
    std::ofstream("below/out.csv", std::ios::binary) << EarlierText;
    if (c.secondName)
        std::filesystem::create_hard_link("below/out.csv", "below/other.csv");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(ends[0]);
        const std::string mount = std::string("bindfs ") + c.options + " below disk >/dev/null 2>&1";
        std::string said = "(no mount)";
        if (::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && std::system(mount.c_str()) == 0) {
            std::vector<std::string> notes;
            said = FailureText([&] { notes = ReplaceFileContent(std::string("disk/") + c.saved, NewText); });
            for (const std::string &note : notes)
                said += "\n" + note;
            [[maybe_unused]] const int unmounted = std::system("umount disk");
        }
        [[maybe_unused]] const ssize_t told = ::write(ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[1024];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    if (said == "(no mount)")
        GTEST_SKIP() << "cannot mount bindfs here";

    EXPECT_EQ(Contents(std::string("below/") + c.saved), NewText);
    std::vector<std::string> kept;
    for (const auto &entry : std::filesystem::directory_iterator("below")) {
        const std::string name = entry.path().filename().string();
        if (name.find(".vardelle-") != std::string::npos)
            kept.push_back(name);
    }
    // The save's own file first: it goes before the file is written in place.
    std::sort(kept.begin(), kept.end(), [](const std::string &a, const std::string &b) {
        return a.ends_with(".tmp") && !b.ends_with(".tmp");
    });
    ASSERT_EQ(kept.size(), c.keptEnds.size()) << said;
    std::string expected = NoFailure;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].ends_with(c.keptEnds[i])) << kept[i];
        const std::filesystem::path shown = m_folder.path() / "disk" / kept[i];
        expected += "\n"
            + (kept[i].ends_with(".bak") ? CopyNotRemovedText(shown) : TemporaryNotRemovedText(shown));
    }
    EXPECT_EQ(said, expected);
}

INSTANTIATE_TEST_SUITE_P(Bindfs, SaveOnDeleteDenied,
    ::testing::Values(KeptByFolderCase {"InPlaceKeepsTheCopy", "--delete-deny", true, "out.csv", {".bak"}},
        KeptByFolderCase {"ReplacedKeepsNothing", "--delete-deny", false, "out.csv", {}},
        KeptByFolderCase {"NewFileKeepsNothing", "--delete-deny", false, "new.csv", {}},
        KeptByFolderCase {
            "RenamesDeniedTooKeepTheNewFile", "--delete-deny --rename-deny", false, "new.csv", {".tmp"}},
        // The new file cannot take the old one's place, and then the old
        // one is written in place: both the new file and the copy stay.
        KeptByFolderCase {
            "RenamesDeniedTooKeepBoth", "--delete-deny --rename-deny", false, "out.csv", {".tmp", ".bak"}},
        KeptByFolderCase {"InPlaceWithRenamesDeniedKeepsTheCopy", "--delete-deny --rename-deny", true,
            "out.csv", {".bak"}}),
    test::CaseName());

} // namespace
} // namespace vardelle
