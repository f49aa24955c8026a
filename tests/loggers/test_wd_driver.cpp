// The WD driver against the simulated logger on a virtual clock: the exact
// commands of each operation, what the page is shown, the calibration area
// in 8-byte pieces, and read-outs that fail or give no rows adding nothing.
#include "LoggerFixtures.h"
#include "WDFixtures.h"
#include "common/base/DayTime.h"
#include "loggers/wd/WDProtocol.h"
#include "loggers/wd/cWDDriver.h"
#include "sim/wd/cWDSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using wd::Job;
using wd::LoggerSetup;

// Calendar time as the value daytime::Encode gives, the form in which the driver's times and the
// row times are compared.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

std::vector<QByteArray> Bytes(std::initializer_list<const char*> texts) {
    std::vector<QByteArray> bytes;
    for (const char* text : texts)
        bytes.emplace_back(text);
    return bytes;
}

// The five commands ReadStatus sends, in this order. The set-up test expects them again after its
// own commands.
const std::vector<QByteArray> StatusCommands = Bytes({"M\n", "I\n", "S\n", "L\n", "T\n"});

// One "Z" read per 8 bytes from 0x2400 up to 0x2768, with the address as eight upper-case hex
// digits: 0x368 = 872 bytes gives 109 reads.
std::vector<QByteArray> AreaReads() {
    std::vector<QByteArray> reads;
    for (unsigned address = 0x2400; address < 0x2768; address += 8)
        reads.push_back(QByteArray("Z") +
                        QByteArray::number(address, 16).toUpper().rightJustified(8, '0') + "\n");
    return reads;
}

// Members are built in declaration order. The serial port wraps the simulated logger, and the
// driver takes the port and the recording UI, so this order must stay.
class WDDriverTest : public ::testing::Test {
protected:
    WDDriverTest() {
        job_.port = QStringLiteral("COM12");
        job_.language = 1;
        job_.now = Day(2024, 3, 20, 9, 30, 15);
        job_.rawFolder = folder_.path();
        // One recorded block at 2024-03-15 12:00 with interval code 32 (one second). It holds two
        // readings of 4.096 mV on the first channel and a sensor reading of 100, which the
        // read-out test expects as 100 °C one second apart.
        cWDSimulator::Block block;
        block.time = wdtest::Seconds(19797, 12);
        block.intervalCode = 32;
        block.readings = {{wdtest::RawOfVoltage(0.004096), wdtest::RawOfVoltage(0), 0, 0, 100},
                          {wdtest::RawOfVoltage(0.004096), wdtest::RawOfVoltage(0), 0, 0, 100}};
        logger_.Logger().blocks = {block};
    }

    // Every line the simulator has received so far, in order, including those from earlier calls
    // in the same test.
    std::vector<QByteArray> Written() const { return logger_.Writes(); }

    cWDSimulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    wd::cWDDriver driver_{port_.serial, ui_};
    Job job_;
    QTemporaryDir folder_;
};

} // namespace

TEST_F(WDDriverTest, StatusReadsModeIntervalTimesAndTheStatusLine) {
    // Without blocks, the status line shows the simulator's own memory and battery figures, which
    // are checked word for word in the memo.
    logger_.Logger().blocks.clear();
    LoggerSetup setup;
    setup.useStartEnd = true;
    ASSERT_TRUE(driver_.ReadStatus(job_, setup));
    EXPECT_EQ(Written(), StatusCommands);
    EXPECT_EQ(setup.modeItem, 0);
    EXPECT_EQ(setup.intervalItem, 4);
    EXPECT_FALSE(setup.useStartEnd); // start 0 and end 0x7FFFFFFF
    EXPECT_EQ(ui_.memo,
              QStringList({"L0000000000FFF00000FFEFF500000E10", "Time: 2024-03-15 11:00:00",
                           "Mem: 16773120 Bytes", "Free: 16773109 Bytes", "Batt: 3.600 Volt"}));

    cWDSimulator::State& s = logger_.Logger();
    s.mode = 3;            // bit 0: continuous
    s.intervalCode = 1440; // 45 s: no item
    s.start = wdtest::Seconds(19797, 8);
    ASSERT_TRUE(driver_.ReadStatus(job_, setup));
    EXPECT_EQ(setup.modeItem, 1);
    // Code 1440 is the table's 45 s, which has no list item, so the driver falls back to the
    // default item.
    EXPECT_EQ(setup.intervalItem, wd::DefaultIntervalItem);
    EXPECT_TRUE(setup.useStartEnd);
    EXPECT_NEAR(setup.start, Day(2024, 3, 15, 8), 1e-9);
    // The end stays 0x7FFFFFFF seconds after 1970, which is 2038-01-19 03:14:07.
    EXPECT_NEAR(setup.end, Day(2038, 1, 19, 3, 14, 7), 1e-9);
}

// Each list item sends the interval its text names: the table's 45 s code
// has no item, so the items from "60 sec" on skip it.
TEST_F(WDDriverTest, IntervalItemsSendTheIntervalTheyName) {
    // Item 17 is 60 s, and the set-up test sends it as code 1920 (I0780), so one code step is 60 /
    // 1920 = 1/32 s.
    const QStringList items = wd::IntervalItems();
    ASSERT_EQ(items.size(), 23);
    const double seconds[] = {0.0625, 0.125, 0.25, 0.5, 1,  2,  3,   4,   5,   6,   7,  8,
                              9,      10,    15,   20,  30, 60, 120, 180, 240, 300, 600};
    for (int item = 0; item < 23; ++item) {
        EXPECT_EQ(wd::IntervalCodeOfItem(item) * wd::IntervalCodeSeconds, seconds[item])
            << items[item].toStdString();
        EXPECT_EQ(wd::IntervalItemOfCode(wd::IntervalCodeOfItem(item)), item);
    }
    // Codes without an item, the table's 45 s as well as a code not in the table, both give item
    // 4, one second.
    EXPECT_EQ(wd::IntervalItemOfCode(1440), 4);
    EXPECT_EQ(wd::IntervalItemOfCode(7), 4);
}

// The logger is held with H1. Time, mode, interval, start and end, erase and start are then sent
// before H0 releases it and the status is read again. The queued true answers the one question
// asked.
TEST_F(WDDriverTest, SetUpHoldsSetsErasesStartsAndRereads) {
    ui_.answers = {true};
    LoggerSetup setup;
    setup.intervalItem = 17; // 60 s
    setup.modeItem = 1;
    setup.useStartEnd = true;
    setup.start = Day(2024, 3, 21, 8);
    setup.end = Day(2024, 3, 22, 17, 30);
    ASSERT_TRUE(driver_.SetupAndStart(job_, setup));
    std::vector<QByteArray> expected = Bytes({"H1\n", "T65FAACA7\n", "M0101010101\n", "I0780\n",
                                              "S65FBE90065FDC018\n", "E2E\n", "N\n", "H0\n"});
    expected.insert(expected.end(), StatusCommands.begin(), StatusCommands.end());
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(ui_.questions, QStringList({"Data logger settings"}));
    EXPECT_EQ(logger_.Logger().intervalCode, 1920);
    EXPECT_EQ(logger_.Logger().start, 0x65FBE900u);
    // Erasing removed the fixture's block.
    EXPECT_TRUE(logger_.Logger().blocks.empty());

    cWDSimulator quiet;
    SimulatedSerial port(quiet);
    cRecordingUi ui;
    LoggerSetup none;
    // An empty answer list declines the question, so the driver returns false before writing
    // anything to the logger.
    EXPECT_FALSE(wd::cWDDriver(port.serial, ui).SetupAndStart(job_, none)); // No
    EXPECT_TRUE(quiet.Writes().empty());
    ui.answers = {true};
    ASSERT_TRUE(wd::cWDDriver(port.serial, ui).SetupAndStart(job_, none));
    // Without start and end, the fifth command sends start 0 and end 0x7FFFFFFF, the values the
    // status test reads as no start and end.
    EXPECT_EQ(quiet.Writes().at(4), "S000000007FFFFFFF\n");
}

TEST_F(WDDriverTest, EraseWithoutReplyEndsAfter22Seconds) {
    logger_.Misbehave().eraseSilent = true;
    ui_.answers = {true};
    // The port's virtual clock measures the wait, so the 22 s pass without real time.
    const std::uint64_t start = port_.ticks.NowMs();
    ASSERT_TRUE(driver_.ClearMemory(job_));
    const std::uint64_t waited = port_.ticks.NowMs() - start;
    EXPECT_GE(waited, 22000u);
    EXPECT_LT(waited, 26000u);
    // Even without a reply to E2E, the driver releases the logger with H0 and reports success.
    EXPECT_EQ(Written(), Bytes({"H1\n", "E2E\n", "H0\n"}));
    EXPECT_EQ(ui_.memo, QStringList({"Erasing datas", "Erase finised"}));
    EXPECT_EQ(ui_.questions, QStringList({"Data logger clear memory"}));
}

TEST_F(WDDriverTest, StopHoldsTheLogger) {
    // Language 0 gives the German memo. Stopping sends only H1 and leaves the logger held.
    job_.language = 0;
    ASSERT_TRUE(driver_.Stop(job_));
    EXPECT_EQ(Written(), Bytes({"H1\n"}));
    EXPECT_TRUE(logger_.Logger().held);
    EXPECT_EQ(ui_.memo, QStringList({"Logger wurde angehalten"}));
}

TEST_F(WDDriverTest, CalibrationAreaIsReadAndWrittenInPieces) {
    // Bytes 0 to 6 keep the simulator's own content, and the calibration is expected to read as
    // valid.
    for (std::size_t i = 7; i < 872; ++i)
        logger_.Logger().area[i] = std::uint8_t(i * 13);
    wd::cWDCalibration calibration;
    ASSERT_TRUE(driver_.ReadCalibration(job_, calibration));
    EXPECT_EQ(Written(), AreaReads());
    EXPECT_EQ(calibration.Bytes(),
              QByteArray(reinterpret_cast<const char*>(logger_.Logger().area.data()), 872));
    EXPECT_TRUE(calibration.Valid());

    // Written back with one changed byte: "X", then 109 pieces at the same
    // addresses, the template header first.
    calibration.Data()[500] = 0x5A;
    const std::size_t before = Written().size();
    ASSERT_TRUE(driver_.WriteCalibration(job_, calibration));
    const std::vector<QByteArray> all = Written();
    const std::vector<QByteArray> writes(all.begin() + std::ptrdiff_t(before), all.end());
    // One X and 109 Y writes. Piece 62 covers bytes 496 to 503 at address 0x2400 + 62·8 = 0x25F0
    // and holds the changed byte 500.
    ASSERT_EQ(writes.size(), 110u);
    EXPECT_EQ(writes[0], "X\n");
    EXPECT_EQ(writes[1], "Y00002400564F52455634005B\n"); // "VOREV4", 0, byte 7
    EXPECT_EQ(writes[63], "Y000025F0" + calibration.Bytes().mid(496, 8).toHex().toUpper() + "\n");
    EXPECT_EQ(logger_.Logger().area[500], 0x5A);
    EXPECT_EQ(logger_.Logger().area[0], 'H'); // the logger marks its area valid
    // After writing, the calibration passed in carries the template header that was sent in the
    // first piece.
    EXPECT_TRUE(calibration.HasTemplateHeader());
}

TEST_F(WDDriverTest, ACalibrationReadThatStopsEarlyKeepsTheOneShown) {
    // The 51st command is the one that fails: 51 commands are written, and the calibration passed
    // in is left as it was.
    logger_.Misbehave().calibrationFailsAt = 50;
    wd::cWDCalibration calibration;
    calibration.Data()[3] = 77;
    EXPECT_FALSE(driver_.ReadCalibration(job_, calibration));
    EXPECT_EQ(Written().size(), 51u);
    EXPECT_EQ(calibration.Data()[3], 77);
    EXPECT_EQ(ui_.memo,
              QStringList({"The calibration could not be read completely; the one shown stays."}));
}

TEST_F(WDDriverTest, ReadOutReadsStatusCalibrationAndRecording) {
    wd::cWDCalibration copy;
    // A read-out sends L, reads the whole calibration area into the copy, then sends R for the
    // recording, without asking any question.
    const wd::ReadOutResult result = driver_.ReadData(job_, copy);
    std::vector<QByteArray> expected = Bytes({"L\n"});
    const std::vector<QByteArray> reads = AreaReads();
    expected.insert(expected.end(), reads.begin(), reads.end());
    expected.emplace_back("R\n");
    EXPECT_EQ(Written(), expected);
    ASSERT_EQ(result.rows.Rows(), 2u);
    EXPECT_NEAR(result.rows.Value(0, 0), 100.0, 0.01);
    EXPECT_NEAR(result.rows.Time(1), Day(2024, 3, 15, 12, 0, 1), 1e-9);
    EXPECT_TRUE(copy.Valid());
    EXPECT_TRUE(ui_.questions.isEmpty());
    EXPECT_EQ(ui_.memo, QStringList({"Data readout started"}));
    // The status line gives the size of the recording text in bytes.
    EXPECT_TRUE(ui_.status.contains(QString::number(logger_.RecordingText().size()) + " Bytes"));
}

TEST_F(WDDriverTest, ReadOutsThatGiveNoRows) {
    struct Case {
        const char* name;
        std::function<void(cWDSimulator&)> fault;
        QString memo;
        bool raw;
    };
    // The first two cases and the silent logger fail before the recording is asked for. The other
    // three fail while decoding it, and the recording received is still saved as a raw file.
    const Case cases[] = {
        {"an area without its valid mark", [](cWDSimulator& l) { l.Logger().area[0] = 'V'; },
         "Missing/Wrong calibration settings!", false},
        {"an area read that stops early",
         [](cWDSimulator& l) { l.Misbehave().calibrationFailsAt = 3; },
         "Missing/Wrong calibration settings!", false},
        {"a cut recording", [](cWDSimulator& l) { l.Misbehave().cutStreamAfter = 40; },
         "The recording is incomplete (no line \"RXXXX\").", true},
        {"no end line", [](cWDSimulator& l) { l.Misbehave().noEndLine = true; },
         "The recording is incomplete (no line \"RXXXX\").", true},
        {"a record with a bad digit", [](cWDSimulator& l) { l.Misbehave().badDigitInRecord = 1; },
         "The recording is damaged: line 4 is no record.", true},
        {"a silent logger", [](cWDSimulator& l) { l.Misbehave().silent = true; },
         "Error while reading status information\r\nLogger not connected", false},
    };
    for (const Case& c : cases) {
        cWDSimulator logger;
        // Each case gets a fresh simulator with the fixture's block, so no fault carries into the
        // next case.
        logger.Logger().blocks = logger_.Logger().blocks;
        c.fault(logger);
        SimulatedSerial port(logger);
        cRecordingUi ui;
        wd::cWDCalibration copy;
        // 'Q' in byte 0 is a sentinel: cases that fail before the recording must leave the copy as
        // it was.
        copy.Data()[0] = 'Q';
        const wd::ReadOutResult result = wd::cWDDriver(port.serial, ui).ReadData(job_, copy);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_TRUE(ui.memo.contains(c.memo)) << c.name << ": " << ui.memo.join('|').toStdString();
        EXPECT_EQ(!result.rawFile.isEmpty(), c.raw) << c.name;
        if (c.raw) {
            QFile raw(result.rawFile);
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            EXPECT_EQ(raw.readAll(), logger.RecordingText()) << c.name;
        } else {
            EXPECT_NE(logger.Writes().back(), "R\n") << c.name;
            EXPECT_EQ(copy.Data()[0], 'Q') << c.name; // the read-out copy stays
        }
    }
}

TEST_F(WDDriverTest, ActualValuesAreConverted) {
    // Live values of 4.096, 12.209, 0 and −3.554 mV with a sensor reading of 100 give, under the
    // default conversion, 100, 300, 0 and −100 °C and a cold junction of 0.
    logger_.Logger().live = {wdtest::RawOfVoltage(0.004096), wdtest::RawOfVoltage(0.012209),
                             wdtest::RawOfVoltage(0), wdtest::RawOfVoltage(-0.003554), 100};
    wd::ActualValues values;
    ASSERT_TRUE(driver_.ReadActual(job_, wd::cWDConversion(), values));
    EXPECT_EQ(Written(), Bytes({"C\n"}));
    const double expected[] = {100, 300, 0, -100};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(values.channels[std::size_t(c)], expected[c], 0.02) << c;
    EXPECT_EQ(values.coldJunction, 0.0);

    // A silent logger makes ReadActual fail.
    logger_.Misbehave().silent = true;
    EXPECT_FALSE(driver_.ReadActual(job_, wd::cWDConversion(), values));
}

TEST_F(WDDriverTest, ARateThePortRefusesIsAFailureWithItsReason) {
    // Ports limited to 115200 baud refuse the 250000 the driver asks for. The failure is reported
    // with the refused settings in the error colour, and nothing is written.
    cVirtualTicks ticks;
    cRateLimitedPorts ports(logger_, ticks, 115200);
    cEmptyUsb usb;
    cSerial serial(ticks, ports, usb);
    LoggerSetup setup;
    EXPECT_FALSE(wd::cWDDriver(serial, ui_).ReadStatus(job_, setup));
    EXPECT_EQ(ui_.memo, QStringList({"Serial port COM12 could not be opened!",
                                     "the port refused the line settings \"baud=250000 parity=N "
                                     "data=8 stop=1\""}));
    EXPECT_EQ(ui_.memoColour, LoggerUi::MemoColour::Error);
    EXPECT_TRUE(Written().empty());
}
