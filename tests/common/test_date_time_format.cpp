/*
 * Checks FormatDateTime and ParseDateTime, which turn a day count (day 0 is 1899-12-30 and the
 * fraction is the time of day) into text from pattern letters and back. Day counts come from
 * daytime::Encode through At. An optional ok flag reports whether formatting succeeded, so an
 * empty pattern (empty text, ok true) can be told apart from an invalid one (empty text, ok
 * false). The separators and the ddddd and dddddd formats come from process-wide conventions,
 * which the fixture saves before each test and restores after it so a changed setting cannot leak
 * into later tests.
 */
#include "common/DateTimeFormat.h"

#include "common/base/DayTime.h"

#include <gtest/gtest.h>

namespace {

// Fields go to daytime::Encode in calendar order; omitted time fields are 0, so At(2024, 3, 5) is
// midnight.
double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
          int millisecond = 0) {
    return daytime::Encode({year, month, day, hour, minute, second, millisecond});
}

// 2024-03-05 (a Tuesday) 14:07:09.042
const double Sample = At(2024, 3, 5, 14, 7, 9, 42);

class DateTimeFormatTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ProcessDateConventions(); }
    void TearDown() override { SetProcessDateConventions(saved_); }
    DateConventions saved_;
};

} // namespace

TEST_F(DateTimeFormatTest, PatternLetters) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // With the conventions in effect here, '/' becomes '-'. mm right after h or hh, even across
    // separators, means minutes, otherwise months. zzzz pads milliseconds to three digits while a
    // single z does not, so 42 ms gives 042 and 42.
    const Case cases[] = {
        {"yyyy-mm-dd", "2024-03-05"},
        {"yy", "24"},
        {"yyy", "2024"},
        {"YYYYY", "2024"},
        {"m/d/yy", "3-5-24"}, // '/' is the date separator
        {"mmm mmmm", "Mar March"},
        {"ddd dddd", "Tue Tuesday"},
        {"hh:nn:ss", "14:07:09"},
        {"h:n:s", "14:7:9"},
        {"hh:nn:sszzzz", "14:07:09042"},
        {"hh:nn:ssz", "14:07:0942"},
        {"s.zz", "9.042"},
        {"hh:mm", "14:07"}, // m right after h: minutes
        {"hh mm", "14 07"}, // separators in between allowed
        {"mm hh:mm mm", "03 14:07 03"},
        {"h am/pm", "2 pm"},
        {"h AM/PM", "2 PM"},
        {"hh:nn a/p", "02:07 p"},
        {"h ampm", "2 PM"},
        {"'hh' \"mm\" hh", "hh mm 14"}, // quoted text copied without quotes
        {"dd.mm.yyyy, hh'h'", "05.03.2024, 14h"},
        {"x=yy;", "x=24;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // ok starts false so each case proves that FormatDateTime sets it.
        bool ok = false;
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), Sample, &ok),
                  QString::fromUtf8(c.expected))
            << c.pattern;
        EXPECT_TRUE(ok) << c.pattern;
    }
}

TEST_F(DateTimeFormatTest, MillisecondsAlwaysThreeDigitsFromZZ) {
    const QString text =
        FormatDateTime(QStringLiteral("hh:nn:sszzzz"), At(2000, 1, 1, 12, 30, 5, 42));
    EXPECT_EQ(text, QStringLiteral("12:30:05042"));
    // 8 characters for 12:30:05 plus 3 for 042; a lone z prints 7 without padding.
    EXPECT_EQ(text.size(), 11);
    EXPECT_EQ(FormatDateTime(QStringLiteral("z"), At(2000, 1, 1, 0, 0, 0, 7)), QStringLiteral("7"));
}

TEST_F(DateTimeFormatTest, TwelveHourClockAtMidnightAndNoon) {
    // Hour 0 shows as 12 am and hour 12 as 12 pm, while the 24-hour h prints 0.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), At(2000, 1, 1, 0, 5)),
              QStringLiteral("12:05 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), At(2000, 1, 1, 12, 5)),
              QStringLiteral("12:05 pm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn"), At(2000, 1, 1, 0, 5)), QStringLiteral("0:05"));
}

TEST_F(DateTimeFormatTest, ProcessConventionsForSeparatorsAndDateFormats) {
    DateConventions conventions;
    conventions.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    conventions.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    conventions.DateSeparator = QLatin1Char('.');
    conventions.TimeSeparator = QLatin1Char('h');
    SetProcessDateConventions(conventions);
    // ddddd and dddddd expand to the short and long date formats. In yy/mm hh:nn, '/' becomes '.'
    // and ':' becomes 'h'.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Sample), QStringLiteral("05.03.2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddddd"), Sample),
              QStringLiteral("Tuesday, 5 March 2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yy/mm hh:nn"), Sample), QStringLiteral("24.03 14h07"));
    // A short date format that names itself does not recurse for ever.
    conventions.ShortDateFormat = QStringLiteral("ddddd");
    SetProcessDateConventions(conventions);
    bool ok = false;
    // Only ok is checked: the call must return and report success.
    FormatDateTime(QStringLiteral("ddddd"), Sample, &ok);
    EXPECT_TRUE(ok);
}

TEST_F(DateTimeFormatTest, UnterminatedQuoteIsInvalid) {
    for (const char* pattern : {"hh:nn 'o''clock", "yyyy\"", "'", "dd.mm.yyyy 'x"}) {
        // ok starts true so the check proves a failure clears it; IsValidDateTimeFormat must agree
        // with FormatDateTime.
        bool ok = true;
        EXPECT_TRUE(FormatDateTime(QString::fromLatin1(pattern), Sample, &ok).isEmpty());
        EXPECT_FALSE(ok) << pattern;
        EXPECT_FALSE(IsValidDateTimeFormat(QString::fromLatin1(pattern))) << pattern;
    }
    EXPECT_TRUE(IsValidDateTimeFormat(QStringLiteral("hh:nn:sszzzz")));
}

TEST_F(DateTimeFormatTest, DayCountsOutsideTheCalendarGiveNoText) {
    // 3e6 days is about 8200 years after 1899, beyond year 10000; NaN and ±1e300 name no date at
    // all.
    for (double dayCount : {1e300, -1e300, std::nan(""), 3e6}) {
        bool ok = true;
        EXPECT_TRUE(FormatDateTime(QStringLiteral("yyyy"), dayCount, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    // 0.25 of a day is 6 hours after day 0.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), 0.25),
              QStringLiteral("1899-12-30 06:00"));
}

TEST_F(DateTimeFormatTest, ParseDateAndTime) {
    struct Case {
        const char* text;
        const char* dateFormat;
        const char* timeFormat;
        std::optional<double> expected;
    };
    // A text with only a time gets day 0's date. Missing seconds or milliseconds count as 0.
    // Single-digit fields, extra spaces and month names in any case are accepted. '/' in a format
    // matches only the '-' separator, so literal slashes fail.
    const Case cases[] = {
        {"2024-03-05 14:07:09042", "yyyy-mm-dd", "hh:nn:sszzzz", Sample},
        {"2024-03-05 14:07:09", "yyyy-mm-dd", "hh:nn:sszzzz", At(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05 14:07", "yyyy-mm-dd", "hh:nn:ss", At(2024, 3, 5, 14, 7)},
        {"2024-3-5", "yyyy-mm-dd", "hh:nn:ss", At(2024, 3, 5)},
        {"  05.03.2024   14:07:09 ", "dd.mm.yyyy", "hh:nn:ss", At(2024, 3, 5, 14, 7, 9)},
        {"03.05.2024 2:07 pm", "mm.dd.yyyy", "h:nn am/pm", At(2024, 3, 5, 14, 7)},
        {"12:00 am", "yyyy-mm-dd", "h:nn am/pm", At(1899, 12, 30, 0, 0)},
        {"5 Mar 2024", "d mmm yyyy", "hh:nn", At(2024, 3, 5)},
        {"Tuesday, 5 march 2024", "dddd, d mmmm yyyy", "hh:nn", At(2024, 3, 5)},
        {"14:07:09", "yyyy-mm-dd", "hh:nn:ss", At(1899, 12, 30, 14, 7, 9)},
        {"2024-03-05", "yyyy/mm/dd", "hh:nn", At(2024, 3, 5)}, // '/' means the date separator "-"
        {"2024/03/05", "yyyy/mm/dd", "hh:nn", {}},
        {"2024-02-29", "yyyy-mm-dd", "hh:nn", At(2024, 2, 29)},
        // impossible dates and times
        {"2024-02-31", "yyyy-mm-dd", "hh:nn", {}},
        {"31.02.2024 10:00", "dd.mm.yyyy", "hh:nn", {}},
        {"2023-02-29", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-13-01", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-03-05 24:00", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-03-05 12:60", "yyyy-mm-dd", "hh:nn", {}},
        {"13:00 pm", "yyyy-mm-dd", "h:nn am/pm", {}},
        // malformed
        {"", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-03-05 14", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-03-05x", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-003-05", "yyyy-mm-dd", "hh:nn", {}},
        {"2024.03.05", "yyyy-mm-dd", "hh:nn", {}},
        {"2024-03-05", "yyyy-mm-dd 'x", "hh:nn", {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> parsed =
            ParseDateTime(QString::fromUtf8(c.text), QString::fromUtf8(c.dateFormat),
                          QString::fromUtf8(c.timeFormat));
        // has_value is asserted first so a mismatch stops before an empty optional is
        // dereferenced; 1e-9 of a day is under 0.1 ms.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_NEAR(*parsed, *c.expected, 1e-9) << c.text;
        }
    }
}

TEST_F(DateTimeFormatTest, FormatThenParseRoundTrip) {
    for (const char* timeFormat : {"hh:nn:sszzzz", "hh:nn:ss.zzz", "h:nn:ss am/pm"}) {
        const QString text = FormatDateTime(QStringLiteral("dd.mm.yyyy ") + timeFormat, Sample);
        const std::optional<double> parsed =
            ParseDateTime(text, QStringLiteral("dd.mm.yyyy"), QString::fromLatin1(timeFormat));
        ASSERT_TRUE(parsed) << text.toStdString();
        // Formats without z drop the 42 ms. As a day fraction, 42 / 86 400 000 ≈ 4.9e-7, far above
        // the 1e-9 tolerance, so those cases expect whole seconds.
        const double expected =
            QString::fromLatin1(timeFormat).contains('z') ? Sample : At(2024, 3, 5, 14, 7, 9);
        EXPECT_NEAR(*parsed, expected, 1e-9) << text.toStdString();
    }
}
