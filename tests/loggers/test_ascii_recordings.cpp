// Decoding the KVR420's and HGX57S's recording streams, written by hand from
// the documented format, and the gap-filling passes their rows run over the
// whole document when they are appended.
#include "TestSettings.h"
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "loggers/hgx57s/HGX57SStream.h"
#include "loggers/kvr420/KVR420Stream.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

std::span<const std::uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

ascii::DecodedStream DecodeKVR420(const QByteArray& stream, int configuration = 27, int base = 0) {
    return ascii::DecodeStream(Span(stream), {Day(2024, 3, 10), configuration, 600, false, base},
                               kvr420::StreamLayout);
}

ascii::DecodedStream DecodeHGX57S(const QByteArray& stream) {
    return ascii::DecodeStream(Span(stream), {Day(2024, 3, 10), 0, 600, false, 0},
                               hgx57s::StreamLayout);
}

// A document with `rows` rows one minute apart whose channels 0..9 hold
// the given values.
void AddRows(cFile& document, const std::vector<std::vector<double>>& rows) {
    for (const std::vector<double>& values : rows) {
        const int row = document.GetRowCount();
        document.SetTime(row, Day(2024, 3, 1) + row / 1440.0);
        for (std::size_t channel = 0; channel < values.size(); ++channel)
            document.SetValue(int(channel), row, values[channel]);
        document.SetRowCount(row + 1);
    }
}

std::vector<double> Row(const cFile& document, int row, int first, int count) {
    std::vector<double> values;
    for (int channel = first; channel < first + count; ++channel)
        values.push_back(document.GetValue(channel, row));
    return values;
}

void ExpectRow(const cFile& document, int row, const std::vector<double>& expected) {
    const std::vector<double> values = Row(document, row, 0, int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-9) << "row " << row << ", channel " << i;
}

// A document needs the program's settings.
class GapFilling : public ::testing::Test {
protected:
    ~GapFilling() override { SetSettings(nullptr); }
    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_ = InstallTestSettings(dir_.path());
    cFile document_;
};

} // namespace

TEST(KVR420Stream, RecordsAndOutcomes) {
    using ascii::StreamOutcome;
    const struct {
        const char* name;
        const char* stream;
        int configuration;
        StreamOutcome outcome;
        std::size_t rows;
    } cases[] = {
        {"five values in their channels", ".+0110+0120+0215+0450+5@12:00:00\r", 27,
         StreamOutcome::Rows, 1},
        {"any configuration 20..31 decodes alike", ".+0110+0120+0215+0450+5@12:00:00", 20,
         StreamOutcome::Rows, 1},
        {"configuration 32 decodes nothing", ".+0110@12:00:00", 32, StreamOutcome::NotDecodable, 0},
        {"no header", ".+0110+0120", 27, StreamOutcome::NoHeader, 0},
        {"header at the very start", "@12:00:00.+0110", 27, StreamOutcome::NoHeader, 0},
        {"no record", "+0110@12:00:00", 27, StreamOutcome::NoRecords, 0},
        {"hour 25", ".+0110@25:00:00", 27, StreamOutcome::BadHeaderTime, 0},
    };
    for (const auto& c : cases) {
        const ascii::DecodedStream decoded = DecodeKVR420(c.stream, c.configuration);
        EXPECT_EQ(decoded.outcome, c.outcome) << c.name;
        EXPECT_EQ(decoded.rows.Rows(), c.rows) << c.name;
    }
    const ascii::DecodedStream decoded = DecodeKVR420(".+0110+0120+0215+0450+5@12:00:00\r", 27, 5);
    const double expected[] = {21.5, 45.0, 11.0, 12.0, 0.5}; // the fifth as read
    for (int channel = 0; channel < 5; ++channel)
        EXPECT_NEAR(decoded.rows.Value(5 + channel, 0), expected[channel], 1e-9) << channel;
    EXPECT_NEAR(decoded.rows.Time(0), Day(2024, 3, 10, 12), 1e-9) << "the logger's date";
}

// The last "@" gives the time; records between two at signs are read too,
// and a record after the last one holds nothing.
TEST(KVR420Stream, TheLastHeaderCounts) {
    const ascii::DecodedStream decoded =
        DecodeKVR420(".+0010+0020+0030+0040+1@08:00:00.+0011+0021+0031+0041+2@12:00:00.+0099");
    ASSERT_EQ(decoded.outcome, ascii::StreamOutcome::Rows);
    ASSERT_EQ(decoded.rows.Rows(), 3u);
    EXPECT_NEAR(decoded.rows.Time(2), Day(2024, 3, 10, 12), 1e-9);
    EXPECT_NEAR(decoded.rows.Time(0), Day(2024, 3, 10, 11, 40), 1e-9);
    EXPECT_NEAR(decoded.rows.Value(kvr420::Third, 1), 1.1, 1e-9);
    for (int channel = 0; channel < 5; ++channel)
        EXPECT_EQ(decoded.rows.Value(channel, 2), 0.0) << "after the header: no characters";
}

// Old rows whose five channels are all 0 take the first later row's values,
// also one from this read-out; then rows whose fifth value is 0 do the same.
TEST_F(GapFilling, KVR420PassesRunOverTheWholeDocument) {
    cFile& document = document_;
    AddRows(document, {{0, 0, 0, 0, 0, 7}, {1, 2, 3, 4, 5, 7}, {0, 0, 0, 0, 0, 7}});
    const ascii::DecodedStream decoded = DecodeKVR420(
        ".+0000+0000+0000+0000+0.+0030+0040+0010+0020+0000.+0031+0041+0011+0021+0009@12:00:00");
    ASSERT_TRUE(decoded.rows.AppendTo(document, 2));
    ASSERT_EQ(document.GetRowCount(), 6);
    ExpectRow(document, 0, {1, 2, 3, 4, 5}); // an old row from an old one
    EXPECT_EQ(Row(document, 2, 0, 5), Row(document, 5, 0, 5)) << "from this read-out";
    EXPECT_EQ(Row(document, 3, 0, 5), Row(document, 5, 0, 5)) << "an empty record";
    EXPECT_EQ(Row(document, 4, 0, 5), Row(document, 5, 0, 5)) << "fifth value 0";
    ExpectRow(document, 5, {1.1, 2.1, 3.1, 4.1, 0.9});
    EXPECT_EQ(document.GetValue(5, 0), 7.0) << "other channels stay";
}

TEST_F(GapFilling, HGX57SHasTwoValuesAndOnePass) {
    const ascii::DecodedStream three = DecodeHGX57S(".+0215+0450+0999@12:00:00\r");
    ASSERT_EQ(three.rows.Rows(), 1u);
    EXPECT_NEAR(three.rows.Value(hgx57s::First, 0), 21.5, 1e-9);
    EXPECT_NEAR(three.rows.Value(hgx57s::Second, 0), 45.0, 1e-9);
    EXPECT_EQ(three.rows.Channels(), (std::vector<int>{0, 1})) << "the third is ignored";
    EXPECT_EQ(DecodeHGX57S(".+0215").outcome, ascii::StreamOutcome::NoHeader);

    // Rows another page added whose channels 0 and 1 are 0 take the first
    // later row's two values; a row with one of them set stays.
    cFile& document = document_;
    AddRows(document, {{0, 0, 9}, {0, 3, 9}, {0, 0, 9}});
    const ascii::DecodedStream decoded = DecodeHGX57S(".+0000+0000.+0215+0450.+0000+0000@12:00:00");
    ASSERT_TRUE(decoded.rows.AppendTo(document, 3));
    ASSERT_EQ(document.GetRowCount(), 6);
    ExpectRow(document, 0, {0, 3, 9});
    ExpectRow(document, 1, {0, 3, 9});
    for (int row : {2, 3})
        ExpectRow(document, row, {21.5, 45.0});
    ExpectRow(document, 5, {0, 0}); // no later row to take from
}

// Streams of the stream's own characters in any order: the whole-stream scan
// with records after the last header never reads past the bytes.
TEST(KVR420Stream, GarbageNeverReadsPastTheStream) {
    std::uint32_t state = 54321;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int length = int(state % 64);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            static const char alphabet[] = ".@+-0123456789x: \r\0";
            bytes.append(alphabet[(state >> 16) % (sizeof alphabet - 1)]);
        }
        for (const ascii::DecodedStream& decoded :
             {DecodeKVR420(bytes, 20 + int(state % 12)), DecodeHGX57S(bytes)}) {
            for (std::size_t row = 0; row < decoded.rows.Rows(); ++row)
                EXPECT_TRUE(std::isfinite(decoded.rows.Time(row)));
        }
    }
}
