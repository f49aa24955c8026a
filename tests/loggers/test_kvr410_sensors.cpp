// The KVR410's sensor area: validation of desired values, the calibration
// commands, and the exchanges of sensor status and calibration against the
// simulated logger.
#include "LoggerFixtures.h"
#include "common/NumberFormat.h"
#include "loggers/kvr410/cKVR410Sensors.h"
#include "sim/kvr410/cKVR410Simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kvr410;

// The members are built in declaration order, and the code relies on it: port_ takes logger_, and
// sensors_ takes port_.serial and ui_. Moving logger_, port_ or ui_ below sensors_ would hand it
// objects that are not yet built.
class KVR410SensorsTest : public ::testing::Test {
protected:
    // Every case here runs on port COM1 in language 1 with '.' as the decimal separator, so
    // desired values such as "32.7" and the command texts are written with a point.
    KVR410SensorsTest() {
        job_.port = QStringLiteral("COM1");
        job_.language = 1;
        SetDecimalSeparator(QLatin1Char('.'));
    }
    // The separator is process-wide, so the destructor puts back the value captured in separator_
    // before the constructor body replaced it.
    ~KVR410SensorsTest() override { SetDecimalSeparator(separator_); }

    // Commands are compared in this file without the carriage return that Writes shows, as "Q1,0"
    // here against "M2, 755\r" from Writes.
    std::vector<QByteArray> Commands() const { return logger_.Commands(); }

    // This is initialized before the constructor body runs, so it holds the separator as it was
    // before the switch to '.'.
    QChar separator_ = DecimalSeparator();
    cKVR410Simulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    cKVR410Sensors sensors_{port_.serial, ui_};
    Job job_;
    SensorReadings readings_;
};

} // namespace

// The pairs sit on either side of an edge. Against an actual 20, 32.7 and 7.3 pass while 32.8 and
// 7.2 fail, for temperature only. For temperature -20 passes and -20.1 fails, while humidity
// rejects both. 100 passes and 100.1 fails for both checks. A non-numeric desired value, or an
// empty actual value, fails both.
TEST_F(KVR410SensorsTest, DesiredValuesTheLoggerAccepts) {
    struct Case {
        const char* desired;
        const char* actual;
        bool temperatureValid;
        bool humidityValid;
    } const cases[] = {
        {"32.7", "20", true, true}, {"32.8", "20", false, true},   {"7.3", "20", true, true},
        {"7.2", "20", false, true}, {"-20", "-10", true, false},   {"-20.1", "-10", false, false},
        {"100", "95", true, true},  {"100.1", "95", false, false}, {"abc", "20", false, false},
        {"20", "", false, false},
    };
    // Only whether a value comes back is checked, not the value itself; the streamed pair names
    // the failing case.
    for (const Case& c : cases) {
        EXPECT_EQ(ValidDesiredTemperature(c.desired, c.actual).has_value(), c.temperatureValid)
            << c.desired << " / " << c.actual;
        EXPECT_EQ(ValidDesiredHumidity(c.desired, c.actual).has_value(), c.humidityValid)
            << c.desired << " / " << c.actual;
    }
}

// Sensors map to commands as T3 to Q1, T1 to Q3, T4 to Q2 and T2 to P3. A positive difference of
// the first value minus the second goes out in tenths: 20.0 - 19.5 gives 5, and 19.9 - 19.8 gives
// 1. Equal values give 0, and 21.0 against 21.5 is expected as 251.
TEST_F(KVR410SensorsTest, CalibrationCommands) {
    EXPECT_EQ(TemperatureOffsetCommand(TemperatureSensor::T3, 21.0, 21.5), "Q1,251\r");
    EXPECT_EQ(TemperatureOffsetCommand(TemperatureSensor::T1, 20.0, 19.5), "Q3,5\r");
    EXPECT_EQ(TemperatureOffsetCommand(TemperatureSensor::T4, 19.9, 19.8), "Q2,1\r");
    EXPECT_EQ(TemperatureOffsetCommand(TemperatureSensor::T2, 10.0, 10.0), "P3,0\r");
    // The flag pairs choose the form. With the first flag set the command is M plus the point
    // number; with it clear it is H1, or H2 when the second flag is set. The value goes out in
    // tenths (75.5 as 755, 33.3 as 333), and the M and H2 forms have a blank after the comma.
    const HumidityForm two{true, false};
    const HumidityForm single{false, false};
    const HumidityForm singleSecond{false, true};
    EXPECT_EQ(HumidityCommand(HumiditySensor::F2, 2, 75.5, two), "M2, 755\r");
    EXPECT_EQ(HumidityCommand(HumiditySensor::F1, 1, 40.0, two), "H1,400\r");
    EXPECT_EQ(HumidityCommand(HumiditySensor::F1, 1, 33.3, single), "H1,333\r");
    EXPECT_EQ(HumidityCommand(HumiditySensor::F1, 1, 33.3, singleSecond), "H2, 333\r");
}

// With channel 2 preset, the read sends P and a bare N. It then selects and measures the internal
// channels in the order 3, 4, 1, 2, and the closing N2 puts the preset channel back.
TEST_F(KVR410SensorsTest, InternalSensorsAreReadChannelByChannelAndTheSelectionRestored) {
    logger_.Logger().selectedChannel = 2;
    ASSERT_TRUE(sensors_.ReadSensorStatus(job_, readings_));
    const std::vector<QByteArray> expected{"P",  "N", "N3", "M", "N4", "M",
                                           "N1", "M", "N2", "M", "N2"};
    EXPECT_EQ(Commands(), expected);
    EXPECT_DOUBLE_EQ(*readings_.t1, 21.5);
    EXPECT_DOUBLE_EQ(*readings_.f1, 45.0);
    EXPECT_DOUBLE_EQ(*readings_.t3, 19.8);
    EXPECT_DOUBLE_EQ(*readings_.t4, 20.2);
    EXPECT_EQ(*readings_.t2, 0.0); // whatever the probe reads
    EXPECT_EQ(*readings_.f2, 0.0);
}

// Setting the simulated version to 52 takes the probe path: after P a single M brings T2 and F2,
// no channel is switched, and T1 stays 0.
TEST_F(KVR410SensorsTest, AnExternalProbeAnswersT2AndF2) {
    logger_.Logger().version = 52;
    ASSERT_TRUE(sensors_.ReadSensorStatus(job_, readings_));
    EXPECT_EQ(Commands(), (std::vector<QByteArray>{"P", "M"}));
    EXPECT_DOUBLE_EQ(*readings_.t2, 23.4);
    EXPECT_DOUBLE_EQ(*readings_.f2, 56.7);
    EXPECT_EQ(*readings_.t1, 0.0);
}

// The preset T3 reading of 215 and a desired 21.0 give Q1,251, the same text
// TemperatureOffsetCommand gives above for 21.0 against 21.5. The old offset is cleared first
// (Q1,0), so the measurement after N1 and M is uncorrected, and D saves. The list is cut to five
// because a status read follows.
TEST_F(KVR410SensorsTest, TemperatureCalibrationResetsMeasuresWritesAndSaves) {
    logger_.Logger().readings["T3"] = 215;
    ui_.answers = {true};
    ASSERT_TRUE(sensors_.CalibrateTemperature(job_, TemperatureSensor::T3, 21.0, readings_));
    std::vector<QByteArray> commands = Commands();
    commands.resize(5);
    EXPECT_EQ(commands, (std::vector<QByteArray>{"Q1,0", "N1", "M", "Q1,251", "D"}));
    EXPECT_EQ(logger_.Logger().savedCalibrations, 1);
    // The status read afterwards shows the corrected reading.
    EXPECT_DOUBLE_EQ(*readings_.t3, 21.0);
    EXPECT_TRUE(ui_.informed.isEmpty()); // T3 and T4 are calibrated without a box
    // The one confirmation asked is offered with yes as its default.
    EXPECT_EQ(ui_.defaults, QList<bool>({true}));
}

// The probe's 23.4 against a desired 24.0 gives the offset P3,6. Unlike T3, T2 ends with an
// information box.
TEST_F(KVR410SensorsTest, T2IsMeasuredDirectlyAndConfirmedInABox) {
    logger_.Logger().version = 52;
    ui_.answers = {true};
    ASSERT_TRUE(sensors_.CalibrateTemperature(job_, TemperatureSensor::T2, 24.0, readings_));
    std::vector<QByteArray> commands = Commands();
    commands.resize(4);
    EXPECT_EQ(commands, (std::vector<QByteArray>{"P3,0", "M", "P3,6", "D"}));
    EXPECT_EQ(ui_.informed, QStringList({"\nSensor T2 was calibrated\n"}));
}

// With no answers queued, both confirmations are refused, so both calls return false before any
// byte is written.
TEST_F(KVR410SensorsTest, DeclinedCalibrationSendsNothing) {
    EXPECT_FALSE(sensors_.CalibrateHumidity(job_, HumiditySensor::F1, 1, 50, {}, readings_));
    EXPECT_FALSE(sensors_.ResetHumidity(job_, HumiditySensor::F2, readings_));
    EXPECT_TRUE(logger_.Writes().empty());
}

// The two answers cover the confirmation of the point and that of the reset.
TEST_F(KVR410SensorsTest, HumidityPointAndResetForms) {
    ui_.answers = {true, true};
    ASSERT_TRUE(
        sensors_.CalibrateHumidity(job_, HumiditySensor::F2, 2, 75.5, {true, false}, readings_));
    EXPECT_EQ(logger_.Writes().front(), "M2, 755\r");
    EXPECT_EQ(ui_.informed, QStringList({"\nSensor F2(P2) was calibrated\n"}));
    ASSERT_TRUE(sensors_.ResetHumidity(job_, HumiditySensor::F1, readings_));
    const std::vector<QByteArray> writes = logger_.Writes();
    // The reset has to be searched for because the point and status exchanges are written before
    // it; the save D must follow it directly.
    const auto reset = std::find(writes.begin(), writes.end(), QByteArray("H1,0,0"));
    ASSERT_NE(reset, writes.end()); // six bytes, no carriage return
    EXPECT_EQ(*(reset + 1), "D\r");
}

// A port that cannot be opened ends both calls with false, but only the calibration writes a memo
// line. The reset runs first so its memo is seen empty before the calibration adds to it.
TEST_F(KVR410SensorsTest, ResetOnAPortThatCannotBeOpenedEndsSilently) {
    job_.port = QStringLiteral("missing");
    ui_.answers = {true, true};
    EXPECT_FALSE(sensors_.ResetHumidity(job_, HumiditySensor::F1, readings_));
    EXPECT_TRUE(ui_.memo.isEmpty());
    EXPECT_FALSE(sensors_.CalibrateHumidity(job_, HumiditySensor::F1, 1, 50, {}, readings_));
    EXPECT_EQ(ui_.memo.first(), "Serial port missing could not be opened!");
}
