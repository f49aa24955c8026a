// The KVR4XX page's operations against the simulated logger on the simulated
// USB bus and a virtual clock: the frames of each operation in order, what
// the memo and status bar show in the three languages, the rename through
// the EEPROM, the read-out with its raw files, and failures that add nothing.
#include "LoggerFixtures.h"
#include "common/DateTimeFormat.h"
#include "common/base/DayTime.h"
#include "loggers/kvr4xx/cKVR4xxDriver.h"
#include "sim/kvr4xx/cKVR4xxSimulator.h"
#include "transport/cKVR4xxUsb.h"
#include "transport/cSimulatedUsbBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>

namespace {

// The USB location where the simulated adapter is plugged and which the job addresses; the bus
// keeps lines, calls and EEPROM contents under it.
constexpr std::uint32_t Location = 0x02300000;
// The logger's clock at the start, in seconds. MemoryB's record times and the expected clock,
// start and stop after set-up all count from it.
constexpr std::uint32_t T0 = 771768000; // 2024-06-15 12:00:00

// Times from the driver are compared as daytime::Encode values.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// Each int is cut to one char, so byte values from 0x80 up, such as 0xFF, fit.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// A layout B memory: `records` records of twelve samples, then the end mark.
QByteArray MemoryB(int records) {
    // The loop runs records + 1 times, and the extra pass writes the end mark into the time field.
    // Each pass adds an 8-byte head and twelve 2-byte samples, 32 bytes in all, so MemoryB(1000)
    // is 1001 * 32 bytes.
    QByteArray memory;
    for (int k = 0; k <= records; ++k) {
        // Record k is timed 120 s * k after T0, and the time is written big-endian over four
        // bytes.
        const std::uint32_t time = k == records ? 0x77777777u : T0 + 120u * std::uint32_t(k);
        memory += Bytes({0x7F, 10, int(time >> 24), int(time >> 16 & 0xFF), int(time >> 8 & 0xFF),
                         int(time & 0xFF), 0, 0});
        for (int s = 0; s < 12; ++s)
            memory += Bytes({0xFF, 0x9C}); // -100: 1.00
    }
    return memory;
}

// Members are built in declaration order: ticks_ comes before bus_ and usb_, which share it, and
// usb_ and ui_ come before driver_. The constructor fills the simulated logger's state before
// plugging its adapter. It also resets the process-wide date conventions, so the memo's date texts
// do not depend on an earlier case.
class KVR4xxDriverTest : public ::testing::Test {
protected:
    KVR4xxDriverTest() {
        logger_.Logger().type = QStringLiteral("KVR470");
        logger_.Logger().name = QStringLiteral("Cellar");
        logger_.Logger().clock = T0;
        logger_.Logger().version = "2.14";
        EXPECT_TRUE(bus_.Plug(logger_.Adapter(Location)));
        job_.locationId = Location;
        job_.serialNumber = QStringLiteral("KVR470");
        job_.baud = 250000;
        job_.language = 1;
        // The raw file names and the clock written by set-up are taken from this moment, 1800 s
        // after T0.
        job_.now = Day(2024, 6, 15, 12, 30);
        job_.rawFolder = folder_.path();
        ProcessDateConventions() = DateConventions{};
    }

    // The first four bytes of each frame the simulator received, which is enough to tell the
    // operations apart.
    QList<QByteArray> Headers() const {
        QList<QByteArray> headers;
        for (const QByteArray& frame : logger_.Frames())
            headers << frame.left(4);
        return headers;
    }
    QStringList RawFiles() const {
        return QDir(folder_.path()).entryList({QStringLiteral("*.raw")}, QDir::Files);
    }

    QTemporaryDir folder_;
    cVirtualTicks ticks_;
    cSimulatedUsbBus bus_{ticks_};
    cKVR4xxSimulator logger_;
    cKVR4xxUsb usb_{bus_, ticks_};
    cRecordingUi ui_;
    kvr4xx::cKVR4xxDriver driver_{usb_, ui_};
    kvr4xx::Job job_;
};

// The frame head that asks for the settings; each status read sends it.
const QByteArray ReadSettings = Bytes({0xAA, 0x10, 0, 0x55});

} // namespace

// Memory 80 shows as 8.0 MiBytes and 309 as 3.09 V, so each language ends with its battery
// warning.
TEST_F(KVR4xxDriverTest, StatusShowsItsLinesInEachLanguage) {
    logger_.Logger().memoryTenthsMiB = 80;
    logger_.Logger().memoryFreePercent = 64;
    logger_.Logger().batteryCentivolts = 309;
    const struct {
        int language;
        QStringList memo;
    } cases[] = {
        {1,
         {"Version: 2.14", "Time: 2024-06-15 12:00:00", "Memory: 8.0 MiBytes",
          "Memory free: 64.0 %", "Battery voltage: 3.09 V", "Battery empty! Please recharge."}},
        {0,
         {"Version: 2.14", "Zeit: 2024-06-15 12:00:00", "Speicher: 8.0 MiBytes",
          "Speicher frei: 64.0 %", "Batteriespannung: 3.09 V", "Batterie leer! Bitte laden."}},
        {2,
         {"Wersja: 2.14", "Czas: 2024-06-15 12:00:00", "Modul pamieci: 8.0 MiBytes",
          "Pamieci do wykorzystania: 64.0 %", "Napiecie akumulatora: 3.09 V",
          "Akumulator rozladowany! Prosze naladowac"}},
    };
    for (const auto& c : cases) {
        job_.language = c.language;
        const kvr4xx::StatusResult status = driver_.ReadStatus(job_);
        EXPECT_TRUE(status.settingsRead);
        EXPECT_EQ(status.eepromName, QStringLiteral("Cellar"));
        // The memo equals the six lines after each call, so no line from the previous language
        // remains.
        EXPECT_EQ(ui_.memo, c.memo) << c.language;
    }
    // Three calls send exactly three settings requests, and the line ends closed.
    EXPECT_EQ(Headers(), QList<QByteArray>(3, ReadSettings));
    EXPECT_FALSE(bus_.Line(Location).open);
}

// 310 shows 3.10 V with no warning line after it.
TEST_F(KVR4xxDriverTest, ExactlyThreePointOneVoltsIsNoWarning) {
    logger_.Logger().batteryCentivolts = 310;
    driver_.ReadStatus(job_);
    EXPECT_EQ(ui_.memo.last(), "Battery voltage: 3.10 V");
}

// The start T0 + 600 reads as 12:10 and the stop T0 + 7200 as 14:00 of the same day. The interval,
// flag and language come through unchanged.
TEST_F(KVR4xxDriverTest, StatusDecodesTheSettingsForThePage) {
    cKVR4xxSimulator::State& state = logger_.Logger();
    state.interval = 75;
    state.start = T0 + 600;
    state.stop = T0 + 7200;
    state.showBuoyancy = false;
    state.language = 2;
    const kvr4xx::StatusResult status = driver_.ReadStatus(job_);
    ASSERT_TRUE(status.settingsRead);
    EXPECT_EQ(status.settings.Interval, 75);
    EXPECT_TRUE(status.settings.Timed);
    EXPECT_NEAR(status.settings.Start, Day(2024, 6, 15, 12, 10), 1e-9);
    EXPECT_NEAR(status.settings.Stop, Day(2024, 6, 15, 14), 1e-9);
    EXPECT_FALSE(status.settings.ShowBuoyancy);
    EXPECT_EQ(status.settings.Language, 2);
}

// A silent logger is asked for its settings twice. The virtual time adds up as 750 ms to open,
// 1050 ms per read, 350 ms between the reads and 110 ms to close, 3310 ms in all.
TEST_F(KVR4xxDriverTest, ASilentLoggerIsAskedTwiceThenPossiblyNotConnected) {
    logger_.Misbehave().silent = true;
    const std::uint64_t start = ticks_.NowMs();
    const kvr4xx::StatusResult status = driver_.ReadStatus(job_);
    EXPECT_FALSE(status.settingsRead);
    EXPECT_EQ(Headers(), (QList<QByteArray>{ReadSettings, ReadSettings}));
    EXPECT_EQ(ui_.status.last(), "Data logger possibly not connected.");
    EXPECT_EQ(ticks_.NowMs() - start,
              750u + (50 + 1000) + 350 + (50 + 1000) + 110u) // open, two reads, close
        << "each read waits out its time-out";
    EXPECT_FALSE(bus_.Line(Location).open);
}

// Without the adapter no EEPROM name is read. The status line is in German for language 0, while
// the single memo line names the missing FTDI adapter.
TEST_F(KVR4xxDriverTest, AnUnpluggedLoggerSaysWhyAndShowsNothingElse) {
    ASSERT_TRUE(bus_.Unplug(Location));
    job_.language = 0;
    const kvr4xx::StatusResult status = driver_.ReadStatus(job_);
    EXPECT_FALSE(status.eepromName);
    EXPECT_FALSE(status.settingsRead);
    EXPECT_EQ(ui_.status.last(), "Datenlogger möglicherweise nicht angeschlossen");
    ASSERT_EQ(ui_.memo.size(), 1);
    EXPECT_TRUE(ui_.memo[0].contains("no FTDI adapter")) << ui_.memo[0].toStdString();
}

// One question, defaulting to yes, comes before set-up. The settings frame, three command frames
// and a settings read then follow in that order. The clock bytes at 22 to 27 come from job_.now,
// so the logger clock becomes T0 + 1800. The start lies 18 h after T0, and the stop (5 * 24 + 6) h
// and 30 min after it. The whole run takes at least 2500 ms plus 200 ms per command.
TEST_F(KVR4xxDriverTest, SetUpWritesTheSettingsThenTheThreeCommandsThenReadsTheStatus) {
    ui_.answers = {true};
    kvr4xx::SetupRequest request;
    request.interval = 30;
    request.name = QStringLiteral("Greenhouse");
    request.timed = true;
    request.start = Day(2024, 6, 16, 6);
    request.stop = Day(2024, 6, 20, 18, 30);
    request.showBuoyancy = false;
    request.language = 2;
    const std::uint64_t start = ticks_.NowMs();
    const auto status = driver_.SetUp(job_, request);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->settingsRead);
    EXPECT_EQ(ui_.questions, QStringList{"Data logger settings"});
    EXPECT_TRUE(ui_.defaults.at(0)) << "Yes is the default";
    EXPECT_EQ(Headers(),
              (QList<QByteArray>{Bytes({0xFE, 0x10, 0, 0xEF}), Bytes({0xAA, 0x13, 0, 0x55}),
                                 Bytes({0xAA, 0x14, 0x77, 0x55}), Bytes({0xAA, 0x12, 0, 0x55}),
                                 ReadSettings}));
    const QByteArray sent = logger_.WrittenSettings();
    EXPECT_EQ(sent.mid(18, 2), Bytes({0x01, 0x2C})) << "300";
    EXPECT_EQ(sent.mid(22, 6), Bytes({24, 6, 15, 12, 30, 0}));
    EXPECT_EQ(sent.mid(28, 2), Bytes({0, 30}));
    EXPECT_EQ(logger_.Logger().clock, T0 + 1800);
    EXPECT_EQ(logger_.Logger().start, T0 + 18 * 3600u);
    EXPECT_EQ(logger_.Logger().stop, T0 + (5 * 24 + 6) * 3600u + 1800u);
    EXPECT_EQ(logger_.Logger().loggerName, "Greenhouse");
    EXPECT_EQ(sent.at(122), 2);
    EXPECT_EQ(sent.at(123), 0);
    EXPECT_EQ(bus_.Eeprom(Location).description, QStringLiteral("Greenhouse"));
    EXPECT_EQ(status->eepromName, QStringLiteral("Greenhouse"));
    EXPECT_EQ(ui_.status.last(), "Data logger programmed!");
    EXPECT_GE(ticks_.NowMs() - start, 2500u + 3 * 200u);
}

// The fixture's name is Cellar, so asking for Cellar programs nothing. An empty name is programmed
// and stored as one blank, and Loft is programmed. ClearCalls gives each round an empty call list.
TEST_F(KVR4xxDriverTest, TheEepromIsWrittenOnlyForANewName) {
    const struct {
        const char* name;
        const char* description;
        bool programmed;
    } cases[] = {{"Cellar", "Cellar", false}, {"", " ", true}, {"Loft", "Loft", true}};
    for (const auto& c : cases) {
        bus_.ClearCalls(Location);
        ui_.answers = {true};
        kvr4xx::SetupRequest request;
        request.name = QString::fromLatin1(c.name);
        ASSERT_TRUE(driver_.SetUp(job_, request));
        EXPECT_EQ(bus_.Calls(Location).contains("ProgramEeprom"), c.programmed) << c.name;
        EXPECT_EQ(bus_.Eeprom(Location).description, QString::fromLatin1(c.description));
    }
}

// A declined question ends set-up before any frame is sent or the EEPROM is read. When the EEPROM
// write fails and the logger stays silent, SetUp still returns a status, with settingsRead false.
// It reports the name failure in the memo and never says the logger was programmed.
TEST_F(KVR4xxDriverTest, NoAnswerNothingSentAndNoSuccessWithoutALogger) {
    ui_.answers = {false};
    EXPECT_FALSE(driver_.SetUp(job_, {}));
    EXPECT_TRUE(logger_.Frames().empty());
    EXPECT_FALSE(bus_.Calls(Location).contains("ReadEeprom"));

    bus_.FailCall(QStringLiteral("ProgramEeprom"));
    logger_.Misbehave().silent = true;
    ui_.answers = {true};
    kvr4xx::SetupRequest request;
    request.name = QStringLiteral("Renamed");
    const auto status = driver_.SetUp(job_, request);
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->settingsRead);
    EXPECT_EQ(ui_.status.last(), "Data logger possibly not connected.");
    EXPECT_FALSE(ui_.status.contains("Data logger programmed!"));
    EXPECT_EQ(ui_.memo.last(), "The name could not be written to the logger's USB chip.");
}

// 1000 records of twelve samples give 12000 rows, the last holding the 1.00 the samples encode.
// Without dumpRaw no file is written. The progress bar moves at most 503 times, and the line ends
// closed with a latency of 16 ms.
TEST_F(KVR4xxDriverTest, ReadOutDecodesTheMemoryWithProgress) {
    logger_.Logger().memory = MemoryB(1000);
    const kvr4xx::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_EQ(result.bytesReceived, 1001u * 32u);
    EXPECT_EQ(result.layout, kvr4xx::Layout::B);
    ASSERT_EQ(result.rows.Rows(), 12000u);
    EXPECT_DOUBLE_EQ(result.rows.Value(0, 11999), 1.0);
    EXPECT_EQ(ui_.status, (QStringList{"Readout started. Please wait!", "Data received!"}));
    EXPECT_TRUE(result.rawFile.isEmpty());
    EXPECT_TRUE(RawFiles().isEmpty());
    EXPECT_LE(ui_.progressSteps, 503) << "the bar moves in steps, not at every block";
    EXPECT_FALSE(bus_.Line(Location).open);
    EXPECT_EQ(bus_.Line(Location).latencyMs, 16);
}

// The raw file is named from job_.now and holds the bytes exactly as received. The German status
// joins the message and the path without a blank. Three records give 36 rows.
TEST_F(KVR4xxDriverTest, DumpRawWritesTheBytesAsReceived) {
    logger_.Logger().memory = MemoryB(3);
    job_.dumpRaw = true;
    job_.language = 0;
    const kvr4xx::ReadOutResult result = driver_.ReadData(job_);
    const QString path = QDir(folder_.path()).filePath("20240615_123000.raw");
    EXPECT_EQ(result.rawFile, path);
    EXPECT_EQ(ui_.status.last(), "Rohdaten gespeichert!" + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), logger_.Logger().memory);
    EXPECT_EQ(result.rows.Rows(), 36u);

    // A second read-out with the same job_.now adds the suffix -2 instead of replacing the first
    // file.
    driver_.ReadData(job_);
    EXPECT_EQ(RawFiles(), (QStringList{"20240615_123000-2.raw", "20240615_123000.raw"}));

    // The folder lies below a regular file named "file", so it cannot be made. The rows still
    // come, and only a status line reports the failure.
    job_.rawFolder = QDir(folder_.path()).filePath("file/under/a/file");
    QFile blocker(QDir(folder_.path()).filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    job_.language = 1;
    EXPECT_EQ(driver_.ReadData(job_).rows.Rows(), 36u) << "the rows come all the same";
    EXPECT_TRUE(ui_.status.contains("Raw data could not be saved!"));
}

// 31 bytes are one short of a 32-byte record, so nothing is decoded and no raw file is written,
// even with dumpRaw set.
TEST_F(KVR4xxDriverTest, FewBytesOrNoLayoutAddNoRows) {
    logger_.Logger().memory = QByteArray(31, 0x7F);
    job_.dumpRaw = true;
    kvr4xx::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_EQ(result.bytesReceived, 31u);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_EQ(ui_.status.last(), "No data received!");
    EXPECT_TRUE(RawFiles().isEmpty()) << "31 bytes are no memory and no raw file";

    job_.dumpRaw = false;
    // 4096 zero bytes match no layout, so no rows come. A file under the KVR4XX name is saved
    // anyway although dumpRaw is off, and the memo names it.
    logger_.Logger().memory = QByteArray(4096, 0x00);
    result = driver_.ReadData(job_);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_EQ(RawFiles(), QStringList{"KVR4XX-20240615-123000.raw"});
    EXPECT_EQ(ui_.memo.last(), "Received data saved in " + result.rawFile);
}

// The UI cancels after three progress steps. Nothing is kept and no raw file is written, and the
// line ends closed with a latency of 16 ms, as after a full read-out.
TEST_F(KVR4xxDriverTest, ACancelledReadOutTakesNothingAndClosesTheChannel) {
    logger_.Logger().memory = MemoryB(2000);
    ui_.cancelAfterSteps = 3;
    const kvr4xx::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_TRUE(RawFiles().isEmpty());
    EXPECT_EQ(ui_.memo.last(), "Read-out cancelled; nothing was taken.");
    EXPECT_FALSE(bus_.Line(Location).open);
    EXPECT_EQ(bus_.Line(Location).latencyMs, 16);
}

// Calibration entries come in pairs, the offset at 2 * pair and the slope at 2 * pair + 1, so
// entries 4 and 5 read back as pair 2's offset and slope.
TEST_F(KVR4xxDriverTest, CalibrationReadClearAndServiceBlock) {
    logger_.Logger().calibration[4] = 0.75f;
    logger_.Logger().calibration[5] = 1.125f;
    kvr4xx::Block block{};
    driver_.ReadCalibration(job_, block);
    EXPECT_EQ(kvr4xx::CalibrationOffset(block, 2), 0.75f);
    EXPECT_EQ(kvr4xx::CalibrationSlope(block, 2), 1.125f);

    driver_.ClearCalibration(job_, block);
    // Clearing sets all eight pairs to offset 0 and slope 1.
    for (int pair = 0; pair < 8; ++pair) {
        EXPECT_EQ(logger_.Logger().calibration[std::size_t(2 * pair)], 0.0f);
        EXPECT_EQ(logger_.Logger().calibration[std::size_t(2 * pair + 1)], 1.0f);
    }
    // The serial text, reference voltage and contrast set in the block reach the simulator through
    // WriteServiceBlock.
    kvr4xx::SetServiceFields(block, QStringLiteral("TX"), 2.2f, 38);
    driver_.WriteServiceBlock(job_, block);
    EXPECT_EQ(logger_.Logger().serviceSerial, "TX");
    EXPECT_EQ(logger_.Logger().referenceVoltage, 2.2f);
    EXPECT_EQ(logger_.Logger().contrast, 38);
    // After the first frame, the next two heads are expected in the order shown.
    EXPECT_EQ(Headers().mid(1),
              (QList<QByteArray>{Bytes({0xFE, 0x16, 0, 0xEF}), Bytes({0xAA, 0x17, 0, 0x55})}));
}
