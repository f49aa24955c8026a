// The commands of the loggers that appear as drives, run as processes: the
// VX logger simulated by revode-sim in a folder standing in for its drive
// (status, read, set-up, live readings, calibration), the HGX3 card
// reader's data file, and the drives revode-cli ports lists. A set-up waits
// its real one-second pauses, so it takes about three seconds.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

namespace {

using namespace clitest;

// revode-sim vx in a folder, as a child process ended with the test.
class SimulatedVx {
public:
    // Starts the simulator on the folder with its log path, then polls for up to five seconds, 100
    // ms at a time, for the first line it prints. That line is taken as the folder, so the folder
    // stays empty if nothing is printed in time.
    SimulatedVx(const QString& folder, const QStringList& options, const QString& logPath)
        : logPath_(logPath) {
        process_.start(QStringLiteral(REVODE_SIM),
                       QStringList{"vx", "--dir", folder, "--log", logPath} + options);
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 5000)
            process_.waitForReadyRead(100);
        folder_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // Asks the simulator to end and waits up to three seconds. Only if it is still running is it
    // killed, so the child process does not outlive the test.
    ~SimulatedVx() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    const QString& Folder() const { return folder_; }
    // The simulator writes each command it receives as one line of its log file. Empty lines are
    // dropped, so a log that is empty or not yet written gives an empty list.
    QStringList Commands() const {
        return QString::fromLatin1(Read(logPath_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess process_;
    QString folder_;
    QString logPath_;
};

class DriveCommands : public ::testing::Test {
protected:
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so the runs see no settings of the
    // user running the tests. Every command is also given this INI file with --ini.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString home = dir_.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), home);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        Write(Ini(), "[App]\nLanguage=1\n");
    }
    QString Ini() const { return dir_.filePath(QStringLiteral("defaults.ini")); }
    QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // The drive is the folder VXRT7X inside the temporary folder. Comparing it with what the
    // simulator printed catches a simulator that did not start or printed nothing.
    std::unique_ptr<SimulatedVx> StartVx(const QStringList& options = {}) {
        auto logger = std::make_unique<SimulatedVx>(File("VXRT7X"), options, File("sim.log"));
        EXPECT_EQ(logger->Folder(), File("VXRT7X"));
        return logger;
    }
    // Output stays raw, so trailing newlines take part in comparisons such as "25\n".
    CliRun Run(const QString& command, const QString& family, const QStringList& rest) {
        return RunCli(QStringList{command, "--logger", family, "--ini", Ini()} + rest, Output::Raw,
                      environment_);
    }
    static QStringList Lines(const QString& text) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Takes the row count from the JSON that revode-cli info prints. A missing rowCount key gives
    // 0.
    int RowCount(const QString& path) {
        const CliRun run = RunCli({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object().value("rowCount").toInt();
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

TEST_F(DriveCommands, VxStatusReadAndLiveReadings) {
    // The drive holds 25 rows, and the live readings of the first channels are given as 21.5 and
    // 22.
    const auto logger = StartVx({"--rows", "25", "--readings", "21.5,22"});
    const QStringList drive{"--drive", logger->Folder()};
    CliRun run = Run("status", "vx", drive);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{"S/N: VX012345", "Batt: 3.012", "Flash: 375 / 838860"}));
    EXPECT_EQ(lines[4], "Interval: 1 sec");

    const QString out = File("vx.zlv");
    run = Run("read", "vx", drive + QStringList{"-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // read prints the number of rows it stored. The --append run then adds a second copy to the
    // same file: 25 + 25 = 50.
    EXPECT_EQ(run.out, "25\n");
    EXPECT_EQ(RowCount(out), 25);
    run = Run("read", "vx", drive + QStringList{"-o", out, "--append"});
    EXPECT_EQ(RowCount(out), 50);

    run = Run("live", "vx", drive);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList live = Lines(run.out);
    // Fifteen lines: the header and fourteen lines below it.
    ASSERT_EQ(live.size(), 15);
    EXPECT_EQ(live[0], "Channel\tActual\tRaw value\tLogger");
    // CK1 shows 21.500 both as actual and as logger value, taken from the first --readings value.
    EXPECT_TRUE(live[1].startsWith("CK1\t21.500\t0.000860000\t21.500")) << live[1].toStdString();
    EXPECT_TRUE(logger->Commands().isEmpty()) << "reading sends no command";
}

TEST_F(DriveCommands, VxSetupSendsStopEraseStartAndTheCalibrationTravels) {
    const auto logger = StartVx({"--rows", "5"});
    const QStringList drive{"--drive", logger->Folder()};
    // The channel list turns channel 3 off, so the printed set-up names only channels 1, 2 and 4.
    CliRun run = Run("setup", "vx",
                     drive + QStringList{"--interval", "0.5s", "--name", "Kiln", "--channels",
                                         "K,J,off,T", "--yes"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Interval: 0.5 sec")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Channels: 1 Typ K, 2 Typ J, 4 Typ T")) << run.out.toStdString();
    QElapsedTimer timer;
    timer.start();
    // The set-up pauses a second between its steps, and the simulator writes its log as commands
    // arrive. The test therefore polls every 50 ms, for up to three seconds, until three commands
    // are there.
    while (logger->Commands().size() < 3 && timer.elapsed() < 3000)
        QThread::msleep(50);
    EXPECT_EQ(logger->Commands(), (QStringList{"stop", "erase", "start"}));
    // The name is expected in SETTINGS from byte 12 with a closing zero byte: five bytes for four
    // letters.
    EXPECT_EQ(Read(logger->Folder() + "/SETTINGS").mid(12, 5), QByteArray("Kiln\0", 5));

    const QString saved = File("kiln.vxc");
    // --read copies the drive's CAL file byte for byte, 32768 bytes, into the given file.
    run = Run("calibration", "vx", drive + QStringList{"--read", saved});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Read(saved), Read(logger->Folder() + "/CAL"));
    EXPECT_EQ(Read(saved).size(), 32768);
    QByteArray changed = Read(saved);
    changed[8] = 0x40; // a nominal value of channel 1
    Write(saved, changed);
    // Writing the changed copy back must replace CAL with exactly those bytes.
    run = Run("calibration", "vx", drive + QStringList{"--write", saved});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Read(logger->Folder() + "/CAL"), changed);
    // A 100-byte file is refused with status 1, and CAL keeps the bytes of the previous write.
    Write(File("short.vxc"), QByteArray(100, '\0'));
    run = Run("calibration", "vx", drive + QStringList{"--write", File("short.vxc")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("exactly 32768 bytes")) << run.err.toStdString();
    EXPECT_EQ(Read(logger->Folder() + "/CAL"), changed);
}

TEST_F(DriveCommands, Hgx3ReadsADataFileOfTheCard) {
    // The card folder gets two place folders, but only WDA04 gets a data file.
    const QString card = File("CARD");
    ASSERT_TRUE(QDir().mkpath(card + "/WDA01"));
    ASSERT_TRUE(QDir().mkpath(card + "/WDA04"));
    const QString file = card + "/WDA04/DATA.XLS";
    // Tab-separated lines ended by CR LF, with decimal commas: a header and two readings.
    Write(file, "Place\tDate\tTime\tT\tu\r\n1\t2020-01-01\t00:00:00\t1,5\tC\r\n"
                "1\t2020-01-01\t00:00:10\t1,6\tC\r\n");
    const QString out = File("card.zlv");
    CliRun run = Run("read", "hgx3", {"--file", file, "-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The first line reports the file's size in bytes, the second the two rows stored. Appending
    // the same file gives 2 + 2 = 4.
    EXPECT_EQ(Lines(run.out),
              (QStringList{QStringLiteral("%1 bytes read").arg(QFileInfo(file).size()), "2"}));
    run = Run("read", "hgx3", {"--file", file, "-o", out, "--append"});
    EXPECT_EQ(RowCount(out), 4);
    // For a file that does not exist the message comes on standard output, not standard error,
    // with status 1.
    run = Run("read", "hgx3", {"--file", File("none.xls"), "-o", File("none")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("could not be opened")) << run.out.toStdString();

    // ports is pointed at the card folder as a drive and lists what it finds under headings.
    run = RunCli({"ports", "--ini", Ini(), "--drive", card}, Output::Raw, environment_);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    const qsizetype places = lines.indexOf("HGX3 places:");
    // The heading must be found, and not as the first line.
    ASSERT_GT(places, 0) << run.out.toStdString();
    // The line right after the heading is WDA04 with a trailing slash, so WDA01, which holds no
    // data file, is not listed before it.
    EXPECT_EQ(lines.value(places + 1), "  " + card + "/WDA04/");
    const qsizetype vx = lines.indexOf("VX loggers:");
    EXPECT_EQ(lines.value(vx + 1), "  VXRT7X (" + card + ")") << "a stand-in is a VXRT7X";
}

TEST_F(DriveCommands, UsageErrors) {
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"Hgx3HasNoStatus", {"status", "--logger", "hgx3"}, "has no status"},
        {"Hgx3NeedsAFile", {"read", "--logger", "hgx3", "-o", "x"}, "--file PATH is required"},
        {"VxIntervalFromItsList",
         {"setup", "--logger", "vx", "--drive", "/tmp", "--interval", "7m", "--yes"},
         "VX interval must be"},
        {"VxChannelTypes",
         {"setup", "--logger", "vx", "--drive", "/tmp", "--interval", "1s", "--channels", "K,Q",
          "--yes"},
         "--channels"},
        {"FamilyOptionsOfAnotherFamily",
         {"setup", "--logger", "kvr410", "--interval", "1m", "--name", "x", "--yes"},
         "--name does not apply to kvr410"},
        {"LiveOnlyWhereThereIsSome", {"live", "--logger", "kvr410"}, "no live readings"},
        {"CalibrationNeedsOneDirection",
         {"calibration", "--logger", "vx", "--read", "a.vxc", "--write", "b.vxc"},
         "either"},
    };
    // Each case must be a usage error: status 2, with the case's text in standard error.
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, Output::Raw, environment_);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.name << ": " << run.err.toStdString();
    }
    // No logger there: said so, nothing written.
    const CliRun run = Run("status", "vx", {"--drive", File("nothing")});
    // A drive folder that does not exist is a failure at run time, status 1, not a usage error.
    EXPECT_EQ(run.status, 1);
}

} // namespace
