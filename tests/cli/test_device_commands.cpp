// The device commands of revode-cli run as processes against revode-sim on a
// real pseudo-terminal: the whole path from the command line through cSerial
// and the driver to a saved data file, in real time. The driver's own waits
// set the pace (a status read about 1.2 s, the end of a read-out stream
// 1.5 s of silence), so the read-outs use streams longer than the four
// blocks a read-out takes unconditionally.
#include "SimRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace clitest;

// The newest record's time, passed to the simulator with --last; a read-out's last row lands on
// it.
const QString LastRecord = QStringLiteral("2024-03-15 12:00:00");

// Each test gets its own temporary folder holding defaults.ini, sim.log and a home folder, so
// neither the CLI nor the simulator uses the user's real settings or documents.
class DeviceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        home_ = dir_.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home_));
        environment_ = QProcessEnvironment::systemEnvironment();
        // The CLI runs with HOME and XDG_CONFIG_HOME inside the temporary folder, so the user
        // folder for .raw files (see UserFolder) is created there as well.
        environment_.insert(QStringLiteral("HOME"), home_);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
        // Language 1 is the default for each test. A test that wants another calls SetLanguage
        // before it runs the CLI, since each run reads the file through --ini.
        SetLanguage(1);
    }

    void SetLanguage(int language) {
        // Overwrites the whole file, so Language in [App] is the only key set.
        Write(Ini(), QStringLiteral("[App]\nLanguage=%1\n").arg(language).toLatin1());
    }
    QString Ini() const { return dir_.filePath(QStringLiteral("defaults.ini")); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    // The folder of the .raw files: the user folder below the documents folder.
    QString UserFolder() const { return home_ + QStringLiteral("/Documents/Revode"); }

    // The simulator logs each command it receives to sim.log. If it prints no device path within
    // its start timeout, Path is empty and the expectation below fails without stopping the test.
    std::unique_ptr<SimulatedLogger> StartLogger(const QStringList& options) {
        auto logger = std::make_unique<SimulatedLogger>(QStringLiteral("kvr410"), options,
                                                        File(QStringLiteral("sim.log")));
        EXPECT_TRUE(logger->Path().startsWith(QLatin1String("/dev/"))) << "no device path";
        return logger;
    }

    // revode-cli COMMAND --logger kvr410 --ini INI, then the rest.
    CliRun Device(const QString& command, const QStringList& rest) {
        // Runs with environment_, so the CLI sees the temporary HOME.
        return RunCli(QStringList{command, QStringLiteral("--logger"), QStringLiteral("kvr410"),
                                  QStringLiteral("--ini"), Ini()} +
                          rest,
                      Output::Raw, environment_);
    }

    QJsonObject Info(const QString& path) {
        // Runs info without --ini or environment_. A non-zero status is reported, but the parsed
        // object is still returned, empty if the output is not JSON.
        const CliRun run = RunCli({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }

    static QStringList Lines(const QString& text) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A missing key gives 0.0, which fails the callers' range checks instead of throwing.
    static double DayCount(const QJsonObject& info, const char* key) {
        return info.value(QLatin1String(key))
            .toObject()
            .value(QStringLiteral("dayCount"))
            .toDouble();
    }

    QTemporaryDir dir_;
    QString home_;
    QProcessEnvironment environment_;
};

TEST_F(DeviceCommands, StatusPrintsTheMemoInTheSettingsLanguage) {
    // With language 0 the status lines come out in German. The command list checks the exact
    // sequence the simulator received.
    SetLanguage(0);
    const auto logger = StartLogger(
        {QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--last"), LastRecord});
    const CliRun run = Device(QStringLiteral("status"), {QStringLiteral("--port"), logger->Path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out), (QStringList{"KVR410 Datenlogger", "Version 62", "Datum 15.03.24",
                                           "Zeit 12:00:00", "Batterie normal",
                                           "Belegter Speicher 512", "Speicher insgesamt 65536"}));
    EXPECT_EQ(logger->Commands(),
              (QStringList{"E0", "P", "I", "G", "L", "K", "T", "P0", "P5", "P7", "C0", "C1"}));
}

// One logger read three times: into a new file, appended with deletion, and
// once more after the deletion, when the stream holds only its header.
TEST_F(DeviceCommands, ReadAppendDeleteAndReadTheEmptyLogger) {
    const auto logger = StartLogger(
        {QStringLiteral("--records"), QStringLiteral("200"), QStringLiteral("--last"), LastRecord});
    const QStringList port{QStringLiteral("--port"), logger->Path()};
    const QString out = File(QStringLiteral("out")); // ".zlv" is added
    CliRun run = Device(QStringLiteral("read"), port + QStringList{"-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("200\n"));
    QJsonObject info = Info(out + QStringLiteral(".zlv"));
    EXPECT_EQ(info.value(QStringLiteral("rowCount")).toInt(), 200);
    const double last = DayCount(info, "lastTime");
    const double first = DayCount(info, "firstTime");
    // A day count ending in .5 is noon.
    EXPECT_NEAR(last, 45366.5, 1e-6) << "2024-03-15 12:00";
    // 200 rows have 199 steps between them; multiplying the day-count difference by 1440 minutes a
    // day gives 1990 minutes.
    EXPECT_NEAR((last - first) * 1440.0, 199 * 10.0, 1e-3) << "every 10 minutes";
    EXPECT_FALSE(logger->Commands().contains(QStringLiteral("R0"))) << "no --delete";

    // The second read appends to the existing .zlv and deletes on the logger, so the file then
    // holds 200 + 200 = 400 rows.
    run = Device(QStringLiteral("read"),
                 port + QStringList{"-o", out + ".zlv", "--append", "--delete", "--offset", "1"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("200\n"));
    EXPECT_EQ(Info(out + QStringLiteral(".zlv")).value(QStringLiteral("rowCount")).toInt(), 400);
    const QStringList commands = logger->Commands();
    // Only the tail of the log is checked, because the log keeps every command since the simulator
    // started, including the first read.
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.mid(commands.size() - 2), (QStringList{"P", "R0"}))
        << "deleted in an operation of its own, after the file was saved";

    // After deletion the stream holds only its header. The CLI treats this as an error (status 1)
    // and writes no data file.
    run = Device(QStringLiteral("read"), port + QStringList{"-o", File(QStringLiteral("empty"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("held no readings"))) << run.out.toStdString();
    // The received bytes are still saved as a single KVR410-*.raw file in the user folder, and
    // stderr names it.
    const QStringList raw = QDir(UserFolder()).entryList({QStringLiteral("KVR410-*.raw")});
    ASSERT_EQ(raw.size(), 1) << "the bytes received are kept";
    EXPECT_TRUE(run.err.contains(raw.first())) << run.err.toStdString();
    EXPECT_EQ(Read(UserFolder() + QLatin1Char('/') + raw.first()),
              QByteArray("@12:00:00 15.03.24\r"));
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("empty.zlv"))));
}

// The set-up keeps what the options leave out (here the probe T2/F2 of
// configuration 31) and sends the given start and stop times.
TEST_F(DeviceCommands, SetupSendsThePagesSetupWithTheLoggersOwnSwitches) {
    const auto logger = StartLogger({QStringLiteral("--configuration"), QStringLiteral("31")});
    const CliRun run =
        Device(QStringLiteral("setup"),
               {"--port", logger->Path(), "--interval", "5m", "--t3t4", "off", "--start",
                "2024-04-01 08:00", "--stop", "2024-04-02 08:30", "--yes"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out).value(1), QStringLiteral("Version 62")) << "the new status follows";
    QStringList commands = logger->Commands();
    // The set-up is located by its first command, P7,28, and the commands after it are checked by
    // position. value() gives an empty string past the end, so a short log fails the checks
    // instead of crashing.
    const qsizetype setUp = commands.indexOf(QStringLiteral("P7,28"));
    ASSERT_GE(setUp, 0) << commands.join(' ').toStdString();
    commands = commands.mid(setUp);
    EXPECT_EQ(commands.value(1), QStringLiteral("P0,32"));
    // --interval 5m is sent as I05m.
    EXPECT_EQ(commands.value(2), QStringLiteral("I05m"));
    // K and T are checked only by their first letter.
    EXPECT_TRUE(commands.value(3).startsWith('K') && commands.value(4).startsWith('T'));
    // The five commands after K and T; the start and stop times appear as G and L in dd.mm.yy
    // form.
    EXPECT_EQ(commands.mid(5, 5),
              (QStringList{"J32,3", "G01.04.24 08:00:00", "L02.04.24 08:30:00", "R0", "E0"}));
}

TEST_F(DeviceCommands, MissingPortAndSilentLoggerFailWithThePagesLines) {
    const QString missing = QStringLiteral("/dev/revode-no-such-port");
    // A port that does not exist gives status 1 and two stdout lines, the second naming the
    // device.
    CliRun run = Device(QStringLiteral("status"), {QStringLiteral("--port"), missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out), (QStringList{"Serial port " + missing + " could not be opened!",
                                           "no such device: " + missing}));
    // A failed read must not create the output file.
    run = Device(QStringLiteral("read"), {"--port", missing, "-o", File(QStringLiteral("x"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("x.zlv"))));

    // --silent makes the simulator answer nothing, so the status read gives up with the lines
    // below.
    const auto logger = StartLogger({QStringLiteral("--silent")});
    run = Device(QStringLiteral("status"), {QStringLiteral("--port"), logger->Path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out),
              (QStringList{"Error while reading status information", "Logger not connected"}));
}

// Bad options end before any port is opened (none of these ports exists).
TEST_F(DeviceCommands, UsageErrors) {
    // Each case expects status 2 with its fragment in stderr; name serves only the failure
    // message.
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"SetupWithoutYesIsRefused",
         {"setup", "--logger", "kvr410", "--port", "/dev/null", "--interval", "10m"},
         "add --yes"},
        {"OtherFamiliesComeLater", {"status", "--logger", "p318"}, "is not supported yet"},
        {"UnknownFamily", {"status", "--logger", "nonesuch"}, "unknown logger family"},
        {"LoggerIsRequired", {"status"}, "--logger"},
        {"OffsetBeyondTheBlocks",
         {"read", "--logger", "kvr410", "-o", "x", "--offset", "4"},
         "--offset"},
        {"IntervalBeyondSixty",
         {"setup", "--logger", "kvr410", "--interval", "61m", "--yes"},
         "1 to 60"},
        {"StartAfterStop",
         {"setup", "--logger", "kvr410", "--interval", "1h", "--start", "2024-04-02 08:00",
          "--stop", "2024-04-01 08:00", "--yes"},
         "not be after"},
        {"StartWithoutStop",
         {"setup", "--logger", "kvr410", "--interval", "1h", "--start", "2024-04-02 08:00",
          "--yes"},
         "go together"},
        {"DecodeConfigurationOutOfRange",
         {"decode", "--logger", "kvr410", "s.raw", "-o", "x", "--date", "2024-03-15", "--config",
          "32", "--interval", "600"},
         "--config"},
    };
    for (const auto& c : cases) {
        // environment_ keeps these runs away from the real home folder as well.
        const CliRun run = RunCli(c.args, Output::Raw, environment_);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.name << ": " << run.err.toStdString();
    }
}

TEST_F(DeviceCommands, DecodeAHandWrittenStream) {
    // The records come first and the header line last. The last record takes the header's time and
    // each earlier one the interval (600 s) before it, hence the 10/1440 of a day in the expected
    // times.
    const QString stream = File(QStringLiteral("stream.raw"));
    // Configuration 23: T3 T4 T1 F1 state; the second record has an "x".
    Write(stream, ".+0215-0012+0234+0450+1.+0216x-0011+0235+0451+0@12:00:00 15.03.24\r");
    const QString out = File(QStringLiteral("decoded.zlv"));
    const QStringList facts{"--date", "2024-03-20", "--config", "23", "--interval", "600"};
    CliRun run = Device(QStringLiteral("decode"),
                        QStringList{stream, "-o", out, "--start-stop", "--offset", "1"} + facts);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
    run = RunCli({QStringLiteral("dump"), out});
    ASSERT_EQ(run.status, 0);
    const QStringList rows = Lines(run.out);
    // A header line plus one line per record.
    ASSERT_EQ(rows.size(), 3);
    // Channels 7.. (block 1): T1 F1 T3 T4 state at 7, 8, 9, 10, 11.
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("M7\tM8\tM9\tM10\tM11"))) << rows[0].toStdString();
    // Temperature fields carry tenths, so "+0215" becomes 21.5 and "-0012" becomes -1.2, while the
    // last field is the state, 1 or 0. The "x" in the second record does not stop that record from
    // being decoded.
    const struct {
        double time;
        std::vector<double> values;
    } expected[] = {{45366.5 - 10.0 / 1440, {23.4, 45.0, 21.5, -1.2, 1.0}},
                    {45366.5, {23.5, 45.1, 21.6, -1.1, 0.0}}};
    for (int row = 0; row < 2; ++row) {
        const QStringList cells = rows[row + 1].split(QLatin1Char('\t'));
        // Row, time and five values.
        ASSERT_EQ(cells.size(), 7) << rows[row + 1].toStdString();
        EXPECT_NEAR(cells[1].toDouble(), expected[row].time, 1e-6) << "on the header's date";
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(cells[i + 2].toDouble(), expected[row].values[i], 1e-9) << row << "," << i;
    }

    // Without --start-stop the header's time falls on the logger's date.
    run = Device(QStringLiteral("decode"), QStringList{stream, "-o", out} + facts);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // --date moves the same clock time to another day: 45371.5 − 45366.5 = 5 days later.
    EXPECT_NEAR(DayCount(Info(out), "lastTime"), 45371.5, 1e-6) << "2024-03-20 12:00";

    // One record and no header: decode fails with status 1.
    Write(stream, ".+0215-0012+0234+0450+1");
    run = Device(QStringLiteral("decode"), QStringList{stream, "-o", out} + facts);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no header"))) << run.err.toStdString();
}

// --pace sends at a tenth of the line's rate per second: a 500-byte stream
// at 4800 baud takes about a second, unpaced a few milliseconds.
TEST_F(DeviceCommands, PacedSimulatorSendsAtTheLinesByteRate) {
    // Configuration 20: 13 bytes a record, 19 bytes of header.
    const auto logger =
        StartLogger({QStringLiteral("--pace"), QStringLiteral("--configuration"),
                     QStringLiteral("20"), QStringLiteral("--records"), QStringLiteral("37")});
    // The test opens the pseudo-terminal itself, raw at 4800 baud, so only the simulator's pacing
    // sets the timing.
    const int fd = ::open(logger->Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios line{};
    ASSERT_EQ(tcgetattr(fd, &line), 0);
    cfmakeraw(&line);
    cfsetspeed(&line, B4800);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &line), 0);
    QElapsedTimer timer;
    timer.start();
    // Requests the recording: 37 records × 13 bytes + 19 header bytes = 500 bytes.
    ASSERT_EQ(::write(fd, "R\r", 2), 2);
    std::size_t got = 0;
    // poll waits at most 100 ms, so the 4-second limit is checked often even when nothing arrives.
    while (got < 500 && timer.elapsed() < 4000) {
        pollfd entry{fd, POLLIN, 0};
        char buffer[256];
        if (poll(&entry, 1, 100) > 0 && (entry.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            got += n > 0 ? std::size_t(n) : 0;
        }
    }
    const qint64 ms = timer.elapsed();
    ::close(fd);
    EXPECT_EQ(got, 500u);
    // About 1042 ms are expected; the bounds allow for scheduling delay.
    EXPECT_GE(ms, 900) << "500 bytes at 480 bytes per second";
    EXPECT_LE(ms, 2500);
}

} // namespace
