/*
 * Checks that the fast export writers produce exactly the same text as the shared formatters.
 * AppendFixedText appends a fixed-point number to a byte buffer, and its output is compared with
 * FormatFixed converted to UTF-8. cTimeTextCache turns one time value into a date text and a time
 * text joined by a space, and its output is compared with two FormatDateTime calls. The inputs
 * cover edge values, random magnitudes, three decimal separators, several digit counts, and times
 * that cross midnight and a year boundary.
 */
#include "views/ExportNumberText.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/DayTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The bulk exports must write exactly the texts of the shared formatter.
TEST(ExportNumberText, FixedTextEqualsTheSharedFormatter) {
    // The fixed list holds the cases where two rounding paths most easily part: both signed zeros,
    // halves at several decimal places (0.005, 9.995, 99.995), subnormal values, magnitudes around
    // 1e15 and far beyond, and NaN and both infinities.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  0.005,
                                  -0.005,
                                  9.995,
                                  1.5,
                                  12.5,
                                  -1e-300,
                                  5e-324,
                                  0.5,
                                  0.05,
                                  99.995,
                                  1e15,
                                  -1e15,
                                  999999999999999.5,
                                  123456789012345678.0,
                                  1e300,
                                  2.5e-7,
                                  -123.456,
                                  std::nan(""),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // A fixed seed makes the random values the same on every run, so any failure reproduces.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // Mantissas in -10..10 are scaled by powers from 10^-20 to 10^20, so the values spread over
    // about forty decades.
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 5000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (int i = 0; i < 1000; ++i) // two decimals, as loggers record
        values.push_back(std::round(mantissa(random) * 10000.0) / 100.0);
    // The third separator is a non-ASCII character, so it also checks that a separator spanning
    // several UTF-8 bytes is written correctly.
    for (QChar separator : {QChar(u'.'), QChar(u','), QChar(0x066B)})
        for (double value : values)
            for (int digits : {-1, 0, 1, 2, 3, 6, 15, 18, 19}) {
                // The buffer starts with "x", so the test also checks that AppendFixedText appends
                // after existing bytes and does not overwrite them.
                QByteArray fast("x");
                AppendFixedText(fast, value, digits, separator);
                const QByteArray expected =
                    "x" + FormatFixed(value, 15, digits, separator).toUtf8();
                // The assertion stops at the first mismatch and reports the value and the digit
                // count.
                ASSERT_EQ(fast, expected) << value << " digits " << digits;
            }
}

// One cache is built per pattern pair and queried many times. Each answer must equal the date text
// and the time text formatted separately and joined by a space.
TEST(ExportNumberText, TimeTextsEqualTheSharedFormatter) {
    // The start time is 23:59:58.5 on the last day of a year. Twenty steps of 0.25 s (5 s in all)
    // therefore cross both midnight and the change of year.
    const double start = daytime::Encode({2023, 12, 31, 23, 59, 58, 500});
    const struct {
        const char* date;
        const char* time;
    } patterns[] = {{"yyyy-mm-dd", "hh:nn:ss"},
                    {"dd.mm.yy", "hh:nn:sszzz"},
                    {"ddd d mmm", "h:nn am/pm"},
                    {"yyyy hh", "dd hh:nn"}, // each shows a little of the other
                    {"'day' d", "\"t\"hh"}};
    for (const auto& p : patterns) {
        cTimeTextCache cache(QString::fromLatin1(p.date), QString::fromLatin1(p.time));
        // Steps of 0.25 s across midnight and the new year, then the same
        // times of day again on later days (answered from the cache).
        for (int i = 0; i < 40; ++i) {
            // Times are in days, so 0.25 / 86400 is a quarter second. For i < 20 the time moves on
            // by i quarter seconds. For i >= 20, i % 5 gives 0..1 s after the start, and the
            // integer division i / 5 (4..7) adds whole days. For example, i = 23 gives start +
            // 0.75 s + 4 days.
            const double t =
                i < 20 ? start + i * 0.25 / 86400.0 : start + (i % 5) * 0.25 / 86400.0 + i / 5;
            const QString expected = FormatDateTime(QString::fromLatin1(p.date), t) +
                                     QLatin1Char(' ') +
                                     FormatDateTime(QString::fromLatin1(p.time), t);
            ASSERT_EQ(QString::fromUtf8(cache.Text(t)).toStdString(), expected.toStdString())
                << p.date << " / " << p.time << " step " << i;
        }
        // NaN, a huge value and a large negative value must also match the formatter, whatever it
        // prints for them.
        for (double odd : {std::nan(""), 1e300, -1e9})
            EXPECT_EQ(QString::fromUtf8(cache.Text(odd)),
                      FormatDateTime(QString::fromLatin1(p.date), odd) + QLatin1Char(' ') +
                          FormatDateTime(QString::fromLatin1(p.time), odd));
    }
}

} // namespace
