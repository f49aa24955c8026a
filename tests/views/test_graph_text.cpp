/*
 * Tests the graphtext helpers, which need no document: duration labels in two languages, the
 * halving fold that turns several rows into one column value, and the table of twelve graph
 * date-time formats with its fallback for bad indices.
 */
#include "views/GraphText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(GraphText, DurationLabelSplitsDaysHoursMinutesSeconds) {
    // Durations are given in days, and one second is 1/86400 of a day.
    const double second = 1.0 / 86400.0;
    const struct {
        double days;
        int language;
        const char* text;
    } cases[] = {
        {0.0, 1, "000 Day(s) 00:00:00 H:M:S"},
        {0.0, 2, "000 Day(s) 00:00:00 H:M:S"},
        {1 + (2 * 3600 + 3 * 60 + 4) * second, 1, "001 Day(s) 02:03:04 H:M:S"},
        {1 + (2 * 3600 + 3 * 60 + 4) * second, 0, "001 Tag(e) 02:03:04 H:M:S"},
        {(86400 - 0.4) * second, 1, "001 Day(s) 00:00:00 H:M:S"}, // rounds up into a day
        {59 * second, 1, "000 Day(s) 00:00:59 H:M:S"},
        {1234.5, 1, "1234 Day(s) 12:00:00 H:M:S"},
        {-0.5, 1, "-000 Day(s) 12:00:00 H:M:S"},
    };
    // Language 0 gives "Tag(e)", and languages 1 and 2 give "Day(s)". 86399.6 s rounds up to a
    // whole day, and a negative duration gets a minus sign before the day count.
    for (const auto& c : cases)
        EXPECT_EQ(graphtext::DurationLabel(c.days, c.language).toStdString(), c.text) << c.days;
}

// The first row of a column starts the running value. Each further row is averaged with it, so
// later rows weigh more.
TEST(GraphText, FoldingHalvesTowardsEachFurtherRow) {
    const std::vector<double> rows = {1, 2, 3, 10};
    auto at = [&](std::int64_t i) { return rows[size_t(i)]; };
    // Three rows in one column: (1+1)/2 = 1, (2+1)/2 = 1.5, (3+1.5)/2 = 2.25.
    EXPECT_DOUBLE_EQ(graphtext::FoldRows(at, 0.0, 3.0), 2.25);
    // Less than one row per column: the row itself.
    EXPECT_DOUBLE_EQ(graphtext::FoldRows(at, 1.4, 0.5), 2.0);
    // An empty window (step 0) shows the row at r.
    EXPECT_DOUBLE_EQ(graphtext::FoldRows(at, 3.0, 0.0), 10.0);
    // Not-a-number values count as 0.
    const std::vector<double> gaps = {NAN, 4, NAN};
    EXPECT_DOUBLE_EQ(graphtext::FoldRows([&](std::int64_t i) { return gaps[size_t(i)]; }, 0.0, 3.0),
                     1.0); // 0, (4 + 0) / 2 = 2, (0 + 2) / 2 = 1
}

TEST(GraphText, TwelveLabelFormatsAndFallback) {
    EXPECT_EQ(graphtext::DateTimeFormats().size(), 12u);
    EXPECT_EQ(graphtext::DateTimeFormat(6), QStringLiteral("yyyy-mm-dd hh:nn"));
    EXPECT_EQ(graphtext::DateTimeFormat(11), QStringLiteral("mm.dd.yy hh:nn"));
    // Index 12 is one past the table and falls back to entry 0. The negative index -1 yields
    // "yyyy-mm-dd hh:nn:ss".
    EXPECT_EQ(graphtext::DateTimeFormat(12), graphtext::DateTimeFormat(0));
    EXPECT_EQ(graphtext::DateTimeFormat(-1), QStringLiteral("yyyy-mm-dd hh:nn:ss"));
}

} // namespace
