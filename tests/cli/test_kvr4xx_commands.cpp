// The device commands of revode-cli for the KVR4XX USB loggers, run as
// processes against the simulated loggers of --simulate (a KVR470, a KVRPQB
// climate station and a KVR4XX, one per record layout): choosing a logger,
// status, read-out into a data file, set-up, and decoding a raw memory dump.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using namespace clitest;

// Fixture that gives each test its own temporary folder holding a home folder and a defaults.ini.
// HOME and XDG_CONFIG_HOME are pointed into that folder rather than at the user's own.
class KVR4xxCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later path is built from dir_, so a temporary folder that could not be made stops
        // the test here.
        ASSERT_TRUE(dir_.isValid());
        home_ = dir_.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home_));
        // Copies the whole environment and then overrides only HOME and XDG_CONFIG_HOME, so PATH
        // and the rest stay as they are in the test runner. Device and UsageErrors hand
        // environment_ to every run.
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), home_);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
        // Language=1 selects the English texts that the messages below are matched against; the
        // ports test shows Language=0 giving German headings.
        Write(Ini(), "[App]\nLanguage=1\n");
    }

    QString Ini() const { return dir_.filePath(QStringLiteral("defaults.ini")); }
    QString File(const QString& name) const { return dir_.filePath(name); }

    // revode-cli COMMAND --logger kvr4xx --ini INI, then the rest.
    CliRun Device(const QString& command, const QStringList& rest) {
        // Puts the command first and the logger options before the rest, so each caller lists only
        // its own options. Output::Raw and environment_ are passed here, while Rows uses RunCli's
        // defaults.
        return RunCli(QStringList{command, QStringLiteral("--logger"), QStringLiteral("kvr4xx"),
                                  QStringLiteral("--ini"), Ini()} +
                          rest,
                      Output::Raw, environment_);
    }
    // Counts rows by running info --json and reading rowCount. A failed run or unparsable output
    // yields 0 from toInt, and the EXPECT records the failure without stopping the test.
    int Rows(const QString& path) {
        const CliRun run = RunCli({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object().value("rowCount").toInt();
    }
    // SkipEmptyParts drops the empty piece after a trailing newline and any blank lines, so last()
    // is the last line of text printed.
    static QStringList Lines(const QString& text) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QString home_;
    QProcessEnvironment environment_;
};

// Layout C, byte by byte: two records of one measuring point, the end mark.
QByteArray ClimateMemory() {
    // The adjacent string literals form one hex string; the grouping is only for reading.
    const QByteArray first = QByteArray::fromHex("7700"
                                                 "2e0000c0"
                                                 "0001"
                                                 "41a00000"
                                                 "425e0000"
                                                 "40500000"
                                                 "447d5000"
                                                 "41700000"
                                                 "40200000");
    // The second record is a copy that differs only in byte 5, so the two decoded rows are
    // expected to share every value but the time.
    QByteArray second = first;
    second[5] = char(0xFC); // 60 seconds later
    // The two records are followed by the end mark and 24 zero bytes; decode is expected to report
    // 2 for this buffer, one per record.
    return first + second + QByteArray::fromHex("7700777777770000") + QByteArray(24, '\0');
}

} // namespace

// Each case picks a logger in a different way: no option gives the first attached logger (KVR470),
// --serial picks by type, and --device by position, here 3 for the KVR4XX.
TEST_F(KVR4xxCommands, StatusOfTheLoggerChosen) {
    const struct {
        QStringList choice;
        QStringList start;
        const char* last;
    } cases[] = {
        {{}, {"KVR470/Cellar north", "Version: 1.07"}, "Battery voltage: 4.02 V"},
        {{"--serial", "KVRPQB"},
         {"KVRPQB/Weather mast", "Version: 1.07"},
         "Battery voltage: 3.71 V"},
        {{"--device", "3"},
         {"KVR4XX/Lab bench", "Version: 1.07"},
         "Battery empty! Please recharge."},
    };
    for (const auto& c : cases) {
        const CliRun run = Device(QStringLiteral("status"), QStringList{"--simulate"} + c.choice);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QStringList lines = Lines(run.out);
        // At least three lines are needed so that mid(0, 2) and last() look at different lines.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.mid(0, 2), c.start);
        // The last line differs per logger; for the KVR4XX it is a warning instead of a voltage.
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.last));
    }
    // Device 4 is one past the three simulated loggers; the message lists what is attached,
    // starting with entry 1.
    const CliRun missing = Device(QStringLiteral("status"), {"--simulate", "--device", "4"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("there is no logger 4; attached: 1 KVR470/Cellar north"))
        << missing.err.toStdString();
    // A type with no simulated logger is a runtime error with status 1, unlike the usage errors
    // with status 2 in UsageErrors.
    const CliRun none = Device(QStringLiteral("status"), {"--simulate", "--serial", "KVR430"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("no logger of the type KVR430")) << none.err.toStdString();
}

// The second read appends to the same file, so the row count afterwards is the sum of both reads:
// 720 + 1980 = 2700.
TEST_F(KVR4xxCommands, ReadIntoADataFileAndAppend) {
    const QString out = File(QStringLiteral("read.zlv"));
    CliRun run = Device(QStringLiteral("read"), {"--simulate", "--serial", "KVRPQB", "-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // revode-cli prints the number of rows this read wrote, here 720 for the climate station.
    EXPECT_EQ(run.out, QStringLiteral("720\n"));
    // With --append the 720 rows already in the file are kept; the printed count covers only this
    // read.
    run = Device(QStringLiteral("read"), {"--simulate", "--device", "3", "-o", out, "--append"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // 2000 records minus the 20 that carry times leaves 1980 rows.
    EXPECT_EQ(run.out, QStringLiteral("1980\n")) << "2000 records, 20 of them times";
    EXPECT_EQ(Rows(out), 720 + 1980);
}

// All setup options are given in one call. stdout is expected to hold the new status, beginning
// with the same Version line as status, and stderr to hold the success message.
TEST_F(KVR4xxCommands, SetupWritesTheOptionsAndShowsTheNewStatus) {
    const CliRun run =
        Device(QStringLiteral("setup"),
               {"--simulate", "--serial", "KVR470", "--interval", "30s", "--name", "Shed",
                "--buoyancy", "off", "--display-language", "pl", "--start", "2030-01-01 08:00",
                "--stop", "2030-01-02 08:00", "--yes", "--verbose"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Version: 1.07\n")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("Data logger programmed!")) << run.err.toStdString();
}

// Decode works on a dump file, so no --simulate is passed; Device still adds --logger and --ini.
TEST_F(KVR4xxCommands, DecodeARawMemoryDump) {
    const QString raw = File(QStringLiteral("memory.raw"));
    Write(raw, ClimateMemory());
    const QString out = File(QStringLiteral("decoded.zlv"));
    CliRun run = Device(QStringLiteral("decode"), {raw, "-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The two records give 2 rows, and decoding the same dump again with --append brings the file
    // to 4.
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
    run = Device(QStringLiteral("decode"), {raw, "-o", out, "--append"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Rows(out), 4);
    run = RunCli({QStringLiteral("dump"), out});
    ASSERT_EQ(run.status, 0);
    // Takes the second printed line and splits it at tabs; at least 8 cells must be present before
    // cells 2 and 3 are read.
    const QStringList cells = Lines(run.out).at(1).split(QLatin1Char('\t'));
    ASSERT_GE(cells.size(), 8);
    EXPECT_NEAR(cells[2].toDouble(), 2.5, 1e-9) << "channel 0: the float at 28";
    EXPECT_NEAR(cells[3].toDouble(), 20.0, 1e-9) << "channel 1: the dry temperature";

    // 300 bytes of 0x01 match no record layout, so decode must fail with status 1.
    Write(raw, QByteArray(300, '\x01'));
    run = Device(QStringLiteral("decode"), {raw, "-o", File(QStringLiteral("none.zlv"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("no record layout")) << run.err.toStdString();
}

// Each case is a misuse that must end with status 2 and a message containing the given text. The
// limits checked are: --device below 1, an interval under 3 s or given in minutes, and a name of
// 32 characters against the limit of 27.
TEST_F(KVR4xxCommands, UsageErrors) {
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"DeviceForASerialFamily", {"status", "--logger", "kvr410", "--device", "1"}, "--port"},
        {"DeviceAndSerial",
         {"status", "--logger", "kvr4xx", "--device", "1", "--serial", "KVR470"},
         "give one"},
        {"DeviceZero", {"status", "--logger", "kvr4xx", "--device", "0"}, "1 to 64"},
        {"DeleteAfterReading", {"read", "--logger", "kvr4xx", "-o", "x", "--delete"}, "set up"},
        {"IntervalInMinutes",
         {"setup", "--logger", "kvr4xx", "--interval", "10m", "--yes"},
         "3s to 60s"},
        {"IntervalTooShort", {"setup", "--logger", "kvr4xx", "--interval", "2s", "--yes"}, "3s"},
        {"DisplaySwitch",
         {"setup", "--logger", "kvr4xx", "--interval", "10s", "--display", "on", "--yes"},
         "takes no --display"},
        {"NameForAKVR410",
         {"setup", "--logger", "kvr410", "--interval", "10m", "--name", "x", "--yes"},
         "--name does not apply to kvr410"},
        {"LongName",
         {"setup", "--logger", "kvr4xx", "--interval", "10s", "--name",
          "a name of more than twenty-seven", "--yes"},
         "27"},
        {"DisplayLanguage",
         {"setup", "--logger", "kvr4xx", "--interval", "10s", "--display-language", "fr", "--yes"},
         "de, en or pl"},
        {"DecodeWithLoggerFacts",
         {"decode", "--logger", "kvr4xx", "m.raw", "-o", "x", "--date", "2024-03-15"},
         "--date does not apply"},
    };
    // None of these cases passes --simulate.
    for (const auto& c : cases) {
        // RunCli is called directly because each case brings its own --logger, which Device would
        // add a second time.
        const CliRun run = RunCli(c.args, Output::Raw, environment_);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.name << ": " << run.err.toStdString();
    }
}
