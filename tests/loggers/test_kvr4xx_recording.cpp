// The KVR4XX memory decoder on small images built here byte by byte from the
// documented record layouts: which layout a scan finds where, the walks of
// the three layouts with their marks and resynchronisation, the climate
// station figures against values worked out by hand, and rows appended
// after those a document already has.
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "loggers/kvr4xx/KVR4xxRecording.h"

#include "TestSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using kvr4xx::Layout;

constexpr double Epoch = 36526.0;       // 2000-01-01
constexpr std::uint32_t T0 = 771768000; // 2024-06-15 12:00:00
constexpr std::uint32_t EndMark = 0x77777777;
constexpr std::uint32_t EmptyMark = 0x88888888;

double Time(double loggerSeconds) {
    return Epoch + loggerSeconds / 86400.0;
}

void PutU16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}

void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, std::uint16_t(v >> 16));
    PutU16(b, std::uint16_t(v));
}

void PutF32(Bytes& b, float v) {
    PutU32(b, std::bit_cast<std::uint32_t>(v));
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Layout A: a data record of a channel group, and a time record.
Bytes DataA(std::uint8_t type, std::uint8_t interval, std::array<std::int16_t, 6> values) {
    Bytes b{type, interval, 0xAB, 0xCD};
    for (std::int16_t v : values)
        PutU16(b, std::uint16_t(v));
    return b;
}

Bytes TimeA(std::uint32_t seconds) {
    Bytes b{0x78, 0, 0, 0};
    PutU32(b, seconds);
    return b + Bytes(8, 0x5C);
}

// Layout B: twelve samples from a time on.
Bytes RecordB(std::uint8_t interval, std::uint32_t time, std::array<std::int16_t, 12> samples) {
    Bytes b{0x7F, interval};
    PutU32(b, time);
    PutU16(b, 0xBEEF);
    for (std::int16_t s : samples)
        PutU16(b, std::uint16_t(s));
    return b;
}

// Layout C: one measuring point.
struct PointC {
    std::uint32_t time;
    std::uint16_t point;
    float t = 0, ch3 = 0, ch4 = 0, p = 0, tw = 0, ch0 = 0;
};

Bytes RecordC(const PointC& c) {
    Bytes b{0x77, 0x78}; // byte 1 is not interpreted
    PutU32(b, c.time);
    PutU16(b, c.point);
    for (float f : {c.t, c.ch3, c.ch4, c.p, c.tw, c.ch0})
        PutF32(b, f);
    return b;
}

kvr4xx::DecodedMemory Decode(const Bytes& image) {
    return kvr4xx::DecodeMemory(image);
}

} // namespace

TEST(KVR4xxRecording, DetectionFindsTheFirstPositionOfAnyLayout) {
    const Bytes a = DataA(0x7B, 10, {1, 2, 3, 4, 5, 6});
    const Bytes b = RecordB(10, T0, {});
    const Bytes c = RecordC({T0, 1});
    const struct {
        const char* name;
        Bytes image;
        Layout layout;
        std::size_t position;
    } cases[] = {
        {"Empty", {}, Layout::None, 0},
        {"NoLayout", Bytes(200, 0x00), Layout::None, 0},
        {"SixteenBytesAreNoLayoutA", DataA(0x7B, 0, {}), Layout::None, 0},
        {"SeventeenBytes", DataA(0x7B, 0, {}) + Bytes{0x7E}, Layout::A, 0},
        {"LayoutA", a + a, Layout::A, 0},
        {"LayoutBAfterGarbage", Bytes{1, 2, 3} + b + b, Layout::B, 3},
        {"OneRecordOfBBeforeTheFill", b, Layout::B, 0},
        {"BNeedsItsNextRecord", b + Bytes{0x10} + Bytes(40, 0), Layout::None, 0},
        {"LayoutC", c + c, Layout::C, 0},
        {"OneRecordOfCBeforeTheFill", c, Layout::C, 0},
        // The scan goes position by position: whatever shows first is taken,
        // even a pattern of layout A in front of layout C records.
        {"AInFrontOfC", Bytes{0x79} + Bytes(15, 0) + Bytes{0x7A, 0} + c + c, Layout::A, 0},
        {"CInFrontOfB", Bytes{0x77} + Bytes(31, 0) + Bytes{0x77} + b + b, Layout::C, 0},
        {"CAfterGarbage", Bytes{0x01} + c + c, Layout::C, 1},
    };
    for (const auto& c : cases) {
        const kvr4xx::LayoutStart found = kvr4xx::DetectLayout(c.image);
        EXPECT_EQ(found.layout, c.layout) << c.name;
        if (c.layout != Layout::None) {
            EXPECT_EQ(found.position, c.position) << c.name;
        }
    }
}

TEST(KVR4xxRecording, LayoutAMakesARowOfEveryDataRecord) {
    const Bytes image = DataA(0x7B, 30, {1, -2, 3, -4, 5, 32767}) + TimeA(T0) +
                        DataA(0x7C, 60, {10, 20, 30, 40, 50, 60}) +
                        DataA(0x79, 99, {9, 9, 9, 9, 9, 9}) + DataA(0x7A, 99, {}) +
                        DataA(0x7E, 15, {-32768, 0, 0, 0, 0, 7}) + DataA(0x7D, 1, {0, 0, 123}) +
                        Bytes(16, 0x00) + DataA(0x7B, 5, {42});
    const kvr4xx::DecodedMemory decoded = Decode(image);
    EXPECT_EQ(decoded.found.layout, Layout::A);
    const cReadOut& rows = decoded.rows;
    ASSERT_EQ(rows.Rows(), 5u);
    const double times[] = {Time(0), Time(T0), Time(T0 + 60.0), Time(T0 + 75.0), Time(T0 + 76.0)};
    for (std::size_t r = 0; r < 5; ++r)
        EXPECT_DOUBLE_EQ(rows.Time(r), times[r]) << "row " << r;
    EXPECT_DOUBLE_EQ(rows.Value(1, 0), -0.2);
    EXPECT_DOUBLE_EQ(rows.Value(5, 0), 3276.7);
    EXPECT_DOUBLE_EQ(rows.Value(6, 1), 1.0);
    EXPECT_DOUBLE_EQ(rows.Value(11, 1), 6.0);
    EXPECT_DOUBLE_EQ(rows.Value(0, 1), 0.0) << "a row has only its group's channels";
    EXPECT_DOUBLE_EQ(rows.Value(18, 2), -3276.8);
    EXPECT_DOUBLE_EQ(rows.Value(23, 2), 0.7);
    EXPECT_DOUBLE_EQ(rows.Value(14, 3), 12.3);
    EXPECT_DOUBLE_EQ(rows.Value(0, 4), 4.2);
}

TEST(KVR4xxRecording, LayoutBResynchronisesSkipsEmptyRecordsAndStopsAtTheEnd) {
    std::array<std::int16_t, 12> first{};
    for (int k = 0; k < 12; ++k)
        first[std::size_t(k)] = std::int16_t(k * 100 - 500);
    first[11] = -32768;
    // A record needs the mark of the next one behind it: the empty record,
    // followed by garbage, is left by resynchronising, which passes a false
    // 0x7F in the garbage.
    const Bytes image = RecordB(10, T0, first) + RecordB(1, EmptyMark, first) +
                        Bytes{0x00, 0x7F, 0x7F, 0x02, 0x03} + RecordB(60, T0 + 3600, {2345}) +
                        RecordB(1, EndMark, {}) + RecordB(1, T0, {1});
    const kvr4xx::DecodedMemory decoded = Decode(image);
    EXPECT_EQ(decoded.found.layout, Layout::B);
    const cReadOut& rows = decoded.rows;
    ASSERT_EQ(rows.Rows(), 24u);
    EXPECT_EQ(rows.Channels(), std::vector<int>{0});
    EXPECT_DOUBLE_EQ(rows.Time(0), Time(T0));
    EXPECT_DOUBLE_EQ(rows.Time(11), Time(T0 + 110.0));
    EXPECT_DOUBLE_EQ(rows.Value(0, 0), 5.0);
    EXPECT_DOUBLE_EQ(rows.Value(0, 7), -2.0);
    EXPECT_DOUBLE_EQ(rows.Value(0, 11), 327.68);
    EXPECT_DOUBLE_EQ(rows.Time(12), Time(T0 + 3600.0));
    EXPECT_DOUBLE_EQ(rows.Time(23), Time(T0 + 3600.0 + 660.0));
    EXPECT_DOUBLE_EQ(rows.Value(0, 12), -23.45);
    EXPECT_DOUBLE_EQ(rows.Value(0, 13), 0.0);
}

TEST(KVR4xxRecording, LayoutBRecordsEndWhereTheImageEnds) {
    // The last record's samples are the received bytes; past them the fill
    // byte: 0x7777 reads as a sample of -305.83.
    const Bytes full = RecordB(1, T0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const Bytes cut(full.begin(), full.end() - 3);
    const kvr4xx::DecodedMemory decoded = Decode(cut);
    ASSERT_EQ(decoded.rows.Rows(), 12u);
    EXPECT_DOUBLE_EQ(decoded.rows.Value(0, 9), -0.10);
    EXPECT_DOUBLE_EQ(decoded.rows.Value(0, 10), -1.19) << "00 of the image, 77 of the fill";
    EXPECT_DOUBLE_EQ(decoded.rows.Value(0, 11), -305.83);
}

TEST(KVR4xxRecording, ClimateStationFiguresAlongAMeasuringPoint) {
    // Point 0x8001 repeats: one point. The third record's arithmetic faults
    // (t = -300 °C gives a negative volume, whose logarithm the step takes);
    // the correction record ends the point, so the last record starts a new
    // one; the record without measurement and the empty one add no row, and
    // the walk finds the end mark again behind garbage.
    const std::uint16_t point = 0x8001;
    const Bytes image =
        RecordC({T0, point, 20, 55.5f, 3.25f, 1013.25f, 15, 2.5f}) +
        RecordC({T0 + 60, point, 18, 56, 3, 950, 12, 2}) +
        RecordC({T0 + 120, point, -300, 0, 0, 900, -10, 1}) +
        RecordC({T0 + 180, point, 20, 0, 0, 3000, 15, 0}) + RecordC({T0 + 200, 0xEEEE, 123.5f}) +
        RecordC({T0 + 240, point, 19, 1, 2, 980, 13, 3}) +
        RecordC({T0 + 300, 0xFFFF, 1, 1, 1, 1, 1, 1}) + RecordC({EmptyMark, 7, 1, 1, 1, 1, 1, 1}) +
        Bytes{1, 0x77, 3} + RecordC({EndMark, 8}) + RecordC({T0 + 400, 9, 20, 0, 0, 1000, 15, 0});
    const kvr4xx::DecodedMemory decoded = Decode(image);
    EXPECT_EQ(decoded.found.layout, Layout::C);
    const cReadOut& rows = decoded.rows;
    ASSERT_EQ(rows.Rows(), 5u);
    // Worked out by hand from ρ = (B − 0.378 e) · 0.4645 / (t + 273.15) with
    // B = 0.75006 p, e = Es − 0.5 (t − tw B / 755), Es = 4.53 · 10^(7.447 tw
    // / (tw + 234.82)), v = 1/ρ and the step between points.
    const struct {
        double time, point, density, volume, channel9, step, sum;
    } expected[] = {
        {Time(T0), 32769, 1.198098092070975, 0.8346561993696592, 121482.26728151689, 0, 0},
        {Time(T0 + 60), 0, 1.1325361772883942, 0.8829740012317111, 107666.25049818713,
         5535.97633953131, 5535.97633953131},
        {Time(T0 + 120), 0, 0, 0, 0, 0, 5535.97633953131},
        {Time(T0 + 180), 0, 3.5504441732180747, 0.2816549004046481, 1065878.8452417983,
         -251335.5799065351, 123.5},
        {Time(T0 + 240), 32769, 1.1639101201878503, 0.8591728713885606, 114143.03601265421, 0, 0},
    };
    for (std::size_t r = 0; r < std::size(expected); ++r) {
        const auto& e = expected[r];
        EXPECT_DOUBLE_EQ(rows.Time(r), e.time) << "row " << r;
        EXPECT_EQ(rows.Value(6, r), e.point) << "row " << r;
        EXPECT_NEAR(rows.Value(7, r), e.density, 1e-12) << "row " << r;
        EXPECT_NEAR(rows.Value(8, r), e.volume, 1e-12) << "row " << r;
        EXPECT_NEAR(rows.Value(9, r), e.channel9, 1e-7) << "row " << r;
        EXPECT_NEAR(rows.Value(10, r), e.step, 1e-7) << "row " << r;
        EXPECT_NEAR(rows.Value(11, r), e.sum, 1e-7) << "row " << r;
        EXPECT_EQ(rows.Value(12, r), 0.0);
    }
    // The floats go to channels 0..5 as they are, in the documented order.
    const double row0[] = {2.5, 20, 15, 55.5, 3.25, 1013.25};
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_EQ(rows.Value(channel, 0), row0[channel]) << "channel " << channel;
    EXPECT_EQ(rows.Value(1, 2), -300.0) << "a faulted point keeps its measurements";
}

TEST(KVR4xxRecording, TheFaultsOfTheClimateArithmetic) {
    const struct {
        const char* name;
        double t, tw, p, pprev, vprev;
    } cases[] = {
        {"Overflow", 20, -234.83, 1013, 0, 0},
        {"DivisionByZero", -273.15, 15, 1013, 0, 0},
        {"LogarithmOfANegativeNumber", -300, -10, 900, 950, 0.8829740012317111},
        {"NotANumberMeasured", std::nan(""), 15, 1013, 0, 0},
    };
    for (const auto& c : cases) {
        const kvr4xx::ClimateFigures figures =
            kvr4xx::ClimatePoint(c.t, c.tw, c.p, c.pprev, c.vprev);
        EXPECT_TRUE(figures.faulted) << c.name;
        EXPECT_EQ(figures.density, 0.0) << c.name;
        EXPECT_EQ(figures.step, 0.0) << c.name;
    }
    const kvr4xx::ClimateFigures small = kvr4xx::ClimatePoint(18, 12, 950, 1013.25, 0.09);
    EXPECT_FALSE(small.faulted);
    EXPECT_EQ(small.step, 0.0) << "a previous volume below 0.1 gives no step";
    const kvr4xx::ClimateFigures first = kvr4xx::ClimatePoint(18, 12, 950, 1.0, 0.9);
    EXPECT_EQ(first.step, 0.0) << "no previous pressure above 1";
}

TEST(KVR4xxRecording, ACorrectionBeforeAnyRowChangesNothing) {
    const Bytes image = RecordC({T0, 0xEEEE, 99}) + RecordC({T0 + 60, 3, 20, 0, 0, 1013, 15, 0});
    const kvr4xx::DecodedMemory decoded = Decode(image);
    ASSERT_EQ(decoded.rows.Rows(), 1u);
    EXPECT_EQ(decoded.rows.Value(11, 0), 0.0);
    EXPECT_EQ(decoded.rows.Value(6, 0), 3.0);
}

TEST(KVR4xxRecording, RowsFollowThoseTheDocumentHas) {
    QTemporaryDir folder;
    const auto settings = InstallTestSettings(folder.path());
    const Bytes image = RecordB(10, T0, {100, 200});
    cFile document;
    ASSERT_TRUE(Decode(image).rows.AppendTo(document, 7));
    ASSERT_EQ(document.GetRowCount(), 12);
    ASSERT_TRUE(
        Decode(RecordB(5, T0 + 7200, {300}) + RecordB(1, EndMark, {})).rows.AppendTo(document, 7));
    EXPECT_EQ(document.GetRowCount(), 24);
    EXPECT_DOUBLE_EQ(document.GetTime(0), Time(T0));
    EXPECT_DOUBLE_EQ(document.GetTime(12), Time(T0 + 7200));
    EXPECT_DOUBLE_EQ(document.GetTime(13), Time(T0 + 7205));
    EXPECT_DOUBLE_EQ(document.GetValue(0, 1), -2.0);
    EXPECT_DOUBLE_EQ(document.GetValue(0, 12), -3.0);
    EXPECT_EQ(document.GetViewEnd(), 24);
    EXPECT_EQ(document.LoggerType(), 7);

    cFile untouched;
    ASSERT_TRUE(Decode(RecordB(10, T0, {})).rows.AppendTo(untouched, 7));
    const int rows = untouched.GetRowCount();
    const kvr4xx::DecodedMemory nothing = Decode(Bytes(64, 0x00));
    EXPECT_TRUE(nothing.rows.Empty());
    EXPECT_EQ(untouched.GetRowCount(), rows);
    SetSettings(nullptr);
}
