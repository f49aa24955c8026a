// The device commands for the KVR420, HGX57S and Duzaz loggers: one run per
// family against revode-sim on a real pseudo-terminal (in real time: a few
// seconds each), the decoding of hand-written KVR420 and HGX57S streams, and
// the options each family takes.
#include "SimRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using namespace clitest;

class FamilyCommands : public ::testing::Test {
protected:
    // The home and configuration folders point into the temporary folder, and an INI file is
    // written for every command to load with --ini.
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
    QString File(const QString& name) const { return dir_.filePath(name); }

    // The simulator must report a /dev/ path: the pseudo-terminal that the commands open with
    // --port.
    std::unique_ptr<SimulatedLogger> StartLogger(const QString& family,
                                                 const QStringList& options) {
        auto logger =
            std::make_unique<SimulatedLogger>(family, options, File(QStringLiteral("sim.log")));
        EXPECT_TRUE(logger->Path().startsWith(QLatin1String("/dev/"))) << "no device path";
        return logger;
    }

    // Raw output and the isolated environment, with the family and the INI file added before the
    // other arguments.
    CliRun Device(const QString& command, const QString& family, const QStringList& rest) {
        return RunCli(QStringList{command, QStringLiteral("--logger"), family,
                                  QStringLiteral("--ini"), Ini()} +
                          rest,
                      Output::Raw, environment_);
    }

    // Reads rowCount from revode-cli info's JSON; 0 if it is missing.
    int RowCount(const QString& path) {
        const CliRun run = RunCli({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object().value("rowCount").toInt();
    }

    static QStringList Lines(const QString& text) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

} // namespace

TEST_F(FamilyCommands, KVR420StatusAndReadOverAPseudoTerminal) {
    // 200 records, the last dated 2024-03-15 12:00:00, which the status must show in the form
    // 15.03.24 and 12:00:00.
    const auto logger = StartLogger(QStringLiteral("kvr420"),
                                    {"--records", "200", "--last", "2024-03-15 12:00:00"});
    const QStringList port{QStringLiteral("--port"), logger->Path()};
    CliRun run = Device(QStringLiteral("status"), QStringLiteral("kvr420"), port);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out).mid(0, 4),
              (QStringList{"KVR420 Datenlogger", "Version 30", "Date 15.03.24", "Time 12:00:00"}));
    const QString out = File(QStringLiteral("kvr420.zlv"));
    run = Device(QStringLiteral("read"), QStringLiteral("kvr420"),
                 port + QStringList{"-o", out, "--offset", "1"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("200\n"));
    EXPECT_EQ(RowCount(out), 200);
    // The log still holds the status run's commands, so only the last seven, those of the read,
    // are compared.
    const QStringList commands = logger->Commands();
    EXPECT_EQ(commands.mid(commands.size() - 7),
              (QStringList{"P", "I", "K", "P7", "P6,2", "R", "P6,0"}));
}

TEST_F(FamilyCommands, HGX57SSetupAndReadOverAPseudoTerminal) {
    const auto logger = StartLogger(QStringLiteral("hgx57s"), {"--records", "400"});
    const QStringList port{QStringLiteral("--port"), logger->Path()};
    const QString out = File(QStringLiteral("hgx57s.zlv"));
    // The read comes first, then the set-up, on the same simulator.
    CliRun run =
        Device(QStringLiteral("read"), QStringLiteral("hgx57s"), port + QStringList{"-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("400\n"));
    EXPECT_EQ(RowCount(out), 400);
    run = Device(QStringLiteral("setup"), QStringLiteral("hgx57s"),
                 port + QStringList{"--interval", "3s", "--yes"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList commands = logger->Commands();
    // The read's commands stay in the log, so the list is cut to start at the set-up's P7,8 and
    // the indexes below count from it.
    commands = commands.mid(commands.indexOf(QStringLiteral("P7,8")));
    ASSERT_GE(commands.size(), 6) << logger->Commands().join(' ').toStdString();
    // The interval 3s must go out as I03s, the command right after P7,8.
    EXPECT_EQ(commands.value(1), QStringLiteral("I03s"));
    EXPECT_EQ(commands.value(4), QStringLiteral("R0"));
    EXPECT_EQ(commands.value(5), QStringLiteral("E0")) << "the new status follows";
}

// The read-out's first acknowledgement is refused: the frame goes again, and
// every byte of the memory ends up in OUT as it came.
TEST_F(FamilyCommands, DuzazReadAndSetupOverAPseudoTerminal) {
    // 6000 bytes of memory, and the first acknowledgement refused.
    const auto logger = StartLogger(QStringLiteral("duzaz"), {"--bytes", "6000", "--refuse", "1"});
    const QStringList port{QStringLiteral("--port"), logger->Path()};
    const QString out = File(QStringLiteral("memory.raw"));
    CliRun run =
        Device(QStringLiteral("read"), QStringLiteral("duzaz"), port + QStringList{"-o", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The refusal makes the read-out take two tries before the byte count.
    EXPECT_EQ(run.out, QStringLiteral("Read-out: acknowledged (2 tries)\n6000\n"));
    const QByteArray memory = Read(out);
    ASSERT_EQ(memory.size(), 6000);
    // Byte i must equal i % 251. Byte 250 is 250, byte 251 wraps to 0, and byte 5999 is 5999 − 23
    // × 251 = 226.
    for (int i : {0, 250, 251, 5999})
        EXPECT_EQ(std::uint8_t(memory[i]), i % 251) << i;

    run = Device(QStringLiteral("setup"), QStringLiteral("duzaz"), port + QStringList{"--yes"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out),
              (QStringList{"Set-up: acknowledged (1 try)", "Confirmation: acknowledged (1 try)"}));
    const QStringList commands = logger->Commands();
    // Five lines: the first two are the same frame, sent again after the refusal, and the set-up
    // adds three, one of them a payload.
    ASSERT_EQ(commands.size(), 5) << commands.join('|').toStdString();
    EXPECT_EQ(commands[0], "07 00 F8 FF");
    EXPECT_EQ(commands[1], "07 00 F8 FF");
    EXPECT_EQ(commands[2], "03 00 FC FF");
    EXPECT_TRUE(commands[3].startsWith("payload ")) << commands[3].toStdString();
    EXPECT_EQ(commands[4], "05 00 FA FF");
}

TEST_F(FamilyCommands, DecodeKVR420AndHGX57SStreams) {
    const QString stream = File(QStringLiteral("stream.raw"));
    const QString out = File(QStringLiteral("decoded.zlv"));
    // Two blocks, each opened by '.' and holding five signed four-digit fields, then '@', a time
    // and CR.
    Write(stream, ".+0110+0120+0215+0450+0005.+0111+0121+0216+0451+0006@12:00:00\r");
    CliRun run = Device(QStringLiteral("decode"), QStringLiteral("kvr420"),
                        {stream, "-o", out, "--date", "2024-03-20", "--config", "27", "--interval",
                         "600", "--offset", "2"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
    run = RunCli({QStringLiteral("dump"), out});
    const QStringList rows = Lines(run.out);
    // A header line and two rows.
    ASSERT_EQ(rows.size(), 3);
    // Block 2: channels 10..14 hold T1 F1 and the three others.
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("M10\tM11\tM12\tM13\tM14")))
        << rows[0].toStdString();
    const QStringList cells = rows[2].split(QLatin1Char('\t'));
    // Seven cells: two before the five values.
    ASSERT_EQ(cells.size(), 7) << rows[2].toStdString();
    // The first four values are fields divided by ten, in the order third, fourth, first, second.
    // For example +0216 gives 21.6 and +0111 gives 11.1.
    const double expected[] = {21.6, 45.1, 11.1, 12.1, 0.6}; // the fifth as read
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(cells[i + 2].toDouble(), expected[i], 1e-9) << i;

    // An HGX57S stream with three fields in the first block and two in the second still gives two
    // rows.
    Write(stream, ".+0215+0450+0999.+0216+0451@12:00:00\r");
    run = Device(QStringLiteral("decode"), QStringLiteral("hgx57s"),
                 {stream, "-o", out, "--date", "2024-03-20", "--interval", "60"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
}

// Each family takes the options of its page's controls; the others end
// before any port is opened.
TEST_F(FamilyCommands, OptionsAFamilyDoesNotTake) {
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"setup", "--logger", "hgx57s", "--interval", "1m", "--display", "on", "--yes"},
         "takes no --display"},
        {{"setup", "--logger", "kvr420", "--interval", "1m", "--t3t4", "on", "--yes"},
         "takes no --t3t4"},
        {{"setup", "--logger", "duzaz", "--interval", "10m", "--yes"}, "takes no --interval"},
        {{"setup", "--logger", "kvr420", "--yes"}, "--interval"},
        {{"read", "--logger", "hgx57s", "-o", "x", "--offset", "1"}, "no channel offset"},
        {{"read", "--logger", "duzaz", "-o", "x.raw", "--delete"}, "does not apply"},
        {{"decode", "--logger", "duzaz", "s.raw", "-o", "x"}, "nothing to decode"},
        {{"decode", "--logger", "hgx57s", "s.raw", "-o", "x", "--date", "2024-03-15", "--config",
          "27", "--interval", "60"},
         "takes no --config"},
        {{"decode", "--logger", "kvr420", "s.raw", "-o", "x", "--date", "2024-03-15", "--interval",
          "60"},
         "--config"},
    };
    // Each combination must be a usage error, status 2, with its message. The duzaz set-up refuses
    // --interval while the kvr420 one requires it, and the kvr420 decode requires --config while
    // hgx57s refuses it.
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, Output::Raw, environment_);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
    }
}
