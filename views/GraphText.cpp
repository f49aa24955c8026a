/*
 * Builds the text of the graph's time labels: a fixed table of twelve label formats, a span of
 * days as days and H:M:S, and date and time strings through FormatDateTime, where a time with
 * milliseconds can be cut to a given length.
 */
#include "views/GraphText.h"

#include "common/DateTimeFormat.h"

#include <cmath>

namespace graphtext {

const std::array<QString, DateTimeFormatCount>& DateTimeFormats() {
    // Built once, on the first call, and shared by every later call.
    static const std::array<QString, DateTimeFormatCount> formats = {
        QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("yy-mm-dd hh:nn:ss"),
        QStringLiteral("dd.mm.yyyy hh:nn:ss"), QStringLiteral("dd.mm.yy hh:nn:ss"),
        QStringLiteral("mm.dd.yyyy hh:nn:ss"), QStringLiteral("mm.dd.yy hh:nn:ss"),
        QStringLiteral("yyyy-mm-dd hh:nn"),    QStringLiteral("yy-mm-dd hh:nn"),
        QStringLiteral("dd.mm.yyyy hh:nn"),    QStringLiteral("dd.mm.yy hh:nn"),
        QStringLiteral("mm.dd.yyyy hh:nn"),    QStringLiteral("mm.dd.yy hh:nn"),
    };
    return formats;
}

QString DateTimeFormat(int index) {
    // Example: index 12 or -1 falls back to 0, "yyyy-mm-dd hh:nn:ss".
    if (index < 0 || index >= DateTimeFormatCount)
        index = 0;
    return DateTimeFormats()[size_t(index)];
}

QString DurationLabel(double days, int language) {
    constexpr double SecondsPerDay = 86400.0;
    const bool negative = days < 0.0;
    double seconds = std::round(std::fabs(days) * SecondsPerDay);
    // NaN, infinite or huge spans show as zero. Example: 1 day, 2 h, 3 min and 4 s is 93784 s, so
    // wholeDays 1 and rest 7384 give "001 Day(s) 02:03:04 H:M:S".
    if (!std::isfinite(seconds) || seconds > 1e15)
        seconds = 0.0;
    const auto total = std::int64_t(seconds);
    const std::int64_t wholeDays = total / 86400;
    const int rest = int(total % 86400);
    // Language 0 picks the German unit; every other value picks the English one.
    const QString unit = language == 0 ? QStringLiteral("Tag(e)") : QStringLiteral("Day(s)");
    return QStringLiteral("%1%2 %3 %4:%5:%6 H:M:S")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(wholeDays, 3, 10, QLatin1Char('0'))
        .arg(unit)
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

QString TimeOnly(double time, const QString& timeFormat, int timeChars) {
    QString text = FormatDateTime(timeFormat, time);
    // Only formats with a z in either case are cut, and a timeChars longer than the text leaves it
    // whole.
    if (timeFormat.contains(QLatin1Char('z'), Qt::CaseInsensitive))
        text.truncate(timeChars);
    return text;
}

QString DateAndTime(double time, const QString& dateFormat, const QString& timeFormat,
                    int timeChars) {
    return FormatDateTime(dateFormat, time) + QLatin1Char(' ') +
           TimeOnly(time, timeFormat, timeChars);
}

} // namespace graphtext
