// revode-cli stats run as a process on a data file built byte by byte.
#include "document/ZlvBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include "CliRunner.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

using namespace clitest;

// Day count for the first row; the rows sit one hour apart after it, so 03:00 of the same day is
// the last.
constexpr double Day0 = 45299.0; // 2024-01-08 00:00

using StatsRun = CliRun;

// Prepends the subcommand so callers pass only the file and options; each call starts a new
// process and returns its status and captured streams.
StatsRun RunStats(const QStringList& args) {
    return RunCli(QStringList{"stats"} + args);
}

// Four hourly rows with the values 1, 2, 3, 4 on channel 0 (item 0).
QByteArray OneToFour() {
    QByteArray b = V6Header(4);
    PutV6Item(b, 0, {2, 0, 0x0000FF, 1, 1, 0, 112, "Temp"});
    // Each row is two records, the day count first and then the value row + 1, so the values 1 to
    // 4 fall at 00:00, 01:00, 02:00 and 03:00.
    for (int row = 0; row < 4; ++row)
        b += Record(1, 0, Day0 + row / 24.0) + Record(2, 0, row + 1);
    return b;
}

class StatsCommand : public ::testing::Test {
protected:
    // The data file and an English settings file are written again for each test; SetIni may be
    // called later to replace the settings, and the next run reads the new file.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("one-to-four.zlv");
        Write(file_, OneToFour());
        SetIni(1);
    }
    void SetIni(int language) {
        ini_ = dir_.filePath("settings.ini");
        // The first output line joins the name stored in the file with the Channel1 entry here,
        // and the date and time formats shape the timestamps on the second line.
        Write(ini_, QStringLiteral("[App]\nLanguage=%1\nFullStat=1\nDateFormat=yyyy-mm-dd\n"
                                   "TimeFormat=hh:nn:ss\n[ChannelNames]\nChannel1=Innen\n")
                        .arg(language)
                        .toLatin1());
    }
    StatsRun Stats(const QStringList& options) {
        return RunStats(QStringList{file_, "--ini", ini_} + options);
    }

    QTemporaryDir dir_;
    QString file_;
    QString ini_;
};

TEST_F(StatsCommand, OneToFourInTwoRanges) {
    const StatsRun run = Stats({"--item", "0", "--ranges", "2", "--min", "0", "--max", "4"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Output lines end in CRLF, so the final CRLF leaves an empty ninth element.
    const QStringList lines = run.out.split("\r\n");
    ASSERT_EQ(lines.size(), 9) << run.out.toStdString();
    EXPECT_EQ(lines[0], "Temp/Innen");
    EXPECT_EQ(lines[1], "2024-01-08 00:00:00 - 2024-01-08 03:00:00");
    // For 1, 2, 3, 4 the deviations are ±0.5 and ±1.5, giving variance 5/4 = 1.25 and
    // totalVariance 5. m4 = (2·5.0625 + 2·0.0625)/4 = 2.5625, kurtosis 2.5625/1.25² = 1.64, and
    // norm √(1+4+9+16) = √30 ≈ 5.4772.
    EXPECT_TRUE(lines[2].startsWith("Mean\tVariance\t"));
    // mean, variance, m3, m4, skew, kurtosis, stdDev, totalVariance, norm,
    // min, max, weighted average
    EXPECT_EQ(lines[3], "2.5000\t1.2500\t0.0000\t2.5625\t0.0000\t1.6400\t1.1180\t5.0000\t"
                        "5.4772\t1.0000\t4.0000\t2.5000");
    // 0..4 in two ranges gives the limits 0, 2 and 4. Value 2 lands in the upper range, so the
    // counts are 1 (value 1) and 3 (2, 3, 4), which are 25 and 75 percent of 4.
    EXPECT_EQ(lines[4], "Lower limit\t0.0000\t2.0000\t");
    EXPECT_EQ(lines[5], "Upper limit\t2.0000\t4.0000\t");
    EXPECT_EQ(lines[6], "Count\t1\t3\t");
    EXPECT_EQ(lines[7], "Percent\t25.0000\t75.0000\t");
    EXPECT_EQ(lines[8], "");
}

TEST_F(StatsCommand, WindowAndRangesFromOptions) {
    // Rows 1..3 (2, 3, 4); only 2 lies in 0..2, but 3 and 4 still enter the mean.
    StatsRun run =
        Stats({"--item", "0", "--from", "2024-01-08 01:00:00", "--min", "0", "--max", "2"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList lines = run.out.split("\r\n");
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[1], "2024-01-08 01:00:00 - 2024-01-08 03:00:00");
    // The mean of 2, 3 and 4 is 3. Only 2 is counted, and as the top limit it still counts, giving
    // 100 percent of the counted values.
    EXPECT_TRUE(lines[3].startsWith("3.0000\t")) << lines[3].toStdString();
    EXPECT_EQ(lines[6], "Count\t1\t");
    EXPECT_EQ(lines[7], "Percent\t100.0000\t");

    // A window after every row: nothing counted, percents and the weighted
    // average 0. The default range is the item's stored range, in German.
    SetIni(0);
    run = Stats({"--item", "0", "--from", "2024-02-01 00:00:00", "--to", "2024-02-02 00:00:00",
                 "--ranges", "3"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    lines = run.out.split("\r\n");
    ASSERT_GE(lines.size(), 8);
    EXPECT_TRUE(lines[3].endsWith("\t0.0000")) << lines[3].toStdString();
    // With no --min or --max, three ranges starting at 1, 2 and 3 are each 1 wide.
    EXPECT_EQ(lines[4], "Untere Grenze\t1.0000\t2.0000\t3.0000\t");
    EXPECT_EQ(lines[6], "Anzahl\t0\t0\t0\t");
    EXPECT_EQ(lines[7], "Prozent\t0.0000\t0.0000\t0.0000\t");
}

TEST_F(StatsCommand, BadInputAndUsage) {
    struct Case {
        QStringList options;
        int status;
    } cases[] = {
        {{}, 2},                                               // no --item
        {{"--item", "x"}, 2},                                  // not a number
        {{"--item", "288"}, 2},                                // no such item
        {{"--item", "0", "--ranges", "11"}, 2},                // 1..10 ranges
        {{"--item", "0", "--from", "2024-02-31 00:00:00"}, 2}, // no such day
        {{"--item", "0", "--bins", "3"}, 2},                   // unknown option
        {{"--item", "5"}, 1},                                  // empty item
    };
    // Every bad case must fail with nothing on standard output and a message on standard error.
    // Status 2 marks usage errors and 1 a valid command that fails, such as the empty item 5.
    for (const Case& c : cases) {
        const StatsRun run = Stats(c.options);
        EXPECT_EQ(run.status, c.status) << c.options.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.options.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << c.options.join(' ').toStdString();
    }
    // Calls RunStats directly because the fixture's Stats always passes the existing file; the
    // message must name the missing path.
    const StatsRun missing = RunStats({dir_.filePath("missing.zlv"), "--item", "0", "--ini", ini_});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("missing.zlv"));
}

} // namespace
