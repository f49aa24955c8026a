// revode-cli eval run as a process, with and without a data file built byte
// by byte.
#include "document/ZlvBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include "CliRunner.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

using namespace clitest;

using EvalRun = CliRun;

// Two rows: channel 0 = 20 / 21, channel 1 = 50 / 60, channel 63 = 7 / 8.
QByteArray TwoRows() {
    // The header is built for two rows. Each row is a Record(1, 0, …) whose value grows by 1/24
    // per row, followed by Record(2, …) values for channels 0, 1 and 63.
    QByteArray b = V6Header(2);
    PutV6Item(b, 0, {2, 0, 0x0000FF, 1, 1, 0, 112, "Temp"});
    for (int row = 0; row < 2; ++row)
        b += Record(1, 0, 45299.0 + row / 24.0) + Record(2, 0, 20.0 + row) +
             Record(2, 1, 50.0 + 10 * row) + Record(2, 63, 7.0 + row);
    return b;
}

class EvalCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("two-rows.zlv");
        Write(file_, TwoRows());
        ini_ = dir_.filePath("settings.ini");
        // Channel1 and Channel2 are named Innen and Feuchte; the formulas use these names in any
        // letter case.
        Write(ini_, "[App]\nVisibleChannels=8\n[ChannelNames]\nChannel1=Innen\nChannel2=Feuchte\n");
    }

    EvalRun Eval(const QString& text, const QStringList& options = {}) {
        // Trimmed output, so results are compared without their newline.
        return RunCli(QStringList{"eval", text, "--ini", ini_} + options, Output::Trimmed);
    }

    QTemporaryDir dir_;
    QString file_;
    QString ini_;
};

TEST_F(EvalCommand, PrintsValuesWithSeventeenDigits) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2^3^2", "64"},
        {"-2^2", "4"},
        {"2*-3", "-6"},
        {"1,5", "1.5"},
        {"5+1/0", "0"},
        {"M1+1", "1"},
        {"1/3", "0.33333333333333331"},
        {"innen+2", "2"}, // channels read 0 without a file
    };
    // The cases fix the grammar. 2^3^2 is (2^3)^2 = 64, so ^ groups from the left. -2^2 is 4, so
    // the sign binds before the power. A comma is a decimal point. A division by zero makes the
    // whole result 0, not 5. 1/3 shows 17 significant digits.
    for (const auto& c : cases) {
        const EvalRun run = Eval(c.text);
        EXPECT_EQ(run.status, 0) << c.text << run.err.toStdString();
        EXPECT_EQ(run.out, c.expected) << c.text;
    }
}

TEST_F(EvalCommand, ReadsTheRowOfADataFile) {
    const QStringList row1{"--file", file_, "--row", "1"};
    // M99 reads channel 63, which holds 8 in row 1 and 7 in row 0.
    EXPECT_EQ(Eval("M99", row1).out, "8");
    EXPECT_EQ(Eval("M99", {"--file", file_}).out, "7"); // row 0 by default
    // Innen and FEUCHTE read channels 0 and 1 of row 1: 21 × 60 = 1260.
    EXPECT_EQ(Eval("innen*FEUCHTE", row1).out, "1260");
    EXPECT_EQ(Eval("DEWPOINT(M1,M2)", {"--file", file_}).out, Eval("DEWPOINT(20 ,50)").out);

    // Rows count from 0, so row 2 of a two-row file is beyond the end, status 1.
    const EvalRun beyond = Eval("M1", {"--file", file_, "--row", "2"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_TRUE(beyond.err.contains("beyond")) << beyond.err.toStdString();
    EXPECT_EQ(Eval("M1", {"--file", dir_.filePath("missing.zlv")}).status, 1);
    // A row that is not a number, or is negative, is a usage error, status 2.
    EXPECT_EQ(Eval("M1", {"--row", "x"}).status, 2);
    EXPECT_EQ(Eval("M1", {"--row", "-1"}).status, 2);
}

TEST_F(EvalCommand, TextsThatDoNotCompileNameThePosition) {
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {"1.", "digit expected at position 3"},
        {"1E", "digit expected at position 3"},
        {"2+Aussen", "unknown function or channel name at position 3"},
        {"ABS(M1" + QString("+M1").repeated(2047) + ")", "formula too long"},
    };
    // Positions count from 1. For "1." and "1E" the missing digit is at position 3, just past the
    // end, and "Aussen" starts at position 3. M1 followed by 2047 copies of +M1 is 2048 loads and
    // 2047 additions, 4095 instructions, and sums to 2048 × 20 = 40960 with row 0's channel 0.
    // Wrapping it in ABS adds more and is refused.
    for (const auto& c : cases) {
        const EvalRun run = Eval(c.text);
        EXPECT_EQ(run.status, 1) << c.text.left(20).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.left(300).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The longest program that fits: 4095 instructions.
    EXPECT_EQ(Eval("M1" + QString("+M1").repeated(2047), {"--file", file_}).out, "40960");
}

} // namespace
