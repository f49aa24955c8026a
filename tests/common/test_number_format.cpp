/*
 * Checks the number formatting and parsing helpers against fixed tables of inputs and expected
 * text. FormatFixed is expected to round a value to `precision` significant digits and print
 * exactly `digits` decimals, at most 18. Once the integer part has more digits than `precision`,
 * it switches to a plain exponent form such as "1E15". ParseNumber returns an empty optional for
 * anything but one whole number written with the given separator, and the round-trip test ties the
 * two together. The last test changes the process-wide separator and sets it back to '.', so tests
 * that run later see the default.
 */
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FormatFixed, Cases) {
    struct Case {
        double value;
        int precision;
        int digits;
        const char* expected;
    };
    // Worked cases: 1234.5678 with precision 6 rounds to 1234.57 and is padded to 3 decimals as
    // "1234.570". 999999999999999.9 with precision 15 rounds up to 1000000000000000, whose 16
    // integer digits exceed 15, so it is printed as "1E15".
    const Case cases[] = {
        {1.5, 15, 2, "1.50"},
        {0, 15, 3, "0.000"},
        {-0.0, 15, 1, "0.0"},
        {-0.004, 15, 2, "0.00"}, // rounds to zero: no minus sign
        {-1.25, 15, 1, "-1.3"},  // half away from zero
        {0.125, 15, 2, "0.13"},
        {2.5, 15, 0, "3"},
        {0.006, 15, 2, "0.01"}, // rounds up into the first kept decimal
        {0.004, 15, 2, "0.00"},
        {9.999, 15, 2, "10.00"},       // carry adds a digit
        {1234.5678, 6, 3, "1234.570"}, // rounded to 6 significant digits, 3 decimals
        {1234.5678, 4, 2, "1235.00"},
        {0.1 + 0.2, 15, 17, "0.30000000000000000"},
        {123456789.123, 10, 4, "123456789.1000"},
        {-21.35, 15, 1, "-21.4"},
        {1e15, 15, 2, "1E15"}, // more integer digits than precision
        {1.5e20, 15, 1, "1.5E20"},
        {-2e16, 15, 0, "-2E16"},
        {999999999999999.9, 15, 1, "1E15"},
        {1e-7, 15, 3, "0.000"},
        {12.0, 15, 25, "12.000000000000000000"}, // decimals capped at 18
    };
    // Each failure reports the value, precision and decimal count, since the table rows have no
    // names.
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits, QLatin1Char('.')),
                  QString::fromLatin1(c.expected))
            << c.value << " P=" << c.precision << " D=" << c.digits;
}

// The separator also replaces the point inside the exponent form, so 1.5e20 becomes "1,5E20".
TEST(FormatFixed, DecimalSeparatorAndSpecialValues) {
    EXPECT_EQ(FormatFixed(1.5, 15, 2, QLatin1Char(',')), QStringLiteral("1,50"));
    EXPECT_EQ(FormatFixed(1.5e20, 15, 2, QLatin1Char(',')), QStringLiteral("1,5E20"));
    EXPECT_EQ(FormatFixed(std::nan(""), 15, 2, QLatin1Char('.')), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 15, 2, QLatin1Char('.')),
              QStringLiteral("-INF"));
    // The largest double, about 1.7976931348623157E308, keeps only 15 significant digits, which
    // gives "1.79769313486232E308".
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max(), 15, 2, QLatin1Char('.')),
              QStringLiteral("1.79769313486232E308"));
    // The smallest subnormal lies far below the second decimal and prints as plain zeros, not in
    // exponent form.
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::denorm_min(), 15, 2, QLatin1Char('.')),
              QStringLiteral("0.00"));
}

// Surrounding blanks are accepted. A separator other than the given one, a blank inside the
// number, an exponent without digits, a second sign, the words inf and nan, and 1e400 (which
// overflows a double) all give an empty optional.
TEST(ParseNumber, AcceptsNumbersWithTheGivenSeparatorOnly) {
    struct Case {
        const char* text;
        char separator;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.5", '.', 1.5},  {" -2.25 ", '.', -2.25}, {"+3", '.', 3.0},     {"1,5", ',', 1.5},
        {"1.5", ',', {}},   {"1,5", '.', {}},        {"1e3", '.', 1000.0}, {"2.5E-1", '.', 0.25},
        {".5", '.', 0.5},   {"5.", '.', 5.0},        {"", '.', {}},        {"   ", '.', {}},
        {"abc", '.', {}},   {"1.5x", '.', {}},       {"1e", '.', {}},      {"e5", '.', {}},
        {"1.2.3", '.', {}}, {"--1", '.', {}},        {"1-", '.', {}},      {"inf", '.', {}},
        {"nan", '.', {}},   {"1e400", '.', {}},      {"1 000", '.', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.expected)
            << c.text;
}

TEST(ParseNumber, RoundTripsFormattedValues) {
    for (double value : {0.1, -123.456, 98765.4321, 1e-5}) {
        // With 10 decimals, 1e-5 is written as "0,0000100000"; the 1e-10 tolerance covers the
        // rounding of the tenth decimal.
        const QString text = FormatFixed(value, 15, 10, QLatin1Char(','));
        const std::optional<double> parsed = ParseNumber(text, QLatin1Char(','));
        ASSERT_TRUE(parsed) << text.toStdString();
        EXPECT_NEAR(*parsed, value, 1e-10);
    }
}

// EXPECT_EQ does not stop the test, so the restoring call at the end is reached even when a check
// fails.
TEST(DecimalSeparator, ProcessWideSetting) {
    EXPECT_EQ(DecimalSeparator(), QLatin1Char('.'));
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
    SetDecimalSeparator(QLatin1Char('.'));
}
