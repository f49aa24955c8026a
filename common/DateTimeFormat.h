// Date and time patterns as used by the DateFormat and TimeFormat settings
// and the graph's label formats, and parsing of date-and-time texts.
//
// Pattern letters (case-insensitive):
//   yy two-digit year, yyy or more four digits;
//   m/mm month without/with leading zero, mmm/mmmm short/long month name;
//   m/mm right after h/hh (other characters in between allowed) mean minutes;
//   d/dd day, ddd/dddd short/long day name, ddddd/dddddd the process short/
//   long date format;
//   h/hh hour, n/nn minute, s/ss second; z milliseconds without leading
//   zeros, zz or more exactly three digits;
//   am/pm and a/p switch to a 12-hour clock and print the marker;
//   '/' prints the date separator, ':' the time separator;
//   text in single or double quotes is copied without the quotes;
//   every other character is copied.
// Month and day names are English.
#pragma once

#include <QString>

#include <optional>

// The settings set ShortDateFormat to their DateFormat at start; the other
// members keep these values.
struct DateConventions {
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QChar DateSeparator = QLatin1Char('-');
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar TimeSeparator = QLatin1Char(':');
};

// The conventions of this process; the settings set them at start.
DateConventions& ProcessDateConventions();
void SetProcessDateConventions(const DateConventions& conventions);

// Formats a day count (day 0 = 1899-12-30) with a pattern. Sets *ok to false
// and returns an empty text when the pattern is invalid (unterminated quote).
QString FormatDateTime(const QString& pattern, double dayCount, bool* ok = nullptr);
// The date, a blank and the time: how every time is shown and exported.
QString FormatDateAndTime(const QString& datePattern, const QString& timePattern, double dayCount);

// True when FormatDateTime accepts the pattern.
bool IsValidDateTimeFormat(const QString& pattern);

// Parses a date, a time, or a date followed by a time, written under the
// given formats. Numeric fields are read in the order the formats name them;
// separators may be any non-digit characters. Impossible dates and times
// (31 February, 25:00) are rejected.
std::optional<double> ParseDateTime(const QString& text, const QString& dateFormat,
                                    const QString& timeFormat);
