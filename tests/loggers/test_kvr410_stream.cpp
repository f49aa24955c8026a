// Decoding the KVR410's recording stream: streams written by hand from the
// documented format, one table of cases.
#include "common/base/DayTime.h"
#include "loggers/kvr410/KVR410Stream.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kvr410::StreamOutcome;

// Times are compared as the values daytime::Encode produces, so the expectations are built through
// the same encoding.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, 0});
}

// The facts fix the logger's own day, the configuration, the interval in seconds, whether the
// logger keeps start and stop times, and the channel base. The bytes go in as a pointer and size
// over stream, which stays alive for the whole call.
kvr410::DecodedStream Decode(const QByteArray& stream, int configuration, int interval = 600,
                             bool startStop = true, int base = 0) {
    const kvr410::StreamFacts facts{Day(2024, 3, 10), configuration, interval, startStop, base};
    return kvr410::DecodeStream(
        {reinterpret_cast<const std::uint8_t*>(stream.constData()), std::size_t(stream.size())},
        facts);
}

// One channel's value expected in the last decoded row.
struct Expected {
    int channel;
    double value;
};

struct Case {
    const char* name;
    const char* stream;
    int configuration;
    StreamOutcome outcome;
    std::vector<Expected> lastRow; // values of the last row
};

} // namespace

TEST(KVR410Stream, RecordsAndOutcomes) {
    using namespace kvr410;
    // A record starts at '.', and a value is a sign with four digits in tenths (+0215 is 21.5,
    // -0012 is -1.2). The header of time and date follows the records after '@'. The configuration
    // decides which channels the values fill and in what order. Per the case names, the state is
    // taken in tenths, capped at 0.1 and multiplied by 10, so +5 gives 0.5, then 0.1, then 1.
    const Case cases[] = {
        {"configuration 23 in its reading order",
         ".+0215-0012+0234+0450+1@12:00:00 15.03.24\r",
         23,
         StreamOutcome::Rows,
         {{T3, 21.5}, {T4, -1.2}, {T1, 23.4}, {F1, 45.0}, {State, 1}}},
        {"configuration 20, state limited to 0.1 then times 10",
         ".+0200+0500+5@12:00:00 15.03.24",
         20,
         StreamOutcome::Rows,
         {{T1, 20.0}, {F1, 50.0}, {State, 1}}},
        {"negative state becomes 0",
         ".+0200+0500-3@12:00:00 15.03.24",
         20,
         StreamOutcome::Rows,
         {{State, 0}}},
        {"configuration 28",
         ".+0200+0500+0+0111+0222@12:00:00 15.03.24",
         28,
         StreamOutcome::Rows,
         {{T1, 20.0}, {F1, 50.0}, {State, 0}, {T2, 11.1}, {F2, 22.2}}},
        {"configuration 31",
         ".+0001+0002+0003+0004+1+0006+0007@12:00:00 15.03.24",
         31,
         StreamOutcome::Rows,
         {{T3, 0.1}, {T4, 0.2}, {T1, 0.3}, {F1, 0.4}, {State, 1}, {T2, 0.6}, {F2, 0.7}}},
        {"x is skipped, values keep their places",
         ".+0215x-0012xx+0234+0450+0@12:00:00 15.03.24",
         23,
         StreamOutcome::Rows,
         {{T3, 21.5}, {T4, -1.2}, {T1, 23.4}, {F1, 45.0}}},
        {"a sign and seven digits are no value",
         ".+1234567+0100+0200+0@12:00:00 15.03.24",
         20,
         StreamOutcome::Rows,
         {{T1, 10.0}, {F1, 20.0}, {State, 0}}},
        {"a sign without digits is a value of 0",
         ".+a+0100+1@12:00:00 15.03.24",
         20,
         StreamOutcome::Rows,
         {{T1, 0.0}, {F1, 10.0}, {State, 1}}},
        {"missing values are 0",
         ".+0100@12:00:00 15.03.24",
         31,
         StreamOutcome::Rows,
         {{T3, 10.0}, {T4, 0}, {F2, 0}}},
        {"configuration 21 stores only the time",
         ".+0100+0200@12:00:00 15.03.24",
         21,
         StreamOutcome::Rows,
         {}},
        {"configuration 19 is not decoded",
         ".+0100@12:00:00 15.03.24",
         19,
         StreamOutcome::NotDecodable,
         {}},
        {"no record mark", "+0100+0200@12:00:00 15.03.24", 20, StreamOutcome::NoRecords, {}},
        {"no header", ".+0100+0200+1.+0100+0200+1", 20, StreamOutcome::NoHeader, {}},
        {"a header at the very start", "@12:00:00 15.03.24.+0100", 20, StreamOutcome::NoHeader, {}},
        {"hour 25 in the header", ".+0100@25:00:00 15.03.24", 20, StreamOutcome::BadHeaderTime, {}},
        {"month 13 in the header",
         ".+0100@12:00:00 15.13.24",
         20,
         StreamOutcome::BadHeaderTime,
         {}},
    };
    // Outcomes other than Rows must leave no rows, so those cases stop after that check.
    for (const Case& c : cases) {
        const DecodedStream decoded = Decode(QByteArray(c.stream), c.configuration);
        EXPECT_EQ(decoded.outcome, c.outcome) << c.name;
        if (c.outcome != StreamOutcome::Rows) {
            EXPECT_TRUE(decoded.rows.Empty()) << c.name;
            continue;
        }
        // Asserted so that the index below cannot wrap around from 0 - 1.
        ASSERT_FALSE(decoded.rows.Empty()) << c.name;
        // Only the last row is checked, the record next to the header.
        const std::size_t last = decoded.rows.Rows() - 1;
        for (const Expected& e : c.lastRow)
            EXPECT_NEAR(decoded.rows.Value(e.channel, last), e.value, 1e-9)
                << c.name << " " << e.channel;
        // Configuration 21 yields rows with times but no channels, which an empty lastRow alone
        // would not prove.
        if (c.configuration == 21) {
            EXPECT_TRUE(decoded.rows.Channels().empty()) << c.name;
        }
    }
}

// The last record takes the header's 12:00, and each earlier one is placed an interval of 600 s
// sooner, so 11:50 and then 11:40. Row 1's F1 of +0201 reads 20.1.
TEST(KVR410Stream, RecordsAreTimedBackwardsFromTheHeader) {
    // Three records, interval 600 s, header 12:00:00 on 15 March 2024.
    const QByteArray stream = ".+0100+0200+0.+0101+0201+0.+0102+0202+1@12:00:00 15.03.24\r";
    const kvr410::DecodedStream withDate = Decode(stream, 20, 600, true);
    ASSERT_EQ(withDate.rows.Rows(), 3u);
    EXPECT_NEAR(withDate.rows.Time(0), Day(2024, 3, 15, 11, 40), 1e-9);
    EXPECT_NEAR(withDate.rows.Time(1), Day(2024, 3, 15, 11, 50), 1e-9);
    EXPECT_NEAR(withDate.rows.Time(2), Day(2024, 3, 15, 12, 0), 1e-9);
    EXPECT_NEAR(withDate.rows.Value(kvr410::F1, 1), 20.1, 1e-9);

    // A logger without start and stop times: the date is the logger's own
    // (10 March), also when the header carries a date.
    const kvr410::DecodedStream timeOnly = Decode("..@12:00:00", 20, 7200, false);
    // "..@12:00:00" holds two empty records and a header without a date. With no start and stop
    // times the day is the facts' own, and 7200 s back from 12:00 gives 10:00.
    ASSERT_EQ(timeOnly.rows.Rows(), 2u);
    EXPECT_NEAR(timeOnly.rows.Time(1), Day(2024, 3, 10, 12), 1e-9);
    EXPECT_NEAR(timeOnly.rows.Time(0), Day(2024, 3, 10, 10), 1e-9); // 2 h: 1/12 day
    // Even when the header carries a date, startStop false keeps the facts' day.
    EXPECT_NEAR(Decode(stream, 20, 600, false).rows.Time(2), Day(2024, 3, 10, 12), 1e-9);
    // A header cut after the minutes has second 0.
    EXPECT_NEAR(Decode(".@12:34", 20).rows.Time(0), Day(2024, 3, 10, 12, 34), 1e-9);
}

TEST(KVR410Stream, ChannelOffsetMovesTheBlock) {
    const kvr410::DecodedStream decoded =
        Decode(".+0100+0200+1@12:00:00 15.03.24", 20, 600, true, 14);
    EXPECT_EQ(decoded.rows.Channels(), (std::vector<int>{14, 15, 18}));
    EXPECT_NEAR(decoded.rows.Value(18, 0), 1.0, 1e-12);
}

// The stream holds RecordIndexSize + 3 empty records, and all of them are counted in recordsFound.
// Only RecordIndexSize rows are kept, and the last kept row lies three intervals of 60 s before
// 12:00, at 11:57. So the dropped records are the three next to the header, and the kept ones have
// the times they would have had anyway.
TEST(KVR410Stream, RecordsBeyondTheIndexAreCutAndTheRestKeepTheirTimes) {
    const std::size_t extra = 3;
    QByteArray stream(qsizetype(kvr410::RecordIndexSize + extra), '.');
    stream.append("@12:00:00 15.03.24");
    const kvr410::DecodedStream decoded = Decode(stream, 20, 60);
    EXPECT_TRUE(decoded.recordsCut);
    EXPECT_EQ(decoded.recordsFound, kvr410::RecordIndexSize + extra);
    ASSERT_EQ(decoded.rows.Rows(), kvr410::RecordIndexSize);
    // The last kept record lies three intervals before the header's time.
    EXPECT_NEAR(decoded.rows.Time(decoded.rows.Rows() - 1), Day(2024, 3, 15, 11, 57), 1e-6);
}

// A fixed seed makes the 2000 byte strings the same on every run. The only check is that decoding
// returns and that every row's time is finite.
TEST(KVR410Stream, GarbageNeverReadsPastTheStream) {
    std::uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 63, taken from the state before the inner loop advances it.
        const int length = int(state % 64);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            static const char alphabet[] = ".@+-0123456789x: \r\0";
            // sizeof counts the literal's closing NUL, so subtracting 1 leaves 19 choices, the
            // explicit '\0' among them.
            bytes.append(alphabet[(state >> 16) % (sizeof alphabet - 1)]);
        }
        // state % 12 spreads the configurations over 20 to 31.
        const kvr410::DecodedStream decoded = Decode(bytes, 20 + int(state % 12));
        for (std::size_t row = 0; row < decoded.rows.Rows(); ++row)
            EXPECT_TRUE(std::isfinite(decoded.rows.Time(row)));
    }
}
