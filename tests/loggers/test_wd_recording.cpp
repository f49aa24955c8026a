// Decoding the WD recording: time and data records, the conversion of type K
// readings with the cold junction and the calibration curves, the ITS-90
// reference values through the whole chain, the repairs of the first rows and
// of missing sensor readings, and recordings that give no rows.
#include "WDFixtures.h"
#include "common/base/DayTime.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cThermocouple.h"
#include "loggers/wd/WDRecording.h"
#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDConversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace wdtest;
using wd::DecodeRecording;
using wd::RecordingOutcome;

constexpr int March15 = 19797;             // 2024-03-15, days since 1970
constexpr std::uint32_t ZeroDegrees = 100; // the sensor's reading at 0 °C
const std::uint32_t ZeroVolts = RawOfVoltage(0.0);

double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

double KVolts(double temperature) {
    return cThermocouple::Voltage(cThermocouple::TypeK, temperature);
}

QByteArray Recording(std::initializer_list<QByteArray> records) {
    QByteArray text = "RWD4\n";
    for (const QByteArray& record : records)
        text += record + "\n";
    return text + "RXXXX\n";
}

std::array<std::uint32_t, 5> Readings(double volts, std::uint32_t sensor = ZeroDegrees) {
    const std::uint32_t raw = RawOfVoltage(volts);
    return {raw, raw, raw, raw, sensor};
}

wd::DecodedRecording Decode(const QByteArray& text, const wd::cWDConversion& conversion = {}) {
    return DecodeRecording(text, conversion, false);
}

} // namespace

TEST(WDRecording, TimeRecordsGiveTimeStepAndElapsedSeconds) {
    const QByteArray text = Recording(
        {TimeRecord(Seconds(March15, 12), 64), DataRecord(Readings(0)), DataRecord(Readings(0)),
         DataRecord(Readings(0)),
         // Data after a time before 2007 is skipped up to the next time record.
         TimeRecord(Seconds(13513, 23, 59, 59), 32), DataRecord(Readings(0)),
         TimeRecord(Seconds(March15, 13), 16), DataRecord(Readings(0)), DataRecord(Readings(0))});
    const auto decoded = Decode(text);
    ASSERT_EQ(decoded.outcome, RecordingOutcome::Rows);
    ASSERT_EQ(decoded.rows.Rows(), 5u);
    const double times[] = {Day(2024, 3, 15, 12), Day(2024, 3, 15, 12, 0, 2),
                            Day(2024, 3, 15, 12, 0, 4), Day(2024, 3, 15, 13),
                            Day(2024, 3, 15, 13) + 0.5 / 86400};
    const double elapsed[] = {0, 2, 4, 0, 0.5};
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_NEAR(decoded.rows.Time(r), times[r], 1e-9) << r;
        EXPECT_EQ(decoded.rows.Value(wd::ElapsedChannel, r), elapsed[r]) << r;
    }
    EXPECT_EQ(decoded.rows.Channels().size(), std::size_t(wd::RecordingChannels));
    // Data before any time record has no time either.
    const auto untimed = Decode(Recording({DataRecord(Readings(0))}));
    EXPECT_EQ(untimed.outcome, RecordingOutcome::NoRecords);
}

// ITS-90 type K reference values (its90.md) as raw readings, the cold
// junction at 0 °C: the table temperature (channel 0) and the inverse
// polynomial (channel 5, from above -200 °C) give the reference temperature.
// The readings span ±39 mV: 1000 °C and more are beyond them.
TEST(WDRecording, ReferenceTemperaturesThroughTheWholeChain) {
    struct Point {
        double temperature;
        double millivolts;
    };
    const Point points[] = {{-200, -5.891}, {-100, -3.554}, {0, 0.0},     {42, 1.694},
                            {100, 4.096},   {300, 12.209},  {500, 20.644}};
    for (const Point& p : points) {
        const auto decoded = Decode(Recording(
            {TimeRecord(Seconds(March15), 32), DataRecord(Readings(p.millivolts * 0.001))}));
        ASSERT_EQ(decoded.rows.Rows(), 1u);
        const double sensitivity = KVolts(p.temperature + 0.5) - KVolts(p.temperature - 0.5);
        const double tableRounding = 0.5e-6 / sensitivity;
        EXPECT_NEAR(decoded.rows.Value(0, 0), p.temperature, 0.01 + tableRounding) << p.temperature;
        if (p.temperature > -200) {
            EXPECT_NEAR(decoded.rows.Value(5, 0), p.temperature, 0.06 + tableRounding)
                << p.temperature;
        }
        EXPECT_NEAR(decoded.rows.Value(10, 0), p.millivolts * 0.001, 5e-9);
        EXPECT_EQ(decoded.rows.Value(4, 0), 0.0);
        EXPECT_EQ(decoded.rows.Value(14, 0), 100.0);
    }
}

TEST(WDRecording, ColdJunctionFromTheResistanceIsAdded) {
    // A sensor reading of 108 ohms; the thermocouple sees 100 °C against it.
    const double coldJunction = RtdTemperature(100, 108);
    const double volts = KVolts(100) - KVolts(coldJunction);
    const auto decoded =
        Decode(Recording({TimeRecord(Seconds(March15), 32), DataRecord(Readings(volts, 108))}));
    ASSERT_EQ(decoded.rows.Rows(), 1u);
    EXPECT_NEAR(decoded.rows.Value(wd::ColdJunctionChannel, 0), coldJunction, 1e-12);
    EXPECT_NEAR(decoded.rows.Value(wd::ResistanceTemperatureChannel, 0), coldJunction, 1e-12);
    EXPECT_NEAR(decoded.rows.Value(0, 0), 100.0, 0.01);
    // Channel 5 is the temperature of the voltage alone, without the cold
    // junction (the inverse function is good to 0.06 degrees, 3 µV).
    EXPECT_NEAR(KVolts(decoded.rows.Value(5, 0)), volts, 3e-6);
    EXPECT_LT(decoded.rows.Value(5, 0), 100.0 - coldJunction + 1.0);
}

namespace {

// Channel 1 calibrated with set-up 2: the sensor reads 0.5 degrees high.
wd::cWDCalibration OffsetCalibration(int mode, std::initializer_list<double> nominal) {
    wd::cWDCalibration calibration;
    calibration.SetSetupInUse(0, 2);
    wd::CalibrationSetup setup;
    setup.mode = mode;
    std::size_t j = 0;
    for (double value : nominal) {
        setup.nominal[j] = std::int32_t(std::lround(value * 1000));
        setup.actual[j] = std::int32_t(std::lround((value + 0.5) * 1000));
        ++j;
    }
    for (; j < wd::CalibrationPoints; ++j)
        setup.nominal[j] = setup.actual[j] = wd::EmptyPoint;
    calibration.SetSetup(wd::cWDCalibration::SlotOf(0, 2), setup);
    return calibration;
}

double CorrectedChannel1(const wd::cWDCalibration& calibration, double measured) {
    const auto decoded = Decode(
        Recording({TimeRecord(Seconds(March15), 32), DataRecord(Readings(KVolts(measured)))}),
        wd::cWDConversion(calibration));
    return decoded.rows.Value(0, 0);
}

} // namespace

// Six points around the freezing point whose nominal values sum to zero are
// a calibration like any other, in every mode the lists offer.
TEST(WDRecording, CalibrationCurvesOfTheSetUpInUseAreApplied) {
    const struct {
        int mode;
        double measured;
        double expected;
    } cases[] = {{1, 5.5, 5.0}, {2, 5.5, 5.0},     {3, 5.5, 5.0},
                 {4, 5.5, 5.0}, {4, 300.5, 300.0}, {0, 5.5, 5.5}};
    for (const auto& c : cases) {
        const wd::cWDCalibration calibration = OffsetCalibration(c.mode, {-10, -5, 0, 0, 5, 10});
        EXPECT_NEAR(CorrectedChannel1(calibration, c.measured), c.expected, 0.011)
            << "mode " << c.mode << " at " << c.measured;
    }
    // Empty points are no support points: three real points keep the offset
    // also below them.
    EXPECT_NEAR(CorrectedChannel1(OffsetCalibration(1, {10, 20, 30}), 0.25), -0.25, 0.011);
    // A set-up number the page never writes selects no curve.
    wd::cWDCalibration other = OffsetCalibration(1, {-10, -5, 0, 0, 5, 10});
    other.Data()[8] = 3;
    EXPECT_NEAR(CorrectedChannel1(other, 5.5), 5.5, 0.011);
}

TEST(WDRecording, FirstRowsAndMissingSensorReadingsAreRepaired) {
    const double oneVolt = 0.001;
    const QByteArray text =
        Recording({TimeRecord(Seconds(March15, 12), 32), DataRecord(Readings(0, 39)),
                   TimeRecord(Seconds(March15, 12), 32), DataRecord(Readings(oneVolt, 100)),
                   DataRecord(Readings(2 * oneVolt, 20)), DataRecord(Readings(3 * oneVolt, 100))});
    const auto decoded = Decode(text);
    ASSERT_EQ(decoded.rows.Rows(), 4u);
    // Rows 0 and 1 share 12:00:00: row 0 moves back by one step.
    EXPECT_NEAR(decoded.rows.Time(0), Day(2024, 3, 15, 11, 59, 59), 1e-9);
    EXPECT_NEAR(decoded.rows.Time(1), Day(2024, 3, 15, 12), 1e-9);
    // Row 0 takes row 1's channels 0 … 14, row 2 those of row 1; channel 15 stays.
    for (int channel = 0; channel < 15; ++channel) {
        EXPECT_EQ(decoded.rows.Value(channel, 0), decoded.rows.Value(channel, 1)) << channel;
        EXPECT_EQ(decoded.rows.Value(channel, 2), decoded.rows.Value(channel, 1)) << channel;
    }
    EXPECT_NEAR(decoded.rows.Value(10, 3), 3 * oneVolt, 1e-8);
    EXPECT_EQ(decoded.rows.Value(15, 2), 1.0);
}

TEST(WDRecording, RecordingsThatGiveNoRows) {
    const QByteArray good = Recording({TimeRecord(Seconds(March15), 32), DataRecord(Readings(0))});
    QByteArray badDigit = good;
    badDigit[good.indexOf("R40") + 5] = 'G';
    struct Case {
        const char* name;
        QByteArray text;
        RecordingOutcome outcome;
    };
    const Case cases[] = {
        {"nothing", "", RecordingOutcome::NoStartLine},
        {"no R in the first line", "WD4\n" + good.mid(5), RecordingOutcome::NoStartLine},
        {"no end line", good.left(good.indexOf("RXXXX")), RecordingOutcome::NoEndLine},
        {"cut in a record", good.left(good.indexOf("R40") + 10), RecordingOutcome::NoEndLine},
        {"a record with a bad digit", badDigit, RecordingOutcome::BadRecord},
        {"a short data record",
         Recording({TimeRecord(Seconds(March15), 32), DataRecord(Readings(0)).left(20)}),
         RecordingOutcome::BadRecord},
        {"a short time record", Recording({TimeRecord(Seconds(March15), 32).left(12)}),
         RecordingOutcome::BadRecord},
        {"only times", Recording({TimeRecord(Seconds(March15), 32)}), RecordingOutcome::NoRecords},
    };
    for (const Case& c : cases) {
        const auto decoded = DecodeRecording(c.text, wd::cWDConversion(), true);
        EXPECT_EQ(decoded.outcome, c.outcome) << c.name;
        EXPECT_TRUE(decoded.rows.Empty()) << c.name;
    }
    EXPECT_EQ(Decode(badDigit).badLine, 2);
    // Lines of other record types are passed over.
    EXPECT_EQ(
        Decode(Recording({TimeRecord(Seconds(March15), 32), "R99ABC", "", DataRecord(Readings(0))}))
            .rows.Rows(),
        1u);
}
