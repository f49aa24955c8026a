// The VX recording turned into rows: time records start rows, markers go to
// channel 8, values fill their channels, NaN and infinite values are
// replaced, values before any time record belong to no row, and with the
// calibration on the 14 curve channels pass through curves built from CAL
// and the channel types, checked against values worked out by hand.
#include "VxBytes.h"

#include "common/base/DayTime.h"
#include "formulas/cThermocouple.h"
#include "loggers/vx/VxDataWalk.h"
#include "loggers/vx/cVxCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace vxbytes;

const double Epoch2000 = double(daytime::DaysFromCivil(2000, 1, 1));

vx::DataWalk Walk(const QByteArray& data, const vx::cVxCurves* curves = nullptr) {
    return vx::WalkData(Data(data), std::size_t(data.size()), curves);
}

TEST(VxDataWalk, TimeRecordsStartRowsAndMarkersFollowTheRecording) {
    QByteArray data;
    ValueRecord(data, 3, 99.0);          // before any time record: no row
    TimeRecord(data, 86400, 0x80000000); // 2000-01-02 00:00:00.5
    for (std::uint16_t channel = 0; channel < 14; ++channel)
        ValueRecord(data, channel, 20.0 + channel);
    TimeRecord(data, 86401);
    ValueRecord(data, 0, std::numeric_limits<double>::quiet_NaN());
    ValueRecord(data, 1, std::numeric_limits<double>::infinity());
    ValueRecord(data, 2, -std::numeric_limits<double>::infinity());
    ValueRecord(data, 70, 5.0); // no such channel in a document
    MarkerRecord(data, 7);
    TimeRecord(data, 86402);
    ValueRecord(data, 8, 123.0); // after the time record: overwrites the marker
    EndRecord(data);
    TimeRecord(data, 99999); // after the end: never read

    const vx::DataWalk walk = Walk(data);
    const cReadOut& rows = walk.rows;
    ASSERT_EQ(rows.Rows(), 3u);
    EXPECT_EQ(walk.orphanValues, 1u);
    EXPECT_DOUBLE_EQ(rows.Time(0), Epoch2000 + 1 + 0.5 / 86400);
    EXPECT_DOUBLE_EQ(rows.Time(2), Epoch2000 + 1 + 2.0 / 86400);
    EXPECT_EQ(rows.Value(13, 0), 33.0);
    EXPECT_EQ(rows.Value(8, 0), 28.0); // channel 8's own value after the marker
    EXPECT_EQ(rows.Value(8, 1), 1.0);  // the marker, 1 from the start
    EXPECT_EQ(rows.Value(0, 1), -1000.0);
    EXPECT_EQ(rows.Value(1, 1), 0.0);
    EXPECT_EQ(rows.Value(2, 1), 0.0);
    EXPECT_EQ(rows.Value(8, 2), 123.0);
    EXPECT_EQ(rows.Value(3, 0), 23.0);
}

TEST(VxDataWalk, EmptyErasedAndGarbageRecordings) {
    QByteArray empty;
    EndRecord(empty);
    EXPECT_TRUE(Walk(empty).rows.Empty());
    EXPECT_TRUE(Walk(QByteArray(8388608, char(0xFF))).rows.Empty());
    // A marker record alone starts no row.
    QByteArray marker;
    MarkerRecord(marker, 3);
    EXPECT_TRUE(Walk(marker).rows.Empty());
    // Garbage of every kind ends without a crash, in bounds.
    std::mt19937 random(19);
    for (int round = 0; round < 20; ++round) {
        QByteArray garbage(int(random() % 5000) + 1, '\0');
        for (char& byte : garbage)
            byte = char(random() % 4 == 0 ? 0x88 : random());
        const vx::DataWalk walk = Walk(garbage);
        EXPECT_LE(walk.rows.Rows(), std::size_t(garbage.size()) / 10);
    }
}

class VxCurves : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = QByteArray(1024, '\0');
        cal_ = EmptyCal();
    }
    void SetType(int channel, std::int16_t code) {
        Put<std::int16_t>(settings_, 148 + 2 * channel, code);
    }
    vx::cVxCurves Built() const {
        vx::cVxCurves curves;
        curves.Build(Data(cal_), Data(settings_));
        return curves;
    }
    static double K(double temperature) {
        return cThermocouple::Voltage(cThermocouple::TypeK, temperature);
    }
    static double KTemp(double voltage) {
        return cThermocouple::Temperature(cThermocouple::TypeK, voltage);
    }

    QByteArray settings_;
    QByteArray cal_;
};

// Offset/gain of two points: x * y1 / x1 + (y0 - x0); linear interpolation
// between the points.
TEST_F(VxCurves, EachModeAgainstHandWorkedValues) {
    SetType(0, 8); // voltage channel: points as they are
    SetPoint(cal_, 0, 0, 0, 11.0, 10.0, 0.0);
    SetPoint(cal_, 0, 0, 1, 40.0, 20.0, 0.0);
    SetModes(cal_, 0, 1, 0, 0);
    SetType(1, 0); // switched off: points as they are
    SetPoint(cal_, 1, 0, 0, 0.0, 0.0, 0.0);
    SetPoint(cal_, 1, 0, 1, 102.0, 100.0, 0.0);
    SetModes(cal_, 1, 2, 0, 0);
    // Cold junction 1 (channel 12) with set-up 2 active: its points count,
    // the mode is set-up 1's.
    SetPoint(cal_, 12, 0, 0, 500.0, 1.0, 0.0);
    SetPoint(cal_, 12, 1, 0, 10.0, 10.0, 0.0);
    SetPoint(cal_, 12, 1, 1, 31.0, 30.0, 0.0);
    SetModes(cal_, 12, 2, 1, 1);
    const vx::cVxCurves curves = Built();
    EXPECT_DOUBLE_EQ(curves.Value(0, 5.0), 5.0 * 40.0 / 20.0 + (11.0 - 10.0)); // 11
    EXPECT_DOUBLE_EQ(curves.Value(1, 50.0), 51.0);
    EXPECT_DOUBLE_EQ(curves.Value(12, 20.0), 20.5);
    // No calibration and channels beyond the curves: the value itself.
    EXPECT_DOUBLE_EQ(curves.Value(5, 42.0), 42.0);
    EXPECT_DOUBLE_EQ(curves.Value(14, 42.0), 42.0);
}

// A type K channel calibrated at nominal 100 degC, actual 98 degC, cold
// junction 25 degC takes the thermocouple-only temperatures of both:
// E(100) - E(25) = 4.096 - 1.000 mV lies between E(75) = 3.059 mV and
// E(76) = 3.100 mV, at 75.9 degC; E(98) - E(25) = 4.013 - 1.000 mV between
// E(73) = 2.976 mV and E(74) = 3.017 mV, at 73.9 degC (ITS-90 tables).
TEST_F(VxCurves, AThermocoupleChannelCalibratesTheThermocoupleAlone) {
    SetType(3, 103);
    SetPoint(cal_, 3, 0, 0, 100.0, 98.0, 25.0);
    SetPoint(cal_, 3, 0, 1, 200.0, 197.0, 25.0);
    SetModes(cal_, 3, 2, 0, 0);
    const vx::cVxCurves curves = Built();
    const vx::cVxCurves::Points& points = curves.PointsOf(3);
    ASSERT_EQ(points.count, 6);
    EXPECT_NEAR(points.y[0], 75.9, 0.05);
    EXPECT_NEAR(points.x[0], 73.9, 0.05);
    EXPECT_DOUBLE_EQ(points.y[0], KTemp(K(100.0) - K(25.0)));
    EXPECT_DOUBLE_EQ(points.x[0], KTemp(K(98.0) - K(25.0)));
    // The curve goes through its points.
    EXPECT_NEAR(curves.Value(3, points.x[1]), points.y[1], 1e-9);
    // A point whose actual value was never entered is left out.
    SetPoint(cal_, 3, 0, 2, 300.0, -10000.0, 25.0);
    EXPECT_EQ(Built().PointsOf(3).count, 5);
}

TEST_F(VxCurves, TheReadOutPassesCurveChannelsThroughTheirCurves) {
    SetType(0, 8);
    SetPoint(cal_, 0, 0, 0, 11.0, 10.0, 0.0);
    SetPoint(cal_, 0, 0, 1, 40.0, 20.0, 0.0);
    SetModes(cal_, 0, 1, 0, 0);
    SetPoint(cal_, 13, 0, 0, 0.0, 0.0, 0.0);
    SetPoint(cal_, 13, 0, 1, 102.0, 100.0, 0.0);
    SetModes(cal_, 13, 2, 0, 0);
    const vx::cVxCurves curves = Built();
    QByteArray data;
    TimeRecord(data, 0);
    ValueRecord(data, 0, 5.0);
    ValueRecord(data, 13, 50.0);
    ValueRecord(data, 14, 5.0); // no curve
    ValueRecord(data, 1, std::numeric_limits<double>::quiet_NaN());
    EndRecord(data);
    const cReadOut calibrated = Walk(data, &curves).rows;
    EXPECT_DOUBLE_EQ(calibrated.Value(0, 0), 11.0);
    EXPECT_DOUBLE_EQ(calibrated.Value(13, 0), 51.0);
    EXPECT_DOUBLE_EQ(calibrated.Value(14, 0), 5.0);
    EXPECT_DOUBLE_EQ(calibrated.Value(1, 0), -1000.0); // NaN; no calibration
    const cReadOut raw = Walk(data).rows;
    EXPECT_DOUBLE_EQ(raw.Value(0, 0), 5.0);
    EXPECT_DOUBLE_EQ(raw.Value(13, 0), 50.0);
}

} // namespace
