// Statistics of an item over a time window: moments, ranges, counts,
// percents, weighted average and the statistics text.
#include "document/cFile.h"
#include "document/cStatValues.h"
#include "settings/cAppSettings.h"

#include "TestSettings.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double Day0 = 45299.0; // 2024-01-08
// Row r is recorded at Day0 + r/24, so the rows lie one hour apart.
constexpr double Hour = 1.0 / 24;

// Settings are installed in a temporary folder with language 1, full statistics and fixed date and
// time formats, so the text output is predictable, and formula 0 is set to M1*2. The cFile is
// created only after that, so it compiles this formula.
class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->Language = 1;
        settings_->FullStat = true;
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        settings_->FormulaTexts[0] = QStringLiteral("M1*2");
        file_ = std::make_unique<cFile>();
    }
    void TearDown() override {
        file_.reset();
        SetSettings(nullptr);
    }

    // Channel 0 (item 0) holds the values, one per hour from Day0.
    void Record(const std::vector<double>& values) {
        // Each value goes to channel 0 at the next hour. RowCount is set to the number of values,
        // and CalcRanges fills in the item ranges that StatSelectItem reads later.
        for (int row = 0; row < int(values.size()); ++row) {
            file_->SetTime(row, Time(row));
            file_->SetValue(0, row, values[row]);
        }
        file_->SetRowCount(int(values.size()));
        file_->CalcRanges();
    }
    static double Time(int row) { return Day0 + row * Hour; }

    // The request asks for `ranges` classes of equal width between low and high, over a window
    // from the first row to the last recorded row.
    cStatValues Request(int ranges, double low, double high, int item = 0) {
        cStatValues stats;
        stats.item = item;
        stats.rangeCount = ranges;
        stats.rangeMin = low;
        stats.rangeMax = high;
        stats.from = Time(0);
        stats.to = Time(file_->GetRowCount() - 1);
        return stats;
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> file_;
};

TEST_F(StatisticsTest, OneToFourInTwoRanges) {
    Record({1, 2, 3, 4});
    cStatValues stats = Request(2, 0, 4);
    file_->CalcStatistics(stats);

    EXPECT_DOUBLE_EQ(stats.lower[0], 0);
    EXPECT_DOUBLE_EQ(stats.upper[0], 2);
    EXPECT_DOUBLE_EQ(stats.lower[1], 2);
    EXPECT_DOUBLE_EQ(stats.upper[1], 4);
    EXPECT_DOUBLE_EQ(stats.centre[1], 3);
    EXPECT_EQ(stats.count[0], 1); // 2 belongs to the second range
    EXPECT_EQ(stats.count[1], 3); // 4 is inside the last range's upper limit
    EXPECT_DOUBLE_EQ(stats.percent[0], 25);
    EXPECT_DOUBLE_EQ(stats.percent[1], 75);
    // The weighted average weights range centres by their counts: (1*1 + 3*3) / 4 = 2.5.
    EXPECT_DOUBLE_EQ(stats.weightedAverage, 2.5);

    EXPECT_NEAR(double(stats.mean), 2.5, 1e-15);
    // Moments are those of the population. The variance of 1 to 4 is 1.25, m4 is the mean fourth
    // deviation 2.5625, and the kurtosis is m4 / variance² = 2.5625 / 1.5625.
    EXPECT_NEAR(double(stats.variance), 1.25, 1e-15);
    EXPECT_NEAR(double(stats.m3), 0, 1e-15);
    EXPECT_NEAR(double(stats.m4), 2.5625, 1e-15);
    EXPECT_NEAR(double(stats.skew), 0, 1e-15);
    EXPECT_NEAR(double(stats.kurtosis), 2.5625 / 1.5625, 1e-15);
    // The total variance is the sum of squared deviations, 2.25 + 0.25 + 0.25 + 2.25 = 5, and the
    // norm is sqrt(1 + 4 + 9 + 16).
    EXPECT_NEAR(double(stats.totalVariance), 5, 1e-15);
    // The window pass replaces the sample deviation by the population one.
    EXPECT_NEAR(double(stats.stdDev), std::sqrt(1.25), 1e-15);
    EXPECT_NEAR(double(stats.norm), std::sqrt(30.0), 1e-15);
    EXPECT_DOUBLE_EQ(stats.minimum, 1);
    EXPECT_DOUBLE_EQ(stats.maximum, 4);
}

TEST_F(StatisticsTest, ValuesOutsideTheRangesStillEnterMeanAndNorm) {
    Record({-1, 1, 2, 3, 10});
    cStatValues stats = Request(2, 0, 4);
    file_->CalcStatistics(stats);
    EXPECT_EQ(stats.count[0], 1);
    EXPECT_EQ(stats.count[1], 2);
    // Percents are taken of the 3 values inside the ranges, not of all 5 rows. Mean and norm still
    // use -1 and 10: 15 / 5 = 3 and sqrt(115).
    EXPECT_NEAR(stats.percent[0], 100.0 / 3, 1e-12);
    EXPECT_NEAR(stats.percent[1], 200.0 / 3, 1e-12);
    EXPECT_NEAR(stats.weightedAverage, (1 + 2 * 3) / 3.0, 1e-12);
    EXPECT_NEAR(double(stats.mean), 3, 1e-15);
    EXPECT_NEAR(double(stats.norm), std::sqrt(115.0), 1e-12);
    EXPECT_DOUBLE_EQ(stats.minimum, -1);
    EXPECT_DOUBLE_EQ(stats.maximum, 10);
}

TEST_F(StatisticsTest, EmptyWindowKeepsThePreviousMomentsAndZeroesPercents) {
    Record({1, 2, 3, 4});
    cStatValues stats = Request(2, 0, 4);
    file_->CalcStatistics(stats);
    const cStatValues before = stats;

    // With no row in the window, counts and percents fall to 0, while the moments and extremes
    // keep the previous call's values.
    stats.from = Time(10); // after every row
    stats.to = Time(12);
    file_->CalcStatistics(stats);
    EXPECT_EQ(stats.mean, before.mean);
    EXPECT_EQ(stats.variance, before.variance);
    EXPECT_EQ(stats.stdDev, before.stdDev);
    EXPECT_EQ(stats.norm, before.norm);
    EXPECT_EQ(stats.minimum, before.minimum);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stats.count[i], 0);
        EXPECT_EQ(stats.percent[i], 0);
    }
    EXPECT_EQ(stats.weightedAverage, 0); // no value in any range
}

TEST_F(StatisticsTest, MomentsRunFromTheFirstRowAtFromToTheFirstRowAtTo) {
    Record({0, 1, 2, 3, 4, 5, 6, 7});
    cStatValues stats = Request(1, 0, 10);
    // from on row 2, to between rows 4 and 5: the moments take rows 2..5,
    // the window pass rows 2..4.
    stats.from = Time(2);
    stats.to = Time(4) + Hour / 2;
    file_->CalcStatistics(stats);
    EXPECT_DOUBLE_EQ(stats.minimum, 2);
    EXPECT_DOUBLE_EQ(stats.maximum, 5);
    EXPECT_NEAR(double(stats.totalVariance), 5, 1e-15); // of 2, 3, 4, 5
    EXPECT_NEAR(double(stats.mean), 3, 1e-15);          // of 2, 3, 4
    EXPECT_EQ(stats.count[0], 3);

    // A window given backwards: the moments still see rows 3..6, the window
    // pass sees nothing.
    stats.from = Time(6);
    stats.to = Time(3);
    file_->CalcStatistics(stats);
    EXPECT_DOUBLE_EQ(stats.minimum, 3);
    EXPECT_DOUBLE_EQ(stats.maximum, 6);
    EXPECT_EQ(stats.count[0], 0);
}

TEST_F(StatisticsTest, UndefinedMomentsKeepTheirPreviousValues) {
    // The first call, over rows 0 to 3 with values 1 to 4, sets the skew and kurtosis that the
    // constant window must leave alone.
    Record({1, 2, 3, 4, 5, 5, 5, 5});
    cStatValues stats = Request(1, 0, 10);
    stats.to = Time(3);
    file_->CalcStatistics(stats);
    const long double skew = stats.skew;

    // Constant values: variance 0, so skew and kurtosis cannot be computed;
    // the rest is computed for the new window.
    stats.from = Time(4);
    stats.to = Time(7);
    file_->CalcStatistics(stats);
    EXPECT_EQ(stats.skew, skew);
    // 2.5625 / 1.5625 is the kurtosis of 1 to 4 from the first call, kept just like the skew.
    EXPECT_NEAR(double(stats.kurtosis), 2.5625 / 1.5625, 1e-15);
    EXPECT_DOUBLE_EQ(stats.minimum, 5);
    EXPECT_DOUBLE_EQ(stats.maximum, 5);
    EXPECT_EQ(double(stats.totalVariance), 0);
    EXPECT_EQ(double(stats.mean), 5);
    EXPECT_EQ(double(stats.stdDev), 0);
}

TEST_F(StatisticsTest, FormulaItemsKeepTheMomentsButEnterTheWindow) {
    Record({1, 2, 3, 4});
    // Item 8 is a formula item showing formula 0, M1*2, so its values are 2, 4, 6 and 8.
    ASSERT_EQ(file_->GetItem(8).ItemKind, ItemFormula);
    cStatValues stats = Request(2, 0, 8, 8);
    // Preset m3 and minimum values show that a formula item leaves these fields as they are, while
    // the mean and counts are recomputed.
    stats.m3 = 11;
    stats.minimum = -3;
    file_->CalcStatistics(stats);
    EXPECT_EQ(double(stats.m3), 11);
    EXPECT_EQ(stats.minimum, -3);
    EXPECT_NEAR(double(stats.mean), 5, 1e-15); // 2, 4, 6, 8
    EXPECT_EQ(stats.count[0], 1);
    EXPECT_EQ(stats.count[1], 3);
}

// The window pass reads the rows in blocks: across block ends, over a
// channel stored shorter than the recording (its missing values are 0) and
// for a formula item the figures are those of adding value by value.
TEST_F(StatisticsTest, LongWindowsGiveTheFiguresOfAddingValueByValue) {
    // Rows from 9000 on have times but no stored channel value, so they read as 0, and the formula
    // M1*2 gives 0 for them too.
    constexpr int Rows = 10000;
    constexpr int StoredValues = 9000;
    for (int row = 0; row < Rows; ++row) {
        file_->SetTime(row, Time(row));
        if (row < StoredValues)
            file_->SetValue(0, row, std::sin(row * 0.37) * 40.0 + 10.0);
    }
    file_->SetRowCount(Rows);
    for (const int item : {0, 8}) {
        cStatValues stats = Request(7, -25, 45, item);
        stats.from = Time(1234);
        stats.to = Time(9876);
        file_->CalcStatistics(stats);
        long double sum = 0, squares = 0;
        std::vector<int> counts(7, 0);
        // This reference pass puts each value into the first range whose lower limit it reaches
        // and whose upper limit it stays below; the last range also takes its upper limit.
        for (int row = 1234; row <= 9876; ++row) {
            const double value = file_->GetItemValue(item, row);
            sum += value;
            squares += static_cast<long double>(value) * value;
            for (int i = 0; i < 7; ++i) {
                if (stats.lower[i] <= value &&
                    (i == 6 ? value <= stats.upper[i] : value < stats.upper[i])) {
                    ++counts[i];
                    break;
                }
            }
        }
        const long double n = 9876 - 1234 + 1;
        // Exact equality is required: the block-wise pass must give the same long double results
        // as this summation value by value. The variance is the mean of the squares minus the
        // squared mean.
        EXPECT_EQ(stats.mean, sum / n) << item;
        EXPECT_EQ(stats.variance, squares / n - (sum / n) * (sum / n)) << item;
        EXPECT_EQ(stats.norm, std::sqrt(squares)) << item;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(stats.count[i], counts[i]) << item << " range " << i;
        EXPECT_GE(counts[2], 9876 - StoredValues + 1); // -5..5 holds the missing values
    }
}

TEST_F(StatisticsTest, TextLinesAndTheirTrailingTabs) {
    Record({1, 2, 3, 4});
    cStatValues stats = Request(3, 0, 3);
    stats.title = QStringLiteral("M0/T1");
    file_->CalcStatistics(stats);

    // Three ranges over 0 to 3 are one unit wide: value 1 falls in range 1, 2 and 3 in range 2,
    // and 4 lies outside. Each line prints four decimals and ends with a tab before CR LF.
    const QString expectedRanges = "Lower limit\t0.0000\t1.0000\t2.0000\t\r\n"
                                   "Upper limit\t1.0000\t2.0000\t3.0000\t\r\n"
                                   "Count\t0\t1\t2\t\r\n"
                                   "Percent\t0.0000\t33.3333\t66.6667\t\r\n";
    // The head is the title, then the window's ends in the DateFormat and TimeFormat set in SetUp.
    const QString head = "M0/T1\r\n2024-01-08 00:00:00 - 2024-01-08 03:00:00\r\n";
    settings_->FullStat = false;
    EXPECT_EQ(stats.Text(), head + expectedRanges);

    settings_->FullStat = true;
    // Full statistics insert a row of moment names and a row of values between the head and the
    // range lines, giving 8 lines.
    const QStringList lines = stats.Text().split("\r\n");
    ASSERT_EQ(lines.size(), 9); // 8 lines and the empty rest after the last line end
    EXPECT_EQ(lines[2], "Mean\tVariance\tM3\tM4\tSkew\tKurtosis\tStd. Deviation\tTotal "
                        "variance\tNorm\tMin\tMax\tWeighted avg");
    EXPECT_TRUE(lines[3].startsWith("2.5000\t1.2500\t0.0000\t")) << lines[3].toStdString();
    // The row ends with min 1, max 4 and a weighted average of (1*1.5 + 2*2.5) / 3 = 2.1667.
    EXPECT_TRUE(lines[3].endsWith("\t1.0000\t4.0000\t2.1667")) << lines[3].toStdString();

    // Languages 0 and 2 change the row labels; with language 2 the count label stays as in
    // language 1.
    settings_->Language = 0;
    EXPECT_TRUE(stats.Text().contains("\r\nAnzahl\t0\t1\t2\t\r\nProzent\t"));
    settings_->Language = 2;
    EXPECT_TRUE(stats.Text().contains("\r\nCount\t0\t1\t2\t\r\nWartosc procentowa\t"));
}

TEST_F(StatisticsTest, SelectingAnItemTakesItsRangeAndTheWholeRecording) {
    Record({3, -2, 8, 5});
    cStatValues stats;
    // StatSelectItem titles the request as the item title and source name joined by a slash. It
    // takes the item's computed minimum and maximum as the range limits, and the first and last
    // row times as the window.
    StatSelectItem(*file_, stats, 0);
    EXPECT_EQ(stats.item, 0);
    EXPECT_EQ(stats.title, file_->GetItem(0).Title + "/" + file_->GetSourceName(0));
    EXPECT_DOUBLE_EQ(stats.rangeMin, -2);
    EXPECT_DOUBLE_EQ(stats.rangeMax, 8);
    EXPECT_DOUBLE_EQ(stats.from, Time(0));
    EXPECT_DOUBLE_EQ(stats.to, Time(3));
}

} // namespace
