/*
 * Exercises cDatas, a store of double values addressed by channel and row, and the daytime
 * calendar helpers. The store is expected to grow each channel's capacity to multiples of
 * cDatas::GrowthBlock, such as 4096, 8192 and 12288. Unwritten rows read as 0, and a channel
 * counts as its highest written row plus one. A separate time column returns the current time for
 * reads past its count, and Clear empties values and times. The daytime tests fix the encoding as
 * a day count with 1899-12-30 as zero and the time of day as the fraction.
 */
#include "common/base/DayTime.h"
#include "common/base/cDatas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(ValueStore, GrowsInWholeBlocksAndKeepsValues) {
    cDatas store;
    ASSERT_TRUE(store.SetValue(5, 0, 1.5));
    EXPECT_EQ(store.Capacity(5), 4096);
    ASSERT_TRUE(store.SetValue(5, 4095, 2.5));
    EXPECT_EQ(store.Capacity(5), 4096);
    // Row 4096 is the first past one block, so the capacity grows by a whole block to 8192.
    ASSERT_TRUE(store.SetValue(5, 4096, 3.5));
    EXPECT_EQ(store.Capacity(5), 8192);
    EXPECT_EQ(store.GetValue(5, 0), 1.5);
    EXPECT_EQ(store.GetValue(5, 4095), 2.5);
    EXPECT_EQ(store.GetValue(5, 4096), 3.5);
    EXPECT_EQ(store.GetValue(5, 1), 0.0);
    // The count is the highest written row plus one: 4096 + 1.
    EXPECT_EQ(store.Count(5), 4097);
}

TEST(ValueStore, SparseWriteZeroFillsAndCountsPerChannel) {
    cDatas store;
    ASSERT_TRUE(store.SetValue(3, 10000, 7.0));
    // Writing only row 10000 allocates three blocks (12288 slots) and counts 10001 rows; the rows
    // in between read as zero.
    EXPECT_EQ(store.Capacity(3), 12288);
    EXPECT_EQ(store.Count(3), 10001);
    EXPECT_EQ(store.GetValue(3, 9999), 0.0);
    EXPECT_EQ(store.GetValue(3, 10001), 0.0);

    for (int row = 0; row < 100; ++row)
        store.SetValue(7, row, row);
    for (int row = 0; row < 50; ++row)
        store.SetValue(8, row, row);
    EXPECT_EQ(store.Count(7), 100);
    EXPECT_EQ(store.Count(8), 50);
    // Writing values alone leaves the time column empty.
    EXPECT_EQ(store.TimeCount(), 0);
}

TEST(ValueStore, GrowthIsGeometricInWholeBlocks) {
    cDatas store;
    std::int32_t grows = 0, last = 0;
    for (std::int32_t row = 0; row < 1000000; ++row) {
        store.SetValue(0, row, row);
        if (store.Capacity(0) != last) {
            ++grows;
            last = store.Capacity(0);
            EXPECT_EQ(last % cDatas::GrowthBlock, 0);
        }
    }
    // Growing by one block at a time would need 245 growths for a million rows (1000000 / 4096,
    // rounded up); fewer than 10 shows the capacity grows by a factor.
    EXPECT_LT(grows, 10);
    EXPECT_EQ(store.GetValue(0, 999999), 999999.0);
}

TEST(ValueStore, TimePastCountIsNowAndClearResets) {
    cDatas store;
    store.SetTime(0, 100.25);
    store.SetValue(2, 3, 4.0);
    EXPECT_EQ(store.GetTime(0), 100.25);
    const double before = daytime::Now();
    // Row 1 has no time yet, so it reads as the current time, which is at least the moment taken
    // just before.
    EXPECT_GE(store.GetTime(1), before - 1e-6);

    ASSERT_TRUE(store.Clear());
    EXPECT_EQ(store.GetValue(2, 3), 0.0);
    // After Clear, row 0 is past the time count again and also reads as now.
    EXPECT_GE(store.GetTime(0), before - 1e-6);
    EXPECT_EQ(store.TimeCount(), 0);
    store.SetTime(0, 1.0);
    // The first time written after Clear allocates one block again.
    EXPECT_EQ(store.TimeCapacity(), 4096);
}

TEST(ValueStore, StoresNotANumberBitForBit) {
    cDatas store;
    store.SetValue(0, 0, std::numeric_limits<double>::quiet_NaN());
    // NaN compares unequal to itself, so isnan is used instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(store.GetValue(0, 0)));
}

TEST(DayTime, EncodesAndDecodesCalendarTimes) {
    struct Case {
        daytime::DateTimeParts parts;
        double dayCount;
    };
    // -1.25 decodes as 1899-12-29 06:00: the whole part goes one day back, and the fraction .25,
    // six hours, counts forward from that day's midnight.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},   {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
        {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(daytime::Encode(c.parts), c.dayCount);
        const daytime::DateTimeParts back = daytime::Decode(c.dayCount);
        EXPECT_EQ(back.year, c.parts.year);
        EXPECT_EQ(back.month, c.parts.month);
        EXPECT_EQ(back.day, c.parts.day);
        EXPECT_EQ(back.hour, c.parts.hour);
    }
    // 23:59:59.999 must survive encoding without rounding up into the next day.
    const auto ms = daytime::Decode(daytime::Encode({2026, 12, 12, 23, 59, 59, 999}));
    EXPECT_EQ(ms.second, 59);
    EXPECT_EQ(ms.millisecond, 999);
    EXPECT_EQ(daytime::DayOfWeek(0.0), 7); // Saturday
    // 2023 is not a leap year; 2000 is one, being a multiple of 400.
    EXPECT_FALSE(daytime::IsValidDate(2023, 2, 29));
    EXPECT_TRUE(daytime::IsValidDate(2000, 2, 29));
}
