// Replacing a file: what is refused, what a failed, killed or concurrent save
// leaves behind, and file names that are not UTF-8.
#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Fault = cFileReplacement::Fault;
using FaultEffect = cFileReplacement::FaultEffect;

// Exit code the device child uses when it could not make a device node at all, kept apart from 0
// (refused as expected) and 1 (not refused).
constexpr int DeviceTestSkipped = 77;

// Resets injected faults and the temporary-file mode when a test ends.
struct InjectionGuard {
    // Installs the fault and the temporary-file mode for the guard's lifetime; the defaults mean
    // no fault and an unnamed temporary.
    InjectionGuard(Fault fault = Fault::None, std::int64_t after = 0, bool named = false) {
        cFileReplacement::InjectFault(fault, after);
        cFileReplacement::ForceNamedTemporary(named);
    }
    // Runs even when an ASSERT leaves the test early, so a fault never carries over into the next
    // case or test.
    ~InjectionGuard() {
        cFileReplacement::InjectFault(Fault::None);
        cFileReplacement::ForceNamedTemporary(false);
    }
};

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // The byte form of a path, for the POSIX calls that take raw names.
    QByteArray Raw(const QString& name) const { return EncodeFileName(Path(name)); }
    // Every name in the folder, hidden ones and those that are not UTF-8
    // included (Qt's own listing leaves those out), sorted.
    QStringList Entries() const {
        QStringList names;
        // Lists through opendir with the encoded folder name; if the folder cannot be opened, the
        // list stays empty.
        if (DIR* folder = ::opendir(EncodeFileName(dir_.path()).constData())) {
            while (const dirent* entry = ::readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names << DecodeFileName(entry->d_name);
            ::closedir(folder);
        }
        names.sort();
        return names;
    }
    // An ASSERT here only returns from this helper, but it still marks the test as failed.
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Read(const QString& name) const {
        QFile file;
        // Gives an empty array both for a missing file and for an empty one.
        return OpenFileForReading(file, Path(name)) ? file.readAll() : QByteArray();
    }
    mode_t TypeOf(const QString& name) const {
        struct stat info;
        // lstat does not follow links, so a link reports S_IFLNK; 0 stands for a name that cannot
        // be examined.
        return ::lstat(Raw(name).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    QTemporaryDir dir_;
};

// Binding a Unix socket creates a socket node at `path` that outlives the closed descriptor; false
// means no node was made.
bool MakeSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path was zero-filled above and this check keeps at least its last byte free, so the
    // copied path stays zero-terminated.
    if (fd < 0 || path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST_F(ReplaceFile, TargetsThatAreNotRegularFilesAreLeftAsTheyAre) {
    ASSERT_EQ(::mkfifo(Raw("fifo").constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("folder/inner"));
    ASSERT_TRUE(QFile::link(Path("fifo"), Path("link-to-fifo")));
    // When no socket node can be bound here, the socket case is skipped below rather than failed.
    const bool socket = MakeSocket(Raw("socket"));
    const QStringList before = Entries();
    struct Case {
        const char* name;
        mode_t type;
    };
    // "folder/" checks that a trailing slash does not let the folder pass as a file name.
    for (const Case& c :
         {Case{"fifo", S_IFIFO}, Case{"folder", S_IFDIR}, Case{"link-to-fifo", S_IFLNK},
          Case{"socket", S_IFSOCK}, Case{"folder/", S_IFDIR}}) {
        if (c.type == S_IFSOCK && !socket)
            continue;
        // Both temporary-file modes must refuse the same targets.
        for (bool named : {false, true}) {
            InjectionGuard guard(Fault::None, 0, named);
            EXPECT_FALSE(IsReplaceableTarget(Path(c.name))) << c.name;
            EXPECT_FALSE(ReplaceFileContents(Path(c.name), "new")) << c.name;
            cFileReplacement file(Path(c.name));
            EXPECT_FALSE(file.Open()) << c.name;
            EXPECT_EQ(TypeOf(c.name), c.type) << c.name;
            // The listing taken before the loop must be unchanged, so a refused attempt leaves no
            // temporary file behind.
            EXPECT_EQ(Entries(), before) << c.name;
        }
    }
    // The folder's own content is untouched too.
    EXPECT_EQ(QDir(Path("folder")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"inner"});
    // A link to a regular file is followed, and a missing name is created.
    Write("real", "old");
    ASSERT_TRUE(QFile::link(Path("real"), Path("link-to-real")));
    EXPECT_TRUE(ReplaceFileContents(Path("link-to-real"), "new"));
    // Replacing through a link keeps the link itself and writes the new bytes into the file it
    // points to.
    EXPECT_EQ(TypeOf("link-to-real"), S_IFLNK);
    EXPECT_EQ(Read("real"), QByteArray("new"));
    EXPECT_TRUE(IsReplaceableTarget(Path("missing")));
    EXPECT_TRUE(ReplaceFileContents(Path("missing"), "x"));
}

// Makes a device node that behaves like /dev/full at `path`, tries to
// replace it and exits with 0 when it was refused and is still a device,
// 1 when not, DeviceTestSkipped when no device node could be made. Runs in
// a child process: the private namespaces it may enter are its own.
[[noreturn]] void ReplaceDeviceInChild(const QByteArray& path) {
    // The result of mknod decides the route: on success the namespace steps below are skipped
    // entirely.
    bool made = ::mknod(path.constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    if (!made && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // Without the right to make device nodes: bind /dev/full over a file
        // in a user and mount namespace of our own.
        const QByteArray uidMap = "0 " + QByteArray::number(::getuid()) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(::getgid()) + " 1";
        const auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.constData(), text.size()) == text.size();
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        // The order matters. The kernel lets an unprivileged process write gid_map only after
        // setgroups is set to deny. The mount tree is made private so the bind mount stays inside
        // this namespace, and the bind needs an existing file to cover, which the open with
        // O_CREAT provides. Any failing step ends the chain and leaves `made` false.
        made = put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", uidMap) &&
               put("/proc/self/gid_map", gidMap) &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0644)) == 0 &&
               ::mount("/dev/full", path.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    if (!made)
        ::_exit(DeviceTestSkipped);
    // DecodeFileName turns the raw path back into the QString form that ReplaceFileContents takes.
    const bool refused = !ReplaceFileContents(DecodeFileName(path), QByteArray(4096, 'x'));
    struct stat info;
    // stat follows the path to whatever is there now, so a refused save that still swapped in a
    // regular file fails this check; _exit then skips the forked copy's atexit handlers and
    // buffered output.
    const bool device = ::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode);
    ::_exit(refused && device ? 0 : 1);
}

TEST_F(ReplaceFile, ADeviceNodeIsLeftAsItIs) {
    // The device test runs in a child, so any namespaces and mounts it creates end with it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ReplaceDeviceInChild(Raw("full.png"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that crashed or was killed does not exit normally and fails here instead of being
    // read as skipped.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == DeviceTestSkipped)
        GTEST_SKIP() << "no device node can be made here: no right to make device nodes and "
                        "no user namespace to bind one in";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Each injected fault is tried in both temporary-file modes, and the save is written in two parts:
// 1000 bytes, then all 300000.
TEST_F(ReplaceFile, FailureAtAnyStepLeavesOnlyThePreviousFile) {
    Write("t.dat", "old");
    const QByteArray bytes(300000, 'n');
    const struct {
        const char* name;
        Fault fault;
        std::int64_t after;
    } cases[] = {{"create", Fault::Create, 0},
                 {"first write", Fault::Write, 0},
                 {"later write", Fault::Write, 1000},
                 {"sync", Fault::Sync, 0},
                 {"link", Fault::Link, 0},
                 {"rename", Fault::Rename, 0}};
    for (const auto& c : cases) {
        for (bool named : {false, true}) {
            InjectionGuard guard(c.fault, c.after, named);
            cFileReplacement file(Path("t.dat"));
            // && stops at the first failing step, so later steps are not called once one has
            // failed.
            const bool saved = file.Open() && file.Write(bytes.constData(), 1000) &&
                               file.Write(bytes.constData(), bytes.size()) && file.Commit();
            // A named temporary file has no link step.
            EXPECT_EQ(saved, named && c.fault == Fault::Link) << c.name << named;
            // When the save failed, the target must still hold the old bytes.
            if (!saved) {
                EXPECT_EQ(Read("t.dat"), QByteArray("old")) << c.name << named;
            }
            EXPECT_EQ(Entries(), QStringList{"t.dat"}) << c.name << named;
            // The old content is written back because the one succeeding case has replaced it with
            // the new bytes.
            Write("t.dat", "old");
        }
    }
}

// A save killed at a step: the previous file stays, and whatever is left
// beside it is removed by the next save of the same target.
TEST_F(ReplaceFile, KilledSaveLeavesNothingTheNextSaveKeeps) {
    // A 1 MiB save, with 4096 passed to the fault and the Kill effect, so the process dies inside
    // the step the case names.
    const QByteArray bytes(1 << 20, 'n');
    const struct {
        const char* name;
        Fault fault;
        bool named;
        bool leavesTemporary;
    } cases[] = {{"writing the unnamed file", Fault::Write, false, false},
                 {"syncing the unnamed file", Fault::Sync, false, false},
                 {"linking it in", Fault::Link, false, false},
                 {"renaming its hidden name", Fault::Rename, false, true},
                 {"writing the named file", Fault::Write, true, true},
                 {"renaming the named file", Fault::Rename, true, true}};
    for (const auto& c : cases) {
        Write("t.dat", "old");
        const QString target = Path("t.dat");
        // EXPECT_EXIT runs the block in a separate process and holds only when that process dies
        // by SIGKILL, so reaching std::exit(0) means the kill did not fire.
        EXPECT_EXIT(
            {
                cFileReplacement::ForceNamedTemporary(c.named);
                cFileReplacement::InjectFault(c.fault, 4096, FaultEffect::Kill);
                ReplaceFileContents(target, bytes);
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << c.name;
        EXPECT_EQ(Read("t.dat"), QByteArray("old")) << c.name;
        const QStringList left = Entries();
        // Only the target remains, or the target plus one leftover temporary when the case says
        // so.
        ASSERT_EQ(left.size(), c.leavesTemporary ? 2 : 1) << c.name << left.join(' ').toStdString();
        if (c.leavesTemporary) {
            // Entries are sorted and the leftover's name starts with a dot, so it comes before
            // "t.dat".
            EXPECT_TRUE(left[0].startsWith(".t.dat.revode-")) << c.name;
        }
        // The next save of the same target has to remove the leftover as well as write the new
        // content.
        EXPECT_TRUE(ReplaceFileContents(target, "next")) << c.name;
        EXPECT_EQ(Entries(), QStringList{"t.dat"}) << c.name;
        EXPECT_EQ(Read("t.dat"), QByteArray("next")) << c.name;
    }
}

TEST_F(ReplaceFile, CleanUpRemovesOnlyAbandonedTemporariesOfTheSameTarget) {
    Write("t.ini", "old");
    // Each kept name differs from the abandoned shapes in one way: a short suffix, another target,
    // upper-case letters, an added suffix, or no leading dot.
    const QStringList abandoned = {".t.ini.revode-0123456789az", ".t.ini.k3j2h1g5f4d3s.tmp"};
    const QStringList kept = {".t.ini.revode-short", ".other.ini.revode-0123456789az",
                              ".t.ini.UPPERCASE.tmp", "t.ini.bak", ".t.ini.revode-0123456789az.x"};
    for (const QString& name : abandoned + kept)
        Write(name, "litter");
    // A save of the same target in progress, in another process or here.
    InjectionGuard guard(Fault::None, 0, true);
    cFileReplacement running(Path("t.ini"));
    ASSERT_TRUE(running.Open());
    ASSERT_TRUE(running.Write("running", 7));
    const QStringList whileRunning = Entries();

    ASSERT_TRUE(ReplaceFileContents(Path("t.ini"), "second"));
    // The expected listing is the one taken while the first save runs, minus the abandoned names;
    // the running save's temporary must survive.
    QStringList expected = whileRunning;
    for (const QString& name : abandoned)
        expected.removeAll(name);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Read("t.ini"), QByteArray("second"));
    // Committing afterwards still works and replaces the second save's content, so the last commit
    // decides what the target holds.
    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(Read("t.ini"), QByteArray("running"));
    for (const QString& name : kept)
        EXPECT_TRUE(Entries().contains(name)) << name.toStdString();
}

TEST_F(ReplaceFile, UnnamedTemporaryHasNoNameUntilCommitAndKeepsPermissions) {
    Write("t.dat", "old");
    ASSERT_EQ(::chmod(Raw("t.dat").constData(), 0640), 0);
    cFileReplacement file(Path("t.dat"));
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new", 3));
    // Before Commit the folder shows only the target, because the unnamed temporary has no entry
    // yet.
    EXPECT_EQ(Entries(), QStringList{"t.dat"});
    ASSERT_TRUE(file.Commit());
    struct stat info;
    ASSERT_EQ(::stat(Raw("t.dat").constData(), &info), 0);
    // Masking with 07777 drops the file-type bits and compares only the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Read("t.dat"), QByteArray("new"));
}

// Checks 255 × 256 = 65280 two-byte prefixes, the first byte never zero, each followed by an
// unfinished multi-byte UTF-8 start, so malformed and valid sequences alike must give back the
// exact bytes.
TEST(FileNameCodec, EveryByteStringRoundTripsAndUtf8DecodesAsText) {
    for (int first = 1; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const char raw[] = {char(first), char(second), '\xE2', '\x82'};
            const QByteArray bytes(raw, sizeof raw);
            ASSERT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes) << first << ' ' << second;
        }
    }
    // Valid UTF-8 must decode to the same text that ordinary UTF-8 decoding gives.
    EXPECT_EQ(DecodeFileName("Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC \xF0\x9F\x98\x80"),
              QStringLiteral("Grüße € 😀"));
    EXPECT_EQ(EncodeFileName(QStringLiteral("Grüße € 😀")),
              QByteArray("Gr\xC3\xBC\xC3\x9F"
                         "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // Overlong forms and encoded surrogates are not UTF-8: kept byte by byte.
    for (const QByteArray& bytes : {QByteArray("a\xFF"), QByteArray("\xC0\xAF"),
                                    QByteArray("\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80")}) {
        EXPECT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes);
        // The decoded form differs from QString::fromUtf8, whose replacement characters would lose
        // the original bytes.
        EXPECT_NE(DecodeFileName(bytes), QString::fromUtf8(bytes));
    }
}

TEST_F(ReplaceFile, NamesThatAreNotUtf8AreWrittenAndReadByTheirBytes) {
    const QString name = DecodeFileName("a\xFF.csv");
    ASSERT_TRUE(ReplaceFileContents(Path(name), "data"));
    struct stat info;
    // The file exists under the exact raw bytes, not under a re-encoded name.
    EXPECT_EQ(::stat((EncodeFileName(dir_.path()) + "/a\xFF.csv").constData(), &info), 0);
    EXPECT_EQ(Read(name), QByteArray("data"));
    EXPECT_TRUE(IsRegularFile(Path(name)));
    // No file exists under the name with U+FFFD, so the raw byte was not swapped for a replacement
    // character.
    EXPECT_FALSE(FileExists(Path(QStringLiteral("a\uFFFD.csv"))));
    // A name with a zero byte would open a shorter name: refused.
    QFile file;
    EXPECT_FALSE(OpenFileForReading(file, Path(name) + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(ReplaceFileContents(Path(QStringLiteral("b")) + QChar(0), "x"));
    // The refused names created nothing, so the folder holds only the one file.
    EXPECT_EQ(Entries(), QStringList{name});
    ::unlink(Raw(name).constData()); // Qt could not remove it with the folder
}

} // namespace
