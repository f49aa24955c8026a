// Decoding the Thermo recording: the block layout, the conversion by channel
// type with the cold junction, the ITS-90 reference values through the whole
// chain from a raw reading to a temperature, and recordings that give no
// rows.
#include "ThermoFixtures.h"
#include "common/base/DayTime.h"
#include "formulas/cThermocouple.h"
#include "loggers/thermo/ThermoProtocol.h"
#include "loggers/thermo/ThermoRecording.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace thermotest;
using thermo::DecodeRecording;
using thermo::RecordingOutcome;

// The reference in millivolts that most headers carry; the noble-metal points below use 500
// instead.
constexpr int Vref = 2500; // mV
// Volts per count on the thermocouple range.
double Step(int vrefMillivolts) {
    // Half the reference, through a gain of 7.62, over 32768 counts. 2500 mV gives about 5.006 µV
    // a count; 500 mV about 1.001 µV.
    return vrefMillivolts * 0.001 / 2 / 7.62 / 32768;
}

double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// Wraps the raw bytes in a Reply and decodes them without smoothing. vref is the status reply's
// reference in volts; the tests that give headers leave it at 0.
thermo::DecodedRecording Decode(const QByteArray& bytes, double vref = 0) {
    return DecodeRecording(Reply(bytes), vref, false);
}

} // namespace

TEST(ThermoRecording, HeaderGivesTimeAndStep) {
    // Interval code 16 (1 s) and clock 0: samples at 2006-01-01 00:00:00, :01, ...
    const QByteArray bytes = Header({7, 0, 0, 0, 0}, 0, 16, Vref) + Sample(0xF5, {100}) +
                             Sample(0xF5, {200}) + Sample(0xF5, {300}) + QByteArray(1, char(0xFF));
    // Only channel 1 is on, so each 0xF5 sample carries one value: 100, 200 and 300 hundredths
    // read as 1, 2 and 3.
    const auto decoded = Decode(bytes);
    ASSERT_EQ(decoded.outcome, RecordingOutcome::Rows);
    ASSERT_EQ(decoded.rows.Rows(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(decoded.rows.Time(std::size_t(r)), Day(2006, 1, 1, 0, 0, r), 1e-9) << r;
        EXPECT_NEAR(decoded.rows.Value(0, std::size_t(r)), (r + 1) * 1.0, 1e-12);
    }
    // A second header restarts the time: clock 864,000,000 counts is one day.
    const QByteArray later =
        Header({7, 0, 0, 0, 0}, 864000000ULL * 2, 8, Vref) + Sample(0xF1, {1}) + Sample(0xF1, {2});
    // chopped(1) drops the trailing 0xFF, so the walk goes on to the second header instead of
    // ending there.
    const auto twice = Decode(bytes.chopped(1) + later);
    ASSERT_EQ(twice.rows.Rows(), 5u);
    EXPECT_NEAR(twice.rows.Time(3), Day(2006, 1, 3), 1e-9);
    // Interval code 8 is 0.5 s, so row 4 lies 0.5 / 86400 of a day after row 3.
    EXPECT_NEAR(twice.rows.Time(4), Day(2006, 1, 3, 0, 0, 0) + 0.5 / 86400, 1e-9);
}

TEST(ThermoRecording, BlocksAndConversionsByChannelType) {
    struct Expected {
        int channel;
        double value;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Expected> row0;
        std::vector<int> channels;
    };
    // Temperatures of 818 and 554 counts at 2500 mV on K and N, without any cold junction added.
    const double k100 = cThermocouple::Temperature(cThermocouple::TypeK, 818 * Step(Vref));
    const double n100 = cThermocouple::Temperature(cThermocouple::TypeN, 554 * Step(Vref));
    // The thermistor's 2150 is 21.5 degrees. It is added to a K channel, but in these cases not to
    // N, and not to K once a voltage channel follows the thermistor.
    const Case cases[] = {
        {"sample F3 with types (10, 0, 7): positions 1 and 3 carry values",
         Header({10, 0, 7, 10, 10}, 0, 16, Vref) + Sample(0xF3, {818, 2150}),
         {{0, k100 + 21.5}, {2, 21.5}},
         {0, 2}},
        {"the thermistor's value goes to K, not to N",
         Header({10, 12, 0, 0, 7}, 0, 16, Vref) + Sample(0xF5, {818, 554, 2150}),
         {{0, k100 + 21.5}, {1, n100}, {4, 21.5}},
         {0, 1, 4}},
        {"an active channel after the thermistor clears the cold junction",
         Header({10, 0, 0, 7, 1}, 0, 16, Vref) + Sample(0xF5, {818, 2150, 1000}),
         {{0, k100}, {3, 21.5}, {4, 1000 * Vref * 0.001 / 2 / 32768}},
         {0, 3, 4}},
        {"type L gives 0, voltage ranges their gains",
         Header({11, 2, 6, 0, 0}, 0, 16, Vref) + Sample(0xF5, {1234, -32768, 32767}),
         {{0, 0.0}, {1, -32768 * 1.25 / 1.96 / 32768}, {2, 32767 * 1.25 / 28.35 / 32768}},
         {0, 1, 2}},
        {"codes above 16 pass the raw number; positions 6 to 8 start as such",
         Header({17, 31, 0, 0, 0}, 0, 16, Vref) + Sample(0xF8, {-5, 7, 60, 70, 80}),
         {{0, -5}, {1, 7}, {5, 60}, {6, 70}, {7, 80}},
         {0, 1, 5, 6, 7}},
        {"without a header: K on 1 to 4, the thermistor on 5, the status reply's Vref",
         Sample(0xF5, {818, 0, 0, 0, 2150}),
         {{0, k100 + 21.5}, {4, 21.5}},
         {0, 1, 2, 3, 4}},
        {"bytes that are no block are skipped, 0xFF ends the walk",
         Header({7, 0, 0, 0, 0}, 0, 16, Vref) + QByteArray("\x01\x80\xFA", 3) + Sample(0xF1, {5}) +
             QByteArray(1, char(0xFF)) + Sample(0xF1, {6}),
         {{0, 0.05}},
         {0}},
        {"a sample without its bytes ends the walk",
         Header({7, 7, 0, 0, 0}, 0, 16, Vref) + Sample(0xF1, {5}) + Sample(0xF2, {6}),
         {{0, 0.05}},
         {0}},
    };
    for (const Case& c : cases) {
        // Decoded with a status-reply reference of 2.5 V, which the headerless case relies on.
        const auto decoded = Decode(c.bytes, Vref * 0.001);
        ASSERT_EQ(decoded.outcome, RecordingOutcome::Rows) << c.name;
        EXPECT_EQ(decoded.rows.Channels(), c.channels) << c.name;
        for (const Expected& e : c.row0)
            EXPECT_NEAR(decoded.rows.Value(e.channel, 0), e.value, 1e-9)
                << c.name << " " << e.channel;
    }
    // Without a reference these two still give one row each: the walk stops at 0xFF, and at the F2
    // sample that lacks its second value.
    EXPECT_EQ(Decode(cases[6].bytes).rows.Rows(), 1u);
    EXPECT_EQ(Decode(cases[7].bytes).rows.Rows(), 1u);
}

// The last sample of a recording with channels switched off carries fewer
// bytes than 2n + 1: it is kept.
TEST(ThermoRecording, LastSampleWithChannelsOffIsKept) {
    // Two channels are on, so each sample is 1 + 2 × 2 = 5 bytes. Channel 4's value in row 1 is
    // 400 hundredths, so 4.0.
    const QByteArray bytes =
        Header({7, 0, 0, 0, 7}, 0, 16, Vref) + Sample(0xF5, {100, 200}) + Sample(0xF5, {300, 400});
    const auto decoded = Decode(bytes);
    ASSERT_EQ(decoded.rows.Rows(), 2u);
    EXPECT_NEAR(decoded.rows.Value(4, 1), 4.0, 1e-12);
}

// ITS-90 reference values (NIST, its90.md): the EMF of a reference
// temperature as the logger's raw reading, decoded to a temperature. The
// tolerance is the inverse function's published error plus the raw
// reading's rounding at the type's sensitivity.
TEST(ThermoRecording, ReferenceTemperaturesThroughTheWholeChain) {
    struct Point {
        int code;
        double temperature;
        double millivolts;
    };
    // Points inside the inverse functions' ranges: a rounded raw reading at
    // a range's limit may fall just outside it.
    const Point points[] = {
        {8, -100, -5.237},  {8, 100, 6.319},    {8, 500, 37.005},   {9, -200, -7.890},
        {9, 100, 5.269},    {9, 760, 42.919},   {9, 1000, 57.953},  {10, -100, -3.554},
        {10, 42, 1.694},    {10, 300, 12.209},  {10, 1000, 41.276}, {12, -100, -2.407},
        {12, 100, 2.774},   {12, 600, 20.613},  {12, 1000, 36.256}, {13, 250, 1.923},
        {13, 1064, 11.361}, {13, 1700, 20.222}, {14, 100, 0.646},   {14, 1064, 10.332},
        {14, 1400, 14.373}, {15, 500, 1.242},   {15, 1000, 4.834},  {15, 1800, 13.591},
        {16, -150, -4.648}, {16, -100, -3.379}, {16, 200, 9.288},   {16, 300, 14.862},
    };
    // Maps the type codes 8 to 16 to thermocouple types. Index 3 (code 11) holds 0, and no point
    // uses that code.
    const auto thermocouple = [](int code) {
        const std::uint8_t types[] = {
            cThermocouple::TypeE, cThermocouple::TypeJ, cThermocouple::TypeK, 0,
            cThermocouple::TypeN, cThermocouple::TypeR, cThermocouple::TypeS, cThermocouple::TypeB,
            cThermocouple::TypeT};
        return types[code - 8];
    };
    for (const Point& p : points) {
        // The noble-metal types on a 500 mV reference: 1 µV a count.
        const int vref = p.code >= 13 && p.code <= 15 ? 500 : Vref;
        // The rounded count of the reference EMF. For type K at 42 degrees and 2500 mV: 1.694e-3 /
        // 5.006e-6 ≈ 338.4, so 338.
        const int raw = int(std::lround(p.millivolts * 0.001 / Step(vref)));
        const auto decoded =
            Decode(Header({p.code, 0, 0, 0, 0}, 0, 16, vref) + Sample(0xF1, {raw}));
        ASSERT_EQ(decoded.rows.Rows(), 1u);
        const std::uint8_t type = thermocouple(p.code);
        // Volts per degree around the point. The rounding term turns half a count plus 0.5 µV into
        // degrees.
        const double sensitivity = (cThermocouple::Voltage(type, p.temperature + 0.5) -
                                    cThermocouple::Voltage(type, p.temperature - 0.5));
        const double rounding = (0.5 * Step(vref) + 0.5e-6) / sensitivity;
        EXPECT_NEAR(decoded.rows.Value(0, 0), p.temperature, 0.06 + rounding)
            << "type code " << p.code << " at " << p.temperature;
    }
}

TEST(ThermoRecording, RepliesThatGiveNoRows) {
    const QByteArray bytes = Header({7, 0, 0, 0, 0}, 0, 16, Vref) + Sample(0xF1, {5});
    // The sample's hex text in capitals, used to build replies that break the line rules.
    const QByteArray hex = bytes.toHex().toUpper();
    struct Case {
        const char* name;
        QByteArray text;
        RecordingOutcome outcome;
    };
    QByteArray badDigit = Reply(bytes);
    // Zero-based index 10 of the reply text becomes G, and badDigitAt reports that same 10.
    badDigit[10] = 'G';
    // The cases are: an empty reply, a wrong first-line prefix, a blank after the end line, no end
    // line, a cut reply, an empty line after the end line, a bad digit, and a header without
    // samples.
    const Case cases[] = {
        {"no reply", "", RecordingOutcome::NoStartLine},
        {"no F0: in the first line", "X0:" + hex + "\r\nF0:X\r\n", RecordingOutcome::NoStartLine},
        {"the end line followed by a blank", Reply(bytes, "F0:X "), RecordingOutcome::NoEndLine},
        {"no end line", "F0:" + hex + "\r\n", RecordingOutcome::NoEndLine},
        {"cut in the middle", Reply(bytes).left(20), RecordingOutcome::NoEndLine},
        {"an empty line after the end line", Reply(bytes) + "\r\n", RecordingOutcome::NoEndLine},
        {"a character that is no hexadecimal digit", badDigit, RecordingOutcome::BadDigit},
        {"a header without samples", Reply(Header({7, 0, 0, 0, 0}, 0, 16, Vref)),
         RecordingOutcome::NoSamples},
    };
    for (const Case& c : cases) {
        // Smoothing is on here; none of these replies gives rows either way.
        const auto decoded = DecodeRecording(c.text, 2.5, true);
        EXPECT_EQ(decoded.outcome, c.outcome) << c.name;
        EXPECT_TRUE(decoded.rows.Empty()) << c.name;
    }
    EXPECT_EQ(DecodeRecording(badDigit, 2.5, false).badDigitAt, 10);
}

TEST(ThermoRecording, SmoothingOnlyWhenAsked) {
    // Twenty rows on five thermistor channels. The value steps from 0 to 1000 hundredths (10
    // degrees) at row 10.
    QByteArray bytes = Header({7, 7, 7, 7, 7}, 0, 16, Vref);
    for (int r = 0; r < 20; ++r) {
        const int v = r < 10 ? 0 : 1000;
        bytes += Sample(0xF5, {v, v, v, v, v});
    }
    const auto plain = DecodeRecording(Reply(bytes), 0, false);
    const auto smooth = DecodeRecording(Reply(bytes), 0, true);
    EXPECT_EQ(plain.rows.Value(0, 5), 0.0);
    // Row 5 reads rows 5 … 19; the ones from row 10 on are 10 degrees.
    double upper = 0;
    // Of row 5's taps, those from index 5 on fall on rows 10 and later, which read 10 degrees.
    for (std::size_t i = 5; i < ForwardFilterTaps; ++i)
        upper += thermo::SmoothingTaps[i];
    EXPECT_NEAR(smooth.rows.Value(4, 5), 10.0 * upper, 1e-12);
    // Row 19 lies in the constant part, so its smoothed value stays at 10 within 1e-6.
    EXPECT_NEAR(smooth.rows.Value(0, 19), 10.0, 1e-6);
}
