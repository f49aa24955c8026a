// The Thermo driver against the simulated logger on a virtual clock: the
// exact command bytes of each operation, what the page is shown, live
// readings and calibration, and read-outs that fail or give no rows adding
// nothing.
#include "LoggerFixtures.h"
#include "common/base/DayTime.h"
#include "loggers/thermo/ThermoConversion.h"
#include "loggers/thermo/ThermoProtocol.h"
#include "loggers/thermo/ThermoRecording.h"
#include "loggers/thermo/cThermoDriver.h"
#include "sim/thermo/cThermoSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using thermo::Job;
using thermo::LiveState;
using thermo::LoggerSetup;
using thermo::LoggerStatus;

// Builds the daytime value the driver's results use from a calendar date and time, with
// milliseconds always 0, so that expectations compare as doubles within a tolerance.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// Builds the expected list of writes, one entry per command and in order. The texts are copied
// without their terminators, so every entry must spell out its own "\r\n".
std::vector<QByteArray> Bytes(std::initializer_list<const char*> texts) {
    std::vector<QByteArray> bytes;
    for (const char* text : texts)
        bytes.emplace_back(text);
    return bytes;
}

// Each test gets a fresh simulator, a serial wired to it, a recording UI and a driver on that
// serial. Members initialise in declaration order, so logger_ exists before port_ and port_ before
// driver_, which both hold references to what comes before them.
class ThermoDriverTest : public ::testing::Test {
protected:
    ThermoDriverTest() {
        job_.port = QStringLiteral("COM3");
        job_.language = 1;
        // The clock that a set-up writes to the logger;
        // SetUpAsksThenWritesClockTimesTypesAndErases expects it in its first command.
        job_.now = Day(2024, 3, 20, 9, 30, 15);
        // Raw recordings land in the temporary folder, which is removed together with the fixture.
        job_.rawFolder = folder_.path();
        // With smoothing off, read-out values equal the plain conversion of the sample numbers.
        job_.smooth = false;
        cThermoSimulator::State& s = logger_.Logger();
        // Types {7, 7, 0, 0, 7} leave channels 3 and 4 off, so read-outs of these two samples give
        // the channels 0, 1 and 4, as ReadOutDecodesThenOffersToErase expects.
        s.recordingTypes = {7, 7, 0, 0, 7};
        s.recordingClock = 0;
        s.samples = {{100, 200, 0, 0, 300}, {101, 201, 0, 0, 301}};
    }

    // Every write the simulator has received since the fixture was built, in order and one entry
    // per command, so later checks see earlier commands as well.
    std::vector<QByteArray> Written() const { return logger_.Writes(); }

    cThermoSimulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    thermo::cThermoDriver driver_{port_.serial, ui_};
    Job job_;
    QTemporaryDir folder_;
};

} // namespace

TEST_F(ThermoDriverTest, StatusReadsIntervalTimesAndMemory) {
    cThermoSimulator::State& s = logger_.Logger();
    // Codes count sixteenths of a second: 1920 / 16 = 120 s.
    s.intervalCode = 1920; // 2 minutes
    // Clock counts are 0.1 ms, so a day is 86400 × 10000 = 864000000 counts. Three days after
    // 2006-01-01 is 2006-01-04, and 36000000 counts add 1 hour to the end.
    s.start = 864000000ULL * 3;
    s.end = 864000000ULL * 4 + 36000000; // + 1 hour
    LoggerStatus status;
    ASSERT_TRUE(driver_.ReadStatus(job_, status));
    // A status read is three commands, in the order B, C, A.
    EXPECT_EQ(Written(), Bytes({"B\r\n", "C\r\n", "A\r\n"}));
    EXPECT_EQ(status.interval.item, QStringLiteral("2"));
    EXPECT_EQ(status.interval.unit, thermo::Minutes);
    EXPECT_NEAR(status.start, Day(2006, 1, 4), 1e-9);
    EXPECT_NEAR(status.end, Day(2006, 1, 5, 1), 1e-9);
    // The reply's lines from their 4th character, the last two dropped.
    EXPECT_EQ(ui_.memo, QStringList({"THERMO5 Datenlogger", "Firmware 2.10", "0002,0007E000,09C4",
                                     "Mem: 2", "Free: 504", "VRef: 2.5"}));
    // A blank status line is left once the status read is done.
    EXPECT_EQ(ui_.status.last(), " ");
}

TEST_F(ThermoDriverTest, IntervalCodesBothWays) {
    struct Case {
        QString item;
        int unit;
        std::optional<int> code;
    };
    // From an item and unit to a code in sixteenths of a second: 62.5 ms is 1, 1 s is 16, 2
    // minutes 1920. 60 minutes and 1 hour both give 57600. 2 hours and an unknown unit (-1) give
    // no code.
    const Case toLogger[] = {
        {"62.5", thermo::Milliseconds, 1},  {"500", thermo::Milliseconds, 8},
        {"7", thermo::Milliseconds, 16},    {"1", thermo::Seconds, 16},
        {"125", thermo::Seconds, 960},      {"2", thermo::Minutes, 1920},
        {"60", thermo::Minutes, 57600},     {"1", thermo::Hours, 57600},
        {"2", thermo::Hours, std::nullopt}, {"1", -1, std::nullopt},
    };
    for (const Case& c : toLogger)
        EXPECT_EQ(thermo::IntervalCode(c.item, c.unit), c.code) << c.item.toStdString() << c.unit;
    struct Shown {
        int code;
        std::optional<QString> item;
        std::optional<int> unit;
    };
    // From a code back to what is shown: code 3 gives no item, code 24 gives an empty item with
    // seconds, and 57601, just past one hour, gives neither item nor unit.
    const Shown fromLogger[] = {
        {1, "62.5", thermo::Milliseconds},
        {8, "500", thermo::Milliseconds},
        {3, std::nullopt, thermo::Milliseconds},
        {16, "1", thermo::Seconds},
        {24, "", thermo::Seconds},
        {960, "60", thermo::Seconds},
        {1920, "2", thermo::Minutes},
        {57600, "60", thermo::Minutes},
        {57601, std::nullopt, std::nullopt},
    };
    for (const Shown& s : fromLogger) {
        const thermo::IntervalShown shown = thermo::ShowInterval(s.code);
        EXPECT_EQ(shown.item, s.item) << s.code;
        EXPECT_EQ(shown.unit, s.unit) << s.code;
    }
    // A status reply whose interval is no hexadecimal number counts as code 1.
    EXPECT_EQ(thermo::IntervalOfReply("B0:000000000000XYZ1"), 1);
}

TEST_F(ThermoDriverTest, SetUpAsksThenWritesClockTimesTypesAndErases) {
    // The one queued answer accepts the single "Data logger settings" question, whose offered
    // default is yes.
    ui_.answers = {true};
    LoggerSetup setup;
    setup.intervalItem = QStringLiteral("2");
    setup.unit = thermo::Minutes;
    setup.useStartEnd = true;
    setup.start = Day(2024, 3, 15, 12);
    // Daytime values count days, so + 1 puts the end one day after the start.
    setup.end = Day(2024, 3, 15, 12) + 1;
    setup.types = thermo::ChannelTypes{10, 9, 0, 1, 7};
    LoggerStatus status;
    // Writes go: clock and interval (B), start and end (C), types (D), G, then I8257, then the
    // status read B, C, A. The status is read again after the set-up.
    ASSERT_TRUE(driver_.SetLogger(job_, setup, status));
    EXPECT_EQ(ui_.questions, QStringList({"Data logger settings"}));
    EXPECT_EQ(ui_.defaults, QList<bool>({true}));
    // Clock 2024-03-20 09:30:15 and 2024-03-15 12:00 in 0.1 ms since 2006.
    EXPECT_EQ(Written(),
              Bytes({"B053A6F5603700780\r\n", "C0053973330C000539A6B2A400\r\n", "D0A09000107\r\n",
                     "G\r\n", "I8257\r\n", "B\r\n", "C\r\n", "A\r\n"}));
}

TEST_F(ThermoDriverTest, SetUpThatCannotBeSentAsksNothingAndSendsNothing) {
    struct Case {
        const char* name;
        std::function<void(LoggerSetup&)> change;
        const char* memo;
    };
    // Each case fails before the question is asked. It neither asks nor writes, and its memo is
    // exactly the one reason line.
    const Case cases[] = {
        {"two hours", [](LoggerSetup& s) { s.intervalItem = "2", s.unit = thermo::Hours; },
         "The interval can be 1 hour at the most."},
        {"a start that is no date",
         [](LoggerSetup& s) {
             s.useStartEnd = true;
             s.start = std::nullopt;
             s.end = Day(2024, 1, 1);
         },
         "The start or end time is no valid date and time from 1 January 2006 on."},
        {"an end before 2006",
         [](LoggerSetup& s) {
             s.useStartEnd = true;
             s.start = Day(2024, 1, 1);
             s.end = Day(2005, 12, 31);
         },
         "The start or end time is no valid date and time from 1 January 2006 on."},
    };
    // A fresh simulator, port and UI for each case, so writes, questions and memos do not carry
    // over between cases.
    for (const Case& c : cases) {
        cThermoSimulator logger;
        SimulatedSerial port(logger);
        cRecordingUi ui;
        ui.answers = {true};
        LoggerSetup setup;
        c.change(setup);
        LoggerStatus status;
        EXPECT_FALSE(thermo::cThermoDriver(port.serial, ui).SetLogger(job_, setup, status))
            << c.name;
        EXPECT_TRUE(ui.questions.isEmpty()) << c.name;
        EXPECT_TRUE(logger.Writes().empty()) << c.name;
        EXPECT_EQ(ui.memo, QStringList({c.memo})) << c.name;
    }
    // Declined: nothing is sent. Without types shown, no "D" command.
    LoggerSetup setup;
    // The default setup has no start and end times and no types. No answers are queued, so the
    // question is declined.
    LoggerStatus status;
    EXPECT_FALSE(driver_.SetLogger(job_, setup, status));
    EXPECT_TRUE(Written().empty());
    ui_.answers = {true};
    // Accepted this time. Written() still counts from the fixture's start, and the declined call
    // wrote nothing, so entry 0 is this call's B command.
    ASSERT_TRUE(driver_.SetLogger(job_, setup, status));
    // Without start and end times the C command is still sent, with these fixed fields.
    EXPECT_EQ(Written().at(1), "C0"
                               "000000000000"
                               "7FFFFFFFFFFF"
                               "\r\n");
    // G follows C directly because no types were given, so no D command is sent.
    EXPECT_EQ(Written().at(2), "G\r\n");
}

TEST_F(ThermoDriverTest, ReadOutDecodesThenOffersToErase) {
    // Interval 16 is 1 s. With recording clock 0, row 1 lies at 2006-01-01 00:00:01.
    logger_.Logger().recordingInterval = 16;
    thermo::ReadOutResult result = driver_.ReadData(job_);
    // A read-out is the A status command and then F for the recording.
    EXPECT_EQ(Written(), Bytes({"A\r\n", "F\r\n"}));
    ASSERT_EQ(result.rows.Rows(), 2u);
    EXPECT_EQ(result.rows.Channels(), (std::vector<int>{0, 1, 4}));
    // Row 1 of channel 4 is 301 hundredths, so 3.01.
    EXPECT_NEAR(result.rows.Value(4, 1), 3.01, 1e-12);
    EXPECT_NEAR(result.rows.Time(1), Day(2006, 1, 1, 0, 0, 1), 1e-9);
    EXPECT_EQ(ui_.questions, QStringList({"Data logger delete"}));
    // With no answer queued, the erase question takes its default of no, so nothing is erased.
    EXPECT_EQ(ui_.defaults, QList<bool>({false}));
    EXPECT_FALSE(logger_.Erased());
    EXPECT_EQ(ui_.status.last(), " ");
    // The status reports a byte count equal to the length of the simulator's recording text.
    EXPECT_TRUE(
        ui_.status.contains(QString::number(logger_.RecordingText().size()) + " Bytes read"));

    ui_.answers = {true};
    // The second read-out is accepted, so it appends the erase command I8257 and the simulator
    // reports the memory erased.
    result = driver_.ReadData(job_);
    EXPECT_TRUE(result.deleteConfirmed);
    EXPECT_EQ(Written().back(), "I8257\r\n");
    EXPECT_TRUE(logger_.Erased());
}

TEST_F(ThermoDriverTest, ReadOutsThatGiveNoRowsKeepTheLoggerAndTheBytes) {
    struct Case {
        const char* name;
        std::function<void(cThermoSimulator&)> fault;
        const char* reason;
    };
    // The faults are a stream cut after 30 characters, a missing end line, and a non-hex character
    // at zero-based 40. The message counts from 1, so it reports character 41.
    const Case cases[] = {
        {"cut stream", [](cThermoSimulator& l) { l.Misbehave().cutStreamAfter = 30; },
         "The recording is incomplete (no line \"F0:X\")."},
        {"no end line", [](cThermoSimulator& l) { l.Misbehave().noEndLine = true; },
         "The recording is incomplete (no line \"F0:X\")."},
        {"a bad digit", [](cThermoSimulator& l) { l.Misbehave().badDigitAt = 40; },
         "The recording is damaged: character 41 is no hexadecimal digit."},
    };
    for (const Case& c : cases) {
        cThermoSimulator logger;
        logger.Logger().samples = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 1, 1, 1, 1}};
        c.fault(logger);
        SimulatedSerial port(logger);
        cRecordingUi ui;
        ui.answers = {true};
        // Every read-out in this loop ends without rows, so the erase question is never asked
        // although a yes is queued.
        const thermo::ReadOutResult result = thermo::cThermoDriver(port.serial, ui).ReadData(job_);
        EXPECT_TRUE(result.rows.Empty()) << c.name;
        EXPECT_TRUE(ui.questions.isEmpty()) << c.name;
        EXPECT_FALSE(logger.Erased()) << c.name;
        ASSERT_FALSE(result.rawFile.isEmpty()) << c.name;
        QFile raw(result.rawFile);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << c.name;
        // Even without rows, the raw file holds exactly the bytes the simulator sent.
        EXPECT_EQ(raw.readAll(), logger.RecordingText()) << c.name;
        // Only the first two memo lines are checked: the reason, then the line saying the data
        // stay in the logger.
        EXPECT_EQ(ui.memo.mid(0, 2),
                  QStringList({c.reason, "No rows were taken; the data in the logger were kept."}))
            << c.name;
    }
}

TEST_F(ThermoDriverTest, ReadOutThatCannotStartAddsNothing) {
    // The silent simulator never answers, so only the A command goes out before the read-out gives
    // up with loggerAnswered false.
    logger_.Misbehave().silent = true;
    thermo::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_FALSE(result.loggerAnswered);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_EQ(Written(), Bytes({"A\r\n"}));
    EXPECT_EQ(ui_.memo,
              QStringList({"Error while reading status information\r\nLogger not connected"}));
    EXPECT_EQ(ui_.status.last(), "Error reading datas from device");

    // A port that cannot be opened, with language 0, gives the German open message followed by the
    // port's own reason, in the error colour.
    job_.port = QStringLiteral("missing");
    job_.language = 0;
    result = driver_.ReadData(job_);
    EXPECT_EQ(ui_.memo, QStringList({"Schnittstelle missing konnte nicht geöffnet werden!",
                                     "no such device"}));
    EXPECT_EQ(ui_.memoColour, LoggerUi::MemoColour::Error);
}

TEST_F(ThermoDriverTest, CancelledReadOutAddsNothing) {
    // 2000 samples keep the read-out going long enough for the UI's cancel after its second step
    // to land inside it. A cancelled read-out leaves no raw file and asks nothing.
    logger_.Logger().samples.assign(2000, {1, 2, 3, 4, 5});
    ui_.cancelAfterSteps = 2;
    const thermo::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_TRUE(result.rawFile.isEmpty());
    EXPECT_TRUE(ui_.questions.isEmpty());
}

TEST_F(ThermoDriverTest, RecordingLongerThanTheBufferIsCutAndGivesNoRows) {
    // 11 bytes a sample as 22 digits: 30000 samples are 660000 characters.
    logger_.Logger().recordingTypes = {7, 7, 7, 7, 7};
    // Five channels on make each sample 1 + 2 × 5 = 11 bytes. The received count stops exactly at
    // ReadOutLimit, and the cut recording gives no rows.
    logger_.Logger().samples.assign(30000, {1, 2, 3, 4, 5});
    const thermo::ReadOutResult result = driver_.ReadData(job_);
    EXPECT_EQ(result.bytesReceived, thermo::ReadOutLimit);
    EXPECT_TRUE(result.rows.Empty());
    EXPECT_TRUE(ui_.memo.contains("The recording is longer than 522240 bytes and was cut there."));
}

TEST_F(ThermoDriverTest, LiveReadingAddsTheColdJunctionToThermocouples) {
    cThermoSimulator::State& s = logger_.Logger();
    // Types are K (10), N (12), L (11), a voltage range (1) and the thermistor (7). The
    // thermistor's 2150 hundredths, 21.5 degrees, is added to the three thermocouple channels.
    s.types = {10, 12, 11, 1, 7};
    s.calibration = {1, 2, 3, 0xFFFF, 0};
    s.live = {818, 554, 100, -1000, 2150};
    LiveState state;
    ASSERT_TRUE(driver_.ReadLive(state, job_));
    // A live reading is D (types), E (calibration words), then H (values).
    EXPECT_EQ(Written(), Bytes({"D\r\n", "E\r\n", "H\r\n"}));
    EXPECT_EQ(state.types, (thermo::ChannelTypes{10, 12, 11, 1, 7}));
    EXPECT_EQ(state.words, (thermo::CalibrationWords{1, 2, 3, 0xFFFF, 0}));
    // The reference in volts that the expected thermocouple values are converted with.
    const double vref = 2.5;
    EXPECT_NEAR(state.values[0], thermo::RawValue(10, 818, vref) + 21.5, 1e-12);
    EXPECT_NEAR(state.values[1], thermo::RawValue(12, 554, vref) + 21.5, 1e-12);
    EXPECT_NEAR(state.values[2], 21.5, 1e-12); // type L: 0 plus the cold junction
    // The voltage channel gets no cold junction: -1000 counts × 1.25 / 32768 V is about -0.0381 V.
    EXPECT_NEAR(state.values[3], -1000 * 1.25 / 32768, 1e-12);
    EXPECT_NEAR(state.values[4], 21.5, 1e-12);

    // Failures on a silent logger and on a missing port both return false without adding memo
    // lines.
    logger_.Misbehave().silent = true;
    EXPECT_FALSE(driver_.ReadLive(state, job_));
    job_.port = QStringLiteral("missing");
    EXPECT_FALSE(driver_.ReadLive(state, job_));
    EXPECT_TRUE(ui_.memo.isEmpty()); // a live reading fails silently
}

TEST_F(ThermoDriverTest, CalibrationWritesTheWordAndTheChosenType) {
    cThermoSimulator::State& s = logger_.Logger();
    // Channel index 1 in the call below is the second channel, which has type 7 and live 2150.
    s.types = {7, 7, 7, 7, 0};
    s.live = {2000, 2150, 0, 0, 0};
    s.calibration = {5, 6, 7, 8, 9};
    LiveState state;
    // Channel 2 reads 21.50 degrees, the correction edit says 20: a word of
    // 150 counts (1.5 degrees in hundredths), and the type chosen in its list.
    ASSERT_TRUE(driver_.Calibrate(job_, 1, 7, 20.0, state));
    // A live read first. Then the words with the second group set to 0096 (150) and the others
    // kept from 5, 7, 8, 9. Then the types with 07 on that channel, G, and a fresh live read.
    EXPECT_EQ(Written(), Bytes({"D\r\n", "E\r\n", "H\r\n", "E00050096000700080009\r\n",
                                "D0707070700\r\n", "G\r\n", "D\r\n", "E\r\n", "H\r\n"}));
}

TEST_F(ThermoDriverTest, CalibrationWithoutAUsableReadingWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(cThermoSimulator&)> change;
        double correction;
        const char* status;
    };
    // The first two cases lack a usable reading: no reply, or a reference of 0. In the third, a
    // correction of -400 degrees puts the word outside what the logger holds. In all three only
    // the live read is written.
    const Case cases[] = {
        {"no live reading", [](cThermoSimulator& l) { l.Misbehave().silent = true; }, 0.0,
         "Calibration not possible: no live reading with a reference voltage from the logger."},
        {"a reference voltage of 0", [](cThermoSimulator& l) { l.Logger().vrefMillivolts = 0; },
         0.0,
         "Calibration not possible: no live reading with a reference voltage from the logger."},
        {"a word beyond 16 bits", [](cThermoSimulator&) {}, -400.0,
         "Calibration not possible: the correction is too large for the logger."},
    };
    for (const Case& c : cases) {
        cThermoSimulator logger;
        // All five channels are thermistors, so channel 0 in the call below has type 7 already.
        logger.Logger().types = {7, 7, 7, 7, 7};
        c.change(logger);
        SimulatedSerial port(logger);
        cRecordingUi ui;
        LiveState state;
        EXPECT_FALSE(
            thermo::cThermoDriver(port.serial, ui).Calibrate(job_, 0, 7, c.correction, state))
            << c.name;
        EXPECT_EQ(logger.Writes(), Bytes({"D\r\n", "E\r\n", "H\r\n"})) << c.name;
        EXPECT_EQ(ui.status.last(), c.status) << c.name;
    }
}

TEST_F(ThermoDriverTest, ClearCalibrationWritesZerosAndTheDefaultTypes) {
    logger_.Logger().calibration = {5, 6, 7, 8, 9};
    LiveState state;
    ASSERT_TRUE(driver_.ClearCalibration(job_, state));
    // All five words are zero. The types command carries the same values that state.types ends up
    // holding: DefaultTypes.
    EXPECT_EQ(Written(), Bytes({"D\r\n", "E\r\n", "H\r\n", "E00000000000000000000\r\n",
                                "D0A0A0A0A07\r\n", "G\r\n", "D\r\n", "E\r\n", "H\r\n"}));
    EXPECT_EQ(state.types, thermo::DefaultTypes);
    EXPECT_EQ(state.words, thermo::CalibrationWords{});
}

// A device or driver that cannot run 460800 baud: the port failure lines say
// so, and nothing is sent at another rate.
TEST_F(ThermoDriverTest, ARateThePortRefusesIsAFailureWithItsReason) {
    // Builds its own serial on virtual ticks, on ports that accept at most 230400 baud, and on no
    // USB devices. The driver's 460800-baud open is refused there, and nothing reaches the
    // simulator.
    cVirtualTicks ticks;
    cRateLimitedPorts ports(logger_, ticks, 230400);
    cEmptyUsb usb;
    cSerial serial(ticks, ports, usb);
    LoggerStatus status;
    EXPECT_FALSE(thermo::cThermoDriver(serial, ui_).ReadStatus(job_, status));
    EXPECT_EQ(ui_.memo, QStringList({"Serial port COM3 could not be opened!",
                                     "the port refused the line settings \"baud=460800 parity=N "
                                     "data=8 stop=1\""}));
    EXPECT_EQ(ui_.memoColour, LoggerUi::MemoColour::Error);
    EXPECT_TRUE(Written().empty());
}
