// revode-cli thermocouple, rtd and humidity run as a process: printed
// values, and the exit statuses of bad input and bad usage.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace {

using namespace clitest;

// Parses the whole of stdout as one number; anything else gives NaN. Every comparison with NaN is
// false, so EXPECT_NEAR fails instead of passing on a default 0.
double Number(const CliRun& run) {
    bool ok = false;
    const double value = run.out.toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

// For each pair, the forward call turns degC into volts and the inverse call turns that table
// value back, so both directions are checked against the same table entry.
TEST(ThermocoupleCommand, ReproducesTableValues) {
    struct Case {
        const char* type;
        double temperature; // degC
        double millivolts;  // table value
    };
    const Case cases[] = {
        {"K", 100, 4.096},   {"K", -100, -3.554}, {"T", 200, 9.288},
        {"J", 1000, 57.953}, {"S", 1400, 14.373}, {"E", 500, 37.005},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        const CliRun forward = RunTrimmed(
            {"thermocouple", "--type", type, "--temperature", QString::number(c.temperature)});
        ASSERT_EQ(forward.status, 0) << forward.err.toStdString();
        // The command prints volts, so the result is scaled by 1000 and compared with the
        // millivolt table value to within 0.001 mV.
        EXPECT_NEAR(Number(forward) * 1000.0, c.millivolts, 0.001) << c.type << c.temperature;

        const CliRun inverse = RunTrimmed({"thermocouple", "--type", type, "--voltage",
                                           QString::number(c.millivolts / 1000.0, 'g', 17)});
        ASSERT_EQ(inverse.status, 0) << inverse.err.toStdString();
        // The way back from voltage to temperature is allowed 0.05 degC.
        EXPECT_NEAR(Number(inverse), c.temperature, 0.05) << c.type << c.millivolts;
    }
}

// --table asks for a table lookup, and the lower-case k shows that the type letter is accepted in
// lower case too.
TEST(ThermocoupleCommand, TableLookupAndPrintFormat) {
    const CliRun table =
        RunTrimmed({"thermocouple", "--type", "k", "--voltage", "0.004096", "--table"});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    EXPECT_NEAR(Number(table), 100.0, 0.01);
    // Ten significant digits in C notation.
    const CliRun volts = RunTrimmed({"thermocouple", "--type", "K", "--temperature", "100"});
    // The exact text is 10 significant digits of the type K voltage at 100 degC, 4.096230219 mV.
    EXPECT_EQ(volts.out, QStringLiteral("0.004096230219"));
}

// Status 2 marks usage errors: a bad or missing type, both or neither of temperature and voltage,
// --table with type T, or a non-number. Status 1 marks values that cannot be converted, such as
// type K at 1400 degC, 0.06 V, or an rtd with r0 of 0.
TEST(ThermocoupleCommand, ErrorsAndExitStatuses) {
    struct Case {
        QStringList args;
        int status;
    };
    const Case cases[] = {
        {{"thermocouple", "--type", "X", "--temperature", "100"}, 2},
        {{"thermocouple", "--type", "KK", "--temperature", "100"}, 2},
        {{"thermocouple", "--temperature", "100"}, 2},
        {{"thermocouple", "--type", "K"}, 2},
        {{"thermocouple", "--type", "K", "--temperature", "1", "--voltage", "0.001"}, 2},
        {{"thermocouple", "--type", "T", "--voltage", "0.001", "--table"}, 2},
        {{"thermocouple", "--type", "K", "--temperature", "hot"}, 2},
        {{"thermocouple", "--type", "K", "--temperature", "1400"}, 1},
        {{"thermocouple", "--type", "K", "--voltage", "0.06"}, 1},
        {{"rtd", "--temperature", "100"}, 2},
        {{"rtd", "--r0", "100", "--temperature", "900"}, 1},
        {{"rtd", "--r0", "100", "--resistance", "1000"}, 1},
        {{"rtd", "--r0", "0", "--resistance", "100"}, 1},
        {{"humidity", "--temperature", "20"}, 2},
    };
    for (const Case& c : cases) {
        const CliRun run = RunTrimmed(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
        // A failing run must print nothing on stdout and name revode-cli on stderr.
        EXPECT_TRUE(run.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("revode-cli")))
            << c.args.join(' ').toStdString();
    }
}

// With r0 = 100 ohm, 100 degC gives 138.5055 ohm, and that resistance must convert back to 100
// degC to within 0.001.
TEST(RtdCommand, BothDirections) {
    const CliRun ohms = RunTrimmed({"rtd", "--r0", "100", "--temperature", "100"});
    ASSERT_EQ(ohms.status, 0) << ohms.err.toStdString();
    EXPECT_NEAR(Number(ohms), 138.5055, 1e-4);
    const CliRun degrees = RunTrimmed({"rtd", "--r0", "100", "--resistance", "138.5055"});
    ASSERT_EQ(degrees.status, 0) << degrees.err.toStdString();
    EXPECT_NEAR(Number(degrees), 100.0, 1e-3);
}

TEST(HumidityCommand, PrintsThreeLines) {
    const CliRun run = RunTrimmed({"humidity", "--temperature", "20", "--rh", "50"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Splitting without SkipEmptyParts means exactly three pieces requires no newline after the
    // last line of the output as RunTrimmed returns it.
    const QStringList lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 3);
    ASSERT_TRUE(lines[0].startsWith("DewPoint="));
    ASSERT_TRUE(lines[1].startsWith("VapourPressure="));
    ASSERT_TRUE(lines[2].startsWith("AbsoluteHumidity="));
    // The offsets 9, 15 and 17 are the lengths of "DewPoint=", "VapourPressure=" and
    // "AbsoluteHumidity=". The expected values are those for 20 degC and 50 % relative humidity.
    EXPECT_NEAR(lines[0].mid(9).toDouble(), 9.27, 0.01);
    EXPECT_NEAR(lines[1].mid(15).toDouble(), 11.7018, 1e-4);
    EXPECT_NEAR(lines[2].mid(17).toDouble(), 8.757, 0.002);
}
