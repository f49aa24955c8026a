// revode-cli with the Thermo and WD families: one pseudo-terminal run per
// family against revode-sim in real time (460800 and 250000 baud through
// termios2), the decoding of saved streams, and usage errors that end
// before any port is opened.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

using namespace clitest;

// revode-sim FAMILY as a child process, ended with the test.
class Simulator {
public:
    // Starts the simulator with the given arguments and waits up to 5 s, in 100 ms polls, for its
    // first output line, which the tests use as the port path. If no line comes, Path() is empty
    // and the tests' /dev/ check fails.
    explicit Simulator(const QStringList& args) {
        process_.start(QStringLiteral(REVODE_SIM), args);
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 5000)
            process_.waitForReadyRead(100);
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // Asks the simulator to stop and kills it if it has not exited after 3 s, so no child outlives
    // the test or keeps the pseudo-terminal.
    ~Simulator() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    const QString& Path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

class ThermoWDCommands : public ::testing::Test {
protected:
    // The child processes get HOME and XDG_CONFIG_HOME inside the temporary directory instead of
    // the user's, and every Cli call passes the defaults.ini written here.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString home = dir_.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), home);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        Write(Ini(), "[App]\nLanguage=1\n[uThermoI]\nPostFIR=0\n");
    }
    QString Ini() const { return dir_.filePath(QStringLiteral("defaults.ini")); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    // Puts the command first, then the family and settings file, then the rest; Output::Raw and
    // environment_ go to RunCli with it.
    CliRun Cli(const QString& command, const QString& family, const QStringList& rest) {
        return RunCli(QStringList{command, QStringLiteral("--logger"), family,
                                  QStringLiteral("--ini"), Ini()} +
                          rest,
                      Output::Raw, environment_);
    }
    // Splits on \n and drops empty parts, so a trailing newline adds no line.
    static QStringList Lines(const QString& text) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

} // namespace

TEST_F(ThermoWDCommands, ThermoReadAndLiveOverAPseudoTerminal) {
    // Five channels: types K and J, one off, a ±500 mV input and the thermistor. The 300 stored
    // records start at the given time, and the live values are what the live command must report.
    Simulator logger({"thermo", "--types", "K,J,off,500mV,th", "--records", "300", "--start",
                      "2024-03-15 12:00:00", "--live", "100,200,0,0.25,21.5"});
    ASSERT_TRUE(logger.Path().startsWith(QLatin1String("/dev/")));
    const QString out = File(QStringLiteral("thermo.zlv"));
    CliRun run = Cli(QStringLiteral("read"), QStringLiteral("thermo"),
                     {QStringLiteral("--port"), logger.Path(), QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // read prints the number of records it stored.
    EXPECT_EQ(run.out, QStringLiteral("300\n"));
    run = RunCli({QStringLiteral("dump"), out});
    ASSERT_EQ(run.status, 0);
    const QStringList rows = Lines(run.out);
    // dump writes one header line plus one line per record, so 1 + 300.
    ASSERT_EQ(rows.size(), 301);
    // The first sample: type K at 25 °C against the thermistor, 1 s apart.
    const QStringList first = rows[1].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 6) << rows[1].toStdString(); // channel 3 is off
    // 45366.5 is 2024-03-15 12:00 as a day count: 45299 is 2024-01-08, 67 days later is March 15,
    // and the .5 is noon.
    EXPECT_NEAR(first[1].toDouble(), 45366.5, 1e-6);
    EXPECT_NEAR(first[2].toDouble(), 25.0, 0.15);
    // One second is 1/86400 of a day, about 1.16e-5, well above the 1e-6 tolerance.
    EXPECT_NEAR(rows[2].split(QLatin1Char('\t'))[1].toDouble(), 45366.5 + 1.0 / 86400, 1e-6);

    run = Cli(QStringLiteral("live"), QStringLiteral("thermo"),
              {QStringLiteral("--port"), logger.Path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    // Five channel lines, the off channel included, and a VRef line.
    ASSERT_EQ(lines.size(), 6);
    // Reads the number after the first ": " in line i.
    const auto value = [&lines](int i) {
        return lines[i].section(QStringLiteral(": "), 1).toDouble();
    };
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Channel 1 (Type K): ")))
        << lines[0].toStdString();
    EXPECT_NEAR(value(0), 100.0, 0.15);
    EXPECT_NEAR(value(1), 200.0, 0.15);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Channel 4 (V ± 500mV): ")))
        << lines[3].toStdString();
    EXPECT_NEAR(value(3), 0.25, 1e-4);
    // Exact text: the thermistor value is printed with six decimals.
    EXPECT_EQ(lines[4], "Channel 5 (Thermistor): 21.500000");
    EXPECT_EQ(lines[5], "VRef: 2500 mV");
}

TEST_F(ThermoWDCommands, WDLiveOverAPseudoTerminal) {
    Simulator logger({"wd", "--live", "100,200,300,-50,22"});
    ASSERT_TRUE(logger.Path().startsWith(QLatin1String("/dev/")));
    const CliRun run = Cli(QStringLiteral("live"), QStringLiteral("wd"),
                           {QStringLiteral("--port"), logger.Path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    // Four channel lines and one line for the fifth value.
    ASSERT_EQ(lines.size(), 5);
    const double expected[] = {100, 200, 300, -50};
    for (int c = 0; c < 4; ++c) {
        ASSERT_TRUE(lines[c].startsWith(QStringLiteral("Channel %1: ").arg(c + 1)));
        // section(' ', 2) keeps everything from the third space-separated field to the end, so the
        // rest of the line must parse as the channel's value.
        EXPECT_NEAR(lines[c].section(QLatin1Char(' '), 2).toDouble(), expected[c], 0.05)
            << lines[c].toStdString();
    }
    EXPECT_NEAR(lines[4].section(QLatin1Char(' '), 1).toDouble(), 22.0, 2.0); // whole ohms
}

TEST_F(ThermoWDCommands, DecodeSavedStreams) {
    // Thermo: a header (thermistor on channel 1, interval 1 s), two samples.
    const QString thermo = File(QStringLiteral("thermo.raw"));
    Write(thermo, "F0:FE07000000000000000000001000C409F1F401F1D100FF\r\nF0:X\r\n");
    const QString out = File(QStringLiteral("t.zlv"));
    // With smoothing off, the stored values are compared to 5.0 and 2.09 within 1e-9.
    CliRun run = Cli(
        QStringLiteral("decode"), QStringLiteral("thermo"),
        {thermo, QStringLiteral("-o"), out, QStringLiteral("--smoothing"), QStringLiteral("off")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // decode prints the number of samples written; the dump then has a header and two rows, and
    // cell 2 holds the first channel.
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
    run = RunCli({QStringLiteral("dump"), out});
    const QStringList rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NEAR(rows[1].split(QLatin1Char('\t'))[2].toDouble(), 5.0, 1e-9);
    EXPECT_NEAR(rows[2].split(QLatin1Char('\t'))[2].toDouble(), 2.09, 1e-9);

    // Same opening with the header line cut short and no F0:X line: decode fails with status 1,
    // and the message names F0:X.
    Write(thermo, "F0:FE07000000000000000000001000C409F1F401\r\n");
    run = Cli(QStringLiteral("decode"), QStringLiteral("thermo"),
              {thermo, QStringLiteral("-o"), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("F0:X"))) << run.err.toStdString();

    // WD: a time record and a data record at 100 °C against 0 °C.
    const QString wd = File(QStringLiteral("wd.raw"));
    // The printed count 1 checks that a single record comes out of these lines.
    Write(wd, "RWD4\nR8065F438400020\nR40F96B8D000000000000000000640000\nRXXXX\n");
    run = Cli(QStringLiteral("decode"), QStringLiteral("wd"),
              {wd, QStringLiteral("-o"), File(QStringLiteral("w.zlv"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1\n"));
    run = RunCli({QStringLiteral("dump"), File(QStringLiteral("w.zlv"))});
    // value(1) gives an empty string if dump printed no data row, so the size check fails instead
    // of an index going out of range.
    const QStringList cells = Lines(run.out).value(1).split(QLatin1Char('\t'));
    ASSERT_GE(cells.size(), 18);
    EXPECT_NEAR(cells[2].toDouble(), 100.0, 0.01);
    // Compared exactly, unlike cell 2, which allows 0.01.
    EXPECT_EQ(cells[16].toDouble(), 100.0); // the sensor's reading
}

TEST_F(ThermoWDCommands, UsageAndFileErrorsComeBeforeAnyPort) {
    // 872 bytes of 'x' make a file that exists but is not a calibration template, which gives
    // status 1 rather than a usage error.
    const QString notTemplate = File(QStringLiteral("bad.wdc"));
    Write(notTemplate, QByteArray(872, 'x'));
    const struct {
        const char* name;
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {"ThermoHours", {"setup", "--logger", "thermo", "--interval", "2h", "--yes"}, 2, "1h"},
        {"ThermoTypes",
         {"setup", "--logger", "thermo", "--interval", "1s", "--types", "K,K,K", "--yes"},
         2,
         "--types"},
        {"ThermoNoKVR410Switches",
         {"setup", "--logger", "thermo", "--interval", "1s", "--display", "on", "--yes"},
         2,
         "takes no --display"},
        {"WDInterval", {"setup", "--logger", "wd", "--interval", "45s", "--yes"}, 2, "10m"},
        {"WDMode",
         {"setup", "--logger", "wd", "--interval", "1s", "--mode", "x", "--yes"},
         2,
         "--mode"},
        {"DecodeNoKVR410Facts",
         {"decode", "--logger", "wd", "s.raw", "-o", "x", "--config", "20"},
         2,
         "--config does not apply to the wd"},
        {"CalibrationBothWays",
         {"calibration", "--logger", "wd", "--read", "a.wdc", "--write", "b.wdc"},
         2,
         "either"},
        {"CalibrationOnThermo",
         {"calibration", "--logger", "thermo", "--read", "a.wdc"},
         2,
         "no calibration area"},
        {"NotATemplate",
         {"calibration", "--logger", "wd", "--write", notTemplate, "--port", "/dev/null"},
         1,
         "no calibration template"},
        {"LiveOnKVR410",
         {"live", "--logger", "kvr410", "--port", "/dev/null"},
         2,
         "no live readings"},
    };
    // These runs go through RunCli directly, with the fixture's environment but no --ini. The
    // expected message must appear on standard error, and status 2 marks usage errors while 1
    // marks the rejected template file.
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, Output::Raw, environment_);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.name << ": " << run.err.toStdString();
    }
}
