// What the writing commands of revode-cli do to files that are not theirs:
// a target that is not a regular file is refused and left as it is, a run
// killed while writing or stopped by a full disk leaves only the previous
// file, and file names that are not UTF-8 pass through unchanged.
#include "document/ZlvBytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "CliRunner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using namespace clitest;

// Far below the size of the demonstration recording and of its pictures.
constexpr rlim_t FileSizeLimit = 16384;

struct Writer {
    const char* name;
    QStringList args; // "%1" stands for the target
    const char* extension;
};

class FileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(RunTrimmed({"demo", "-o", Path("demo.zlv")}).status, 0);
        QByteArray mrt = fixtures::MrtHeader();
        fixtures::PutColumn(mrt, 0, {2, 90, 2, "Innen", 0xFF, 1, 1, 1});
        Write(Path("source.mrt"), mrt + fixtures::MrtTime(4) + fixtures::MrtValue(3, 21.5f));
    }
    void TearDown() override {
        // Names that are not UTF-8 are beyond Qt's removal of the folder.
        for (const QByteArray& name : RawEntries())
            ::unlink((QFile::encodeName(dir_.path()) + '/' + name).constData());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QList<QByteArray> RawEntries() const {
        QList<QByteArray> names;
        if (DIR* folder = ::opendir(QFile::encodeName(dir_.path()).constData())) {
            while (const dirent* entry = ::readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            ::closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    mode_t TypeOf(const QString& name) const {
        struct stat info;
        return ::lstat(QFile::encodeName(Path(name)).constData(), &info) == 0
                   ? (info.st_mode & S_IFMT)
                   : 0;
    }

    // Every command that writes a file; the import target is source.zlv.
    static std::vector<Writer> Writers() {
        std::vector<Writer> writers = {
            {"convert", {"convert", "demo.zlv", "-o", "%1"}, ".zlv"},
            {"demo", {"demo", "-o", "%1"}, ".zlv"},
            {"import", {"import", "source.mrt"}, ".zlv"},
            {"render",
             {"render", "demo.zlv", "--view", "graph", "-o", "%1", "--size", "64x48"},
             ".png"},
        };
        for (const char* format : {"xls", "csv", "html", "bmp", "jpg", "wmf"}) {
            const QString f = QString::fromLatin1(format);
            const char* extension = f == "html" ? ".htm" : f == "xls" ? ".xls" : nullptr;
            writers.push_back({format,
                               {"export", "demo.zlv", "--format", f, "-o", "%1", "--size", "64x48"},
                               extension});
        }
        return writers;
    }
    static QString TargetName(const Writer& w, const char* kind) {
        if (QString::fromLatin1(w.name) == "import")
            return QStringLiteral("source.zlv");
        const QString extension = w.extension ? QString::fromLatin1(w.extension)
                                              : QStringLiteral(".") + QString::fromLatin1(w.name);
        return QString::fromLatin1(kind) + QLatin1Char('-') + QString::fromLatin1(w.name) +
               extension;
    }
    CliRun Run(const Writer& w, const QString& target) const {
        QStringList args;
        for (const QString& arg : w.args)
            args << (arg == "%1"                                    ? Path(target)
                     : arg.endsWith(".zlv") || arg.endsWith(".mrt") ? Path(arg)
                                                                    : arg);
        return RunCli(args);
    }
    // Runs revode-cli with files limited to FileSizeLimit bytes: a write past
    // it kills the process (SIGXFSZ), or with the signal ignored fails as on
    // a full disk.
    CliRun RunLimited(const QStringList& args, bool killed) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.setChildProcessModifier([killed] {
            const rlimit size{FileSizeLimit, FileSizeLimit};
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::setrlimit(RLIMIT_CORE, &core);
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        });
        process.start(QStringLiteral(REVODE_CLI), args);
        CliRun run;
        if (!process.waitForFinished(120000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir_;
};

TEST_F(FileSafety, EveryWriterRefusesFifosFoldersAndDevices) {
    const bool devices =
        ::mknod(QFile::encodeName(Path("probe")).constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    ::unlink(QFile::encodeName(Path("probe")).constData());
    for (const Writer& w : Writers()) {
        for (const char* kind : {"fifo", "folder", "device"}) {
            const QString target = TargetName(w, kind);
            const QByteArray raw = QFile::encodeName(Path(target));
            mode_t type = S_IFIFO;
            if (QString::fromLatin1(kind) == "fifo") {
                ASSERT_EQ(::mkfifo(raw.constData(), 0644), 0) << target.toStdString();
            } else if (QString::fromLatin1(kind) == "folder") {
                ASSERT_TRUE(QDir().mkdir(Path(target)));
                type = S_IFDIR;
            } else if (devices) {
                // A node like /dev/full in our own folder (root only; the unit
                // test of the writer makes one in a private namespace).
                ASSERT_EQ(::mknod(raw.constData(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
                type = S_IFCHR;
            } else {
                continue;
            }
            const QList<QByteArray> before = RawEntries();
            const CliRun run = Run(w, target);
            EXPECT_EQ(run.status, 1) << w.name << ' ' << kind;
            EXPECT_TRUE(run.err.contains(QStringLiteral("is not a regular file")))
                << w.name << ' ' << kind << ": " << run.err.toStdString();
            EXPECT_EQ(TypeOf(target), type) << w.name << ' ' << kind;
            EXPECT_EQ(RawEntries(), before) << w.name << ' ' << kind;
            ::unlink(raw.constData());
            ::rmdir(raw.constData());
        }
    }
    if (!devices)
        GTEST_SKIP() << "device nodes cannot be made here (not root); FIFOs and folders passed";
}

// A run killed at a write, or stopped by a full disk, leaves the previous
// file as it was and nothing beside it.
TEST_F(FileSafety, KilledOrFailedWriteLeavesOnlyThePreviousFile) {
    const struct {
        const char* name;
        QStringList args;
        QString target;
    } cases[] = {
        {"convert", {"convert", "demo.zlv", "-o", "old.zlv"}, "old.zlv"},
        {"render", {"render", "demo.zlv", "--view", "graph", "-o", "old.png"}, "old.png"},
        {"export", {"export", "demo.zlv", "--format", "csv", "-o", "old.csv"}, "old.csv"},
    };
    for (const auto& c : cases) {
        Write(Path(c.target), "previous contents");
        const QList<QByteArray> before = RawEntries();
        const CliRun killed = RunLimited(c.args, true);
        EXPECT_EQ(killed.status, -1) << c.name << ": " << killed.err.toStdString();
        EXPECT_EQ(RawEntries(), before) << c.name;
        EXPECT_EQ(Read(Path(c.target)), QByteArray("previous contents")) << c.name;

        const CliRun full = RunLimited(c.args, false);
        EXPECT_EQ(full.status, 1) << c.name;
        EXPECT_TRUE(
            full.err.contains(QRegularExpression(QStringLiteral("cannot (write|be written)"))))
            << full.err.toStdString();
        EXPECT_EQ(RawEntries(), before) << c.name;
        EXPECT_EQ(Read(Path(c.target)), QByteArray("previous contents")) << c.name;
    }
}

// The shell hands revode-cli names with the byte 0xFF; they come back in the
// output, and the files on disk carry them, byte for byte.
TEST_F(FileSafety, NamesThatAreNotUtf8RoundTrip) {
    QProcess shell;
    shell.setWorkingDirectory(dir_.path());
    const QString script =
        QStringLiteral("cli=\"$1\"; b=$(printf 'b\\377'); a=$(printf 'a\\377'); "
                       "\"$cli\" convert demo.zlv -o \"$b\" >/dev/null && "
                       "\"$cli\" info \"$b.zlv\" | head -n 2 && "
                       "\"$cli\" export \"$b.zlv\" --format csv -o \"$a\" && "
                       "\"$cli\" export \"$b.zlv\" --format bmp -o \"$a\" --size 32x32");
    shell.start(QStringLiteral("/bin/sh"), {"-c", script, "sh", QStringLiteral(REVODE_CLI)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    const QByteArray out = shell.readAllStandardOutput();
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const CliRun info = RunCli({"info", Path("demo.zlv")});
    const QList<QByteArray> infoLines = info.out.toUtf8().split('\n');
    EXPECT_EQ(out, infoLines[0] + '\n' + infoLines[1] + "\na\xFF.csv\na\xFF.bmp\n");
    EXPECT_EQ(RawEntries(),
              (QList<QByteArray>{"a\xFF.bmp", "a\xFF.csv", "b\xFF.zlv", "demo.zlv", "source.mrt"}));
}

} // namespace
