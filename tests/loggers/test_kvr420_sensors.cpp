// The KVR420's sensor area: the one "M" reply that gives T1, F1 and T2, the
// temperature calibration's exchanges (reset, read, offset from the reading
// shown, keep), and the humidity forms with the KVR420's prefixes.
#include "LoggerFixtures.h"
#include "common/NumberFormat.h"
#include "loggers/kvr420/cKVR420Sensors.h"
#include "sim/kvr420/cKVR420Simulator.h"

#include <gtest/gtest.h>

namespace {

using namespace ascii;
using kvr420::cKVR420Sensors;
using kvr420::StoreSensorReply;
using kvr420::TemperatureOffsetCommand;

// As in the KVR410 fixture, declaration order matters: port_ needs logger_, and sensors_ needs
// port_.serial and ui_.
class KVR420SensorsTest : public ::testing::Test {
protected:
    KVR420SensorsTest() {
        job_.port = QStringLiteral("COM1");
        job_.language = 1;
        SetDecimalSeparator(QLatin1Char('.'));
    }
    ~KVR420SensorsTest() override { SetDecimalSeparator(separator_); }

    // This is captured before the constructor body sets '.', and the destructor restores it.
    QChar separator_ = DecimalSeparator();
    cKVR420Simulator logger_;
    SimulatedSerial port_{logger_};
    cRecordingUi ui_;
    cKVR420Sensors sensors_{port_.serial, ui_};
    Job job_;
    SensorReadings readings_;
};

} // namespace

// The reply may start with M. Blank-separated signed values in tenths fill t1, f1 and t2 in that
// order, and a fourth value is ignored. Fields the reply lacks stay empty, and a reply with no
// value, such as "OK" or nothing, leaves all three empty.
TEST(KVR420SensorReply, ReadingsFromTheReply) {
    const struct {
        const char* reply;
        std::optional<double> t1, f1, t2;
    } cases[] = {
        {"M+0234 +0456 +0123\r", 23.4, 45.6, 12.3},
        {"M+0234 +0456 +0123 +0999\r", 23.4, 45.6, 12.3}, // further blanks ignored
        {"+0234 +0456 +0123\r", 23.4, 45.6, 12.3},
        {"-0012 +0456\r", -1.2, 45.6, std::nullopt},
        {"OK\r", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SensorReadings readings;
        StoreSensorReply(QByteArray(c.reply), readings);
        // Two readings agree when both are empty, or when both are present and within 1e-9 of each
        // other.
        const auto near = [](const std::optional<double>& a, const std::optional<double>& b) {
            return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
        };
        EXPECT_TRUE(near(readings.t1, c.t1)) << c.reply;
        EXPECT_TRUE(near(readings.f1, c.f1)) << c.reply;
        EXPECT_TRUE(near(readings.t2, c.t2)) << c.reply;
    }
}

// The writes show P and M, then two bare carriage returns as prompts.
TEST_F(KVR420SensorsTest, StatusPromptsTwiceThenReadsTheWholeReply) {
    const std::uint64_t before = port_.ticks.NowMs();
    ASSERT_TRUE(sensors_.ReadSensorStatus(job_, readings_));
    EXPECT_EQ(logger_.Writes(), (std::vector<QByteArray>{"P\r", "M\r", "\r", "\r"}));
    EXPECT_DOUBLE_EQ(*readings_.t1, 21.5);
    EXPECT_DOUBLE_EQ(*readings_.f1, 45.0);
    EXPECT_DOUBLE_EQ(*readings_.t2, 23.4);
    // 1 s after the probe request, three prompts of 300 ms, then the reply
    // read waits out its deadline (no stop at a carriage return).
    const std::uint64_t waited = port_.ticks.NowMs() - before;
    // 1000 + 900 + 1000 gives at least 2900 ms, and the upper bound leaves 100 ms for everything
    // else.
    EXPECT_GE(waited, 1000u + 900u + 1000u);
    EXPECT_LT(waited, 1000u + 900u + 1100u);
}

// The offset comes from the reading taken after P4,0 and D have cleared the old +0.5: the probe
// then shows 23.4, and 24.0 - 23.4 gives P4,6.
TEST_F(KVR420SensorsTest, TemperatureCalibrationResetsReadsThenWritesTheOffset) {
    logger_.Logger().calibration["P4"] = 5; // an old offset of +0.5 on T2
    ui_.answers = {true};
    ASSERT_TRUE(sensors_.CalibrateTemperature(job_, TemperatureSensor::T2, 24.0, readings_));
    // Status, reset of the offset, status (T2 now 23.4), offset 0.6, status.
    EXPECT_EQ(logger_.Commands(), (std::vector<QByteArray>{"P", "M", "", "", "P4,0", "D", "P", "M",
                                                           "", "", "P4,6", "D", "P", "M", "", ""}));
    // The final status read shows the desired value.
    EXPECT_DOUBLE_EQ(*readings_.t2, 24.0);
    EXPECT_EQ(ui_.informed, QStringList({"\nSensor T2 was calibrated\n"}));
    // On the KVR420, T1 takes P3, where the KVR410 uses Q3.
    EXPECT_EQ(TemperatureOffsetCommand(TemperatureSensor::T1, 20.0, 20.5), "P3,251\r");
}

// With no answer queued, only the status read goes out: P, M and the two empty prompts.
TEST_F(KVR420SensorsTest, DeclinedCalibrationSendsOnlyTheStatusRead) {
    ASSERT_FALSE(sensors_.CalibrateTemperature(job_, TemperatureSensor::T1, 22.0, readings_));
    EXPECT_EQ(logger_.Commands(), (std::vector<QByteArray>{"P", "M", "", ""}));
}

// The three answers cover two calibrations and the reset. The two-point form gives M2 as on the
// KVR410, but the single-point form here is M1,400, where the KVR410 writes H1. The reset stays
// H1,0,0 without a carriage return, followed by D.
TEST_F(KVR420SensorsTest, HumidityUsesTheMPrefixesAndTheResetIsH1) {
    ui_.answers = {true, true, true};
    ASSERT_TRUE(
        sensors_.CalibrateHumidity(job_, HumiditySensor::F1, 2, 75.5, {true, false}, readings_));
    EXPECT_EQ(logger_.Writes().front(), "M2, 755\r");
    EXPECT_EQ(ui_.informed.last(), "\nSensor F1(P2) was calibrated\n");
    ASSERT_TRUE(
        sensors_.CalibrateHumidity(job_, HumiditySensor::F1, 1, 40.0, {false, false}, readings_));
    EXPECT_EQ(ui_.informed.last(), "\nSensor F1 was calibrated\n");
    ASSERT_TRUE(sensors_.ResetHumidity(job_, HumiditySensor::F1, readings_));
    const std::vector<QByteArray> writes = logger_.Writes();
    EXPECT_TRUE(std::find(writes.begin(), writes.end(), QByteArray("M1,400\r")) != writes.end());
    // This has to be searched for because the writes before it hold the calibrations and status
    // reads.
    const auto reset = std::find(writes.begin(), writes.end(), QByteArray("H1,0,0"));
    ASSERT_NE(reset, writes.end());
    EXPECT_EQ(*(reset + 1), "D\r");
}
