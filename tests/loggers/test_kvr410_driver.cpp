// The KVR410 driver against the simulated logger on a virtual clock: the
// exact command bytes of each operation, what the page is shown, and that a
// failure leaves no rows.
#include "LoggerFixtures.h"
#include "common/base/DayTime.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/KVR410Stream.h"
#include "loggers/kvr410/cKVR410Driver.h"
#include "sim/kvr410/cKVR410Simulator.h"
#include "transport/cSimulatedUsbBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kvr410::Job;
using kvr410::LoggerSetup;

// Encodes a date and time as the program's day number, with milliseconds 0.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// The job names COM3, asks for English texts with language 1 and fixes now at 2024-03-20 09:30:15;
// the simulator holds two records of five values under configuration 28.
class KVR410DriverTest : public ::testing::Test {
protected:
    KVR410DriverTest() {
        job_.port = QStringLiteral("COM3");
        job_.language = 1;
        job_.now = Day(2024, 3, 20, 9, 30, 15);
        job_.rawFolder = folder_.path();
        // The decoded values are the record values divided by ten, so 111 becomes T2 11.1 and 511
        // becomes F2 51.1, while each record's third value lands in State as it is.
        logger_.Logger().records = {{100, 500, 0, 110, 510}, {101, 501, 1, 111, 511}};
        logger_.Logger().configuration = 28;
    }

    std::vector<QByteArray> Written() const { return logger_.Writes(); }

    // Built in declaration order: port_ on logger_, driver_ on port_.serial and ui_.
    cKVR410Simulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    kvr410::cKVR410Driver driver_{port_.serial, ui_};
    Job job_;
    LoggerSetup setup_;
    QTemporaryDir folder_;
};

// Builds a list of expected commands from C strings; a command containing zero bytes needs its own
// length, as VersionRequest has.
std::vector<QByteArray> Bytes(std::initializer_list<const char*> texts) {
    std::vector<QByteArray> bytes;
    for (const char* text : texts)
        bytes.emplace_back(text);
    return bytes;
}

// The two leading zero bytes would end a plain C string, so the length 4 is given to keep the
// whole request.
const QByteArray VersionRequest("\0\0P\r", 4);

} // namespace

// The status read opens with E0 and the version request before its queries; the interval of 5
// hours comes back as list item 4 with unit Hours, and start and stop come back to the minute.
TEST_F(KVR410DriverTest, StatusSendsItsRequestsInOrderAndFillsTheControls) {
    logger_.Logger().intervalValue = 5;
    logger_.Logger().intervalUnit = 'h';
    logger_.Logger().displayWord = 36;
    logger_.Logger().batteryWord = 128;
    logger_.Logger().configuration = 23;
    logger_.Logger().start = Day(2024, 4, 1, 8, 15);
    logger_.Logger().stop = Day(2024, 4, 2, 18, 45);
    ASSERT_TRUE(driver_.ReadStatus(job_, setup_));

    std::vector<QByteArray> expected = Bytes({"E0\r"});
    expected.push_back(VersionRequest);
    for (const char* command :
         {"I\r", "G\r", "L\r", "K\r", "T\r", "P0\r", "P5\r", "P7\r", "C0\r", "C1\r"})
        expected.emplace_back(command);
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(ui_.memo,
              QStringList({"KVR410 Datenlogger", "Version 62", "Date 15.03.24", "Time 12:00:00",
                           "Battery empty", "Used memory 512", "Total memory 65536"}));
    EXPECT_TRUE(setup_.startStopVisible);
    EXPECT_EQ(setup_.intervalItem, 4);
    EXPECT_EQ(setup_.unitItem, kvr410::Hours);
    EXPECT_NEAR(setup_.start, Day(2024, 4, 1, 8, 15), 1e-9);
    EXPECT_NEAR(setup_.stop, Day(2024, 4, 2, 18, 45), 1e-9);
    EXPECT_FALSE(setup_.displayValues);
    EXPECT_TRUE(setup_.ntcActive);
    EXPECT_FALSE(setup_.probeActive);
    // When the read ends, the status bar is left holding a single space.
    EXPECT_EQ(ui_.status.last(), " ");
    EXPECT_FALSE(port_.serial.IsOpen());
}

// Version 61 hides start and stop, so G and L are never sent, and language 0 turns the texts
// German.
TEST_F(KVR410DriverTest, OlderFirmwareHasNoStartStopAndGermanTexts) {
    logger_.Logger().version = 61;
    job_.language = 0;
    ASSERT_TRUE(driver_.ReadStatus(job_, setup_));
    EXPECT_FALSE(setup_.startStopVisible);
    for (const QByteArray& write : Written())
        EXPECT_FALSE(write == "G\r" || write == "L\r");
    EXPECT_TRUE(ui_.memo.contains("Datum 15.03.24"));
    EXPECT_TRUE(ui_.memo.contains("Batterie normal"));
    EXPECT_EQ(ui_.status.first(), "Loggerstatus wird eingelesen");
}

TEST_F(KVR410DriverTest, SetUpAsksFirstThenWritesEverySettingInOrder) {
    // The fields in order: interval item 4, unit Seconds, four switches, start and stop; item 4 in
    // seconds goes out as I10s.
    setup_ = {4,
              kvr410::Seconds,
              true,
              true,
              true,
              true,
              Day(2024, 3, 21, 6, 5),
              Day(2024, 3, 28, 18, 0)};
    // One queued yes answers the settings question, whose default is yes; the driver then writes
    // each setting, deletes the memory with R0 and ends with E0.
    ui_.answers = {true};
    ASSERT_TRUE(driver_.SetLogger(job_, setup_));
    std::vector<QByteArray> writes = Written();
    std::vector<QByteArray> expected{VersionRequest};
    // Dates go out as dd.MM.yy and times as hh:mm:ss, so now gives K20.03.24 and T09:30:15; the
    // simulator ends at configuration 31, as P7,31 asked.
    for (const char* command :
         {"P7,31\r", "P0,32\r", "I10s\r", "K20.03.24\r", "T09:30:15\r", "J32,3\r",
          "G21.03.24 06:05:00\r", "L28.03.24 18:00:00\r", "R0\r", "E0\r"})
        expected.emplace_back(command);
    ASSERT_GE(writes.size(), expected.size());
    writes.resize(expected.size()); // the status read follows
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(ui_.questions, QStringList({"Data logger settings"}));
    EXPECT_EQ(ui_.defaults, QList<bool>({true}));
    EXPECT_TRUE(logger_.MemoryDeleted());
    EXPECT_EQ(logger_.Logger().configuration, 31);
}

// With the start-stop box hidden, the set-up presets start to now cut to the minute, 09:30, and
// stop 14 days later on 2024-04-03, and marks the box visible in setup_.
TEST_F(KVR410DriverTest, SetUpPresetsStartAndStopWhenTheBoxAppears) {
    setup_.startStopVisible = false;
    setup_.unitItem = kvr410::Minutes;
    ui_.answers = {true};
    ASSERT_TRUE(driver_.SetLogger(job_, setup_));
    EXPECT_NEAR(logger_.Logger().start, Day(2024, 3, 20, 9, 30), 1e-9);
    EXPECT_NEAR(logger_.Logger().stop, Day(2024, 4, 3, 9, 30), 1e-9);
    EXPECT_TRUE(setup_.startStopVisible);
}

// With no answer queued the settings question is declined, so only the version request, sent
// before the question, goes out.
TEST_F(KVR410DriverTest, SetUpDeclinedSendsNothingButTheVersionRequest) {
    ASSERT_FALSE(driver_.SetLogger(job_, setup_));
    EXPECT_EQ(Written(), std::vector<QByteArray>{VersionRequest});
    EXPECT_FALSE(logger_.MemoryDeleted());
}

TEST_F(KVR410DriverTest, ReadOutDecodesFirstThenOffersToDelete) {
    // Times count back from the last record: two rows ending at 12:00 start at 11:50, ten minutes
    // apart.
    logger_.Logger().lastRecord = Day(2024, 3, 15, 12, 0);
    ui_.answers = {false};
    const kvr410::ReadOutResult result = driver_.ReadData(job_, setup_);
    ASSERT_EQ(result.rows.Rows(), 2u);
    EXPECT_NEAR(result.rows.Time(0), Day(2024, 3, 15, 11, 50), 1e-9);
    EXPECT_NEAR(result.rows.Value(kvr410::T2, 1), 11.1, 1e-9);
    EXPECT_NEAR(result.rows.Value(kvr410::F2, 1), 51.1, 1e-9);
    EXPECT_NEAR(result.rows.Value(kvr410::State, 1), 1.0, 1e-12);
    EXPECT_EQ(ui_.questions, QStringList({"Data logger delete"}));
    EXPECT_EQ(ui_.defaults, QList<bool>({false}));
    EXPECT_FALSE(logger_.MemoryDeleted());

    // The fast read-out puts R between P6,2 and P6,0 and leaves the logger at 4800 baud; declining
    // the delete question sends no R0.
    std::vector<QByteArray> expected{VersionRequest};
    for (const char* command : {"I\r", "K\r", "P7\r", "P6,2\r", "R\r", "P6,0\r"})
        expected.emplace_back(command);
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(logger_.Baud(), 4800);
    EXPECT_FALSE(port_.serial.IsOpen());
    EXPECT_TRUE(ui_.status.contains(QString::number(logger_.Stream().size()) + " Bytes read"));
}

TEST_F(KVR410DriverTest, ReadOutDeletesOnYesAndRunsSlowWithoutHighDataRate) {
    // Without the high data rate no P6 commands go out; offsetIndex 2 moves the five channels to
    // 14, 15, 18, 19 and 20, and a yes deletes the memory with R0 after R.
    job_.highDataRate = false;
    job_.offsetIndex = 2;
    ui_.answers = {true};
    const kvr410::ReadOutResult result = driver_.ReadData(job_, setup_);
    EXPECT_EQ(result.rows.Channels(), (std::vector<int>{14, 15, 18, 19, 20}));
    EXPECT_TRUE(result.deleteConfirmed);
    EXPECT_TRUE(logger_.MemoryDeleted());
    std::vector<QByteArray> expected{VersionRequest};
    for (const char* command : {"I\r", "K\r", "P7\r", "R\r", "R0\r"})
        expected.emplace_back(command);
    EXPECT_EQ(Written(), expected);
}

// Each fault makes the logger count as not answering: no rows, no delete question, the same memo
// and status texts, the port closed and nothing deleted.
TEST_F(KVR410DriverTest, ReadOutFailuresAddNothing) {
    struct Case {
        const char* name;
        void (*misbehave)(cKVR410Simulator&);
    } const cases[] = {
        {"silent logger", [](cKVR410Simulator& l) { l.Misbehave().silent = true; }},
        {"short replies", [](cKVR410Simulator& l) { l.Misbehave().shortReplies = true; }},
        {"garbage", [](cKVR410Simulator& l) { l.Misbehave().garbage = true; }},
        {"interval 0", [](cKVR410Simulator& l) { l.Logger().intervalValue = 0; }},
        {"date in 1951", [](cKVR410Simulator& l) { l.Logger().clock = Day(1951, 1, 1, 12); }},
    };
    // A fresh simulator per case, keeping its defaults apart from the one fault.
    for (const Case& c : cases) {
        cKVR410Simulator logger;
        c.misbehave(logger);
        SimulatedSerial port(logger);
        cRecordingUi ui;
        kvr410::cKVR410Driver driver(port.serial, ui);
        const kvr410::ReadOutResult result = driver.ReadData(job_, setup_);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_FALSE(result.loggerAnswered) << c.name;
        EXPECT_TRUE(ui.questions.isEmpty()) << c.name;
        EXPECT_EQ(ui.memo, QStringList({"Error while reading status information\r\nLogger not "
                                        "connected"}))
            << c.name;
        EXPECT_EQ(ui.status.last(), "Error reading datas from device") << c.name;
        EXPECT_FALSE(port.serial.IsOpen()) << c.name;
        EXPECT_FALSE(logger.MemoryDeleted()) << c.name;
    }
}

// The last day of 2049 still counts as an answer, while 1951 above is refused.
TEST_F(KVR410DriverTest, LoggerDatesUpTo2049AreAccepted) {
    logger_.Logger().clock = Day(2049, 12, 31, 12);
    EXPECT_TRUE(driver_.ReadData(job_, setup_).loggerAnswered);
}

// A stream cut after 9 bytes, or one without its closing header, yields no rows; what arrived is
// still kept in a .raw file named in the memo, and the delete question never comes although two
// yes answers are queued.
TEST_F(KVR410DriverTest, AStreamWithoutRowsIsKeptAndTheLoggerIsNotErased) {
    struct Case {
        const char* name;
        void (*misbehave)(cKVR410Simulator&);
    } const cases[] = {
        {"stream cut in the middle", [](cKVR410Simulator& l) { l.Misbehave().cutStreamAfter = 9; }},
        {"no closing header", [](cKVR410Simulator& l) { l.Misbehave().noHeader = true; }},
    };
    for (const Case& c : cases) {
        cKVR410Simulator logger;
        logger.Logger().records = {{100, 500, 0}, {101, 501, 1}, {102, 502, 0}};
        logger.Logger().configuration = 20;
        c.misbehave(logger);
        SimulatedSerial port(logger);
        cRecordingUi ui;
        ui.answers = {true, true};
        kvr410::cKVR410Driver driver(port.serial, ui);
        const kvr410::ReadOutResult result = driver.ReadData(job_, setup_);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_TRUE(ui.questions.isEmpty()) << c.name; // never offered to erase
        EXPECT_FALSE(logger.MemoryDeleted()) << c.name;
        ASSERT_FALSE(result.rawFile.isEmpty()) << c.name;
        QFile raw(result.rawFile);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(raw.readAll(), logger.Stream()) << c.name;
        EXPECT_TRUE(ui.memo.contains("Received data saved in " + result.rawFile)) << c.name;
        EXPECT_EQ(logger.Baud(), 4800) << c.name;
    }
}

TEST_F(KVR410DriverTest, ACancelledReadOutLeavesTheLoggerSlowAndAddsNothing) {
    // 3000 records make the read-out long enough for a cancel after two steps to stop it midway;
    // P6,0 is still the last write, so the logger is left at 4800 baud with nothing deleted.
    std::vector<cKVR410Simulator::Record> many(3000, {100, 500, 0, 110, 510});
    logger_.Logger().records = many;
    ui_.cancelAfterSteps = 2;
    ui_.answers = {true};
    const kvr410::ReadOutResult result = driver_.ReadData(job_, setup_);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_TRUE(ui_.questions.isEmpty());
    EXPECT_EQ(Written().back(), "P6,0\r");
    EXPECT_EQ(logger_.Baud(), 4800);
    EXPECT_FALSE(port_.serial.IsOpen());
    EXPECT_FALSE(logger_.MemoryDeleted());
}

TEST_F(KVR410DriverTest, AStreamLongerThanTheBufferIsCutThere) {
    // A stream of dots 5000 bytes longer than RawBufferSize: reception stops at the buffer size,
    // and since no header lies inside it no rows come out, though the .raw file is still written.
    logger_.SetStream(QByteArray(qsizetype(kvr410::RawBufferSize + 5000), '.'));
    const std::uint64_t before = port_.ticks.NowMs();
    const kvr410::ReadOutResult result = driver_.ReadData(job_, setup_);
    EXPECT_EQ(result.bytesReceived, kvr410::RawBufferSize);
    EXPECT_TRUE(ui_.memo.contains("The data stream is longer than 1 MiB and was cut there."));
    EXPECT_TRUE(result.rows.Empty()); // no header within the buffer
    EXPECT_FALSE(result.rawFile.isEmpty());
    // The virtual clock ran only through the exchanges' waits.
    EXPECT_LT(port_.ticks.NowMs() - before, 10000u);
}

// The English message comes with the port's reason; after the switch to language 0 the German one
// leads, and nothing is ever written.
TEST_F(KVR410DriverTest, APortThatCannotBeOpenedSaysWhy) {
    job_.port = QStringLiteral("missing");
    EXPECT_FALSE(driver_.ReadStatus(job_, setup_));
    EXPECT_EQ(ui_.memo,
              QStringList({"Serial port missing could not be opened!", "no such device"}));
    job_.language = 0;
    EXPECT_TRUE(driver_.ReadData(job_, setup_).rows.Empty());
    EXPECT_EQ(ui_.memo.first(), "Schnittstelle missing konnte nicht geöffnet werden!");
    EXPECT_TRUE(Written().empty());
}

// Each service command is seven bytes including its carriage return, and neither leaves anything
// pending in the simulator.
TEST_F(KVR410DriverTest, ServiceCommandsWriteSevenBytesAndReadNothing) {
    EXPECT_TRUE(driver_.ResetLogger(job_));
    EXPECT_TRUE(driver_.TestDisplay(job_));
    EXPECT_EQ(Written(), Bytes({"P130,0\r", "P130,5\r"}));
    EXPECT_EQ(logger_.Pending(), 0u);
}

// The same simulator sits behind a simulated USB adapter carrying the logger adapter id, and the
// port name USB reaches it through the bus.
TEST_F(KVR410DriverTest, ReadOutThroughTheUsbAdapter) {
    cVirtualTicks ticks;
    cSimulatedUsbBus bus(ticks);
    cSimulatedUsbBus::Adapter adapter;
    adapter.info.id = cSerial::LoggerAdapterId;
    adapter.info.locationId = 0x01100000;
    adapter.info.serialNumber = QStringLiteral("KV123456");
    adapter.endpoint = &logger_;
    ASSERT_TRUE(bus.Plug(adapter));
    cSimulatedPorts ports(logger_, ticks);
    cSerial serial(ticks, ports, bus);
    kvr410::cKVR410Driver driver(serial, ui_);
    job_.port = QStringLiteral("USB");
    ui_.answers = {false};
    const kvr410::ReadOutResult result = driver.ReadData(job_, setup_);
    EXPECT_EQ(result.rows.Rows(), 2u);
    // The adapter's baud calls start and end at 4800 with 19200 in between, and its line is closed
    // afterwards.
    const QStringList rates = bus.Calls(adapter.info.locationId).filter("SetBaudRate");
    EXPECT_EQ(rates.first(), "SetBaudRate 4800");
    EXPECT_TRUE(rates.contains("SetBaudRate 19200"));
    EXPECT_EQ(rates.last(), "SetBaudRate 4800");
    EXPECT_FALSE(bus.Line(adapter.info.locationId).open);
}
