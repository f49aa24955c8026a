/*
 * Converts between calendar dates and times and day counts since 1899-12-30. Dates are turned into
 * proleptic Gregorian day numbers counted from 1970-01-01 and then shifted by EpochOffsetDays.
 * Encode adds the time as a fraction of MillisecondsPerDay, and Decode splits a count back into
 * parts, rounded to whole milliseconds. Now reads the local clock and encodes it through the same
 * path.
 */
#include "DayTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace daytime {

namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t EpochOffsetDays = -25569;

// Howard Hinnant's civil-from-days and days-from-civil algorithms, counted
// from 1970-01-01.
std::int64_t DaysFromUnixCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so a leap day falls at the end of
    // the shifted year.
    y -= m <= 2;
    // Rounds toward negative infinity so that years before 0 land in the right era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromUnixDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // Floor division, as in DaysFromUnixCivil, so that negative day numbers also work.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 0 days, so IsValidDate rejects every day of it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    // Subtracting the negative offset shifts to the 1899-12-30 origin, so 1970-01-01 gives 0 +
    // 25569 = 25569.
    return DaysFromUnixCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
           EpochOffsetDays;
}

double Encode(const DateTimeParts& p) {
    const double days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day));
    const double ms = ((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond;
    // Before day 0 the fraction counts away from zero, as in the classic
    // day-count convention (-1.25 is 1899-12-29 06:00).
    return days >= 0 ? days + ms / MillisecondsPerDay : days - ms / MillisecondsPerDay;
}

DateTimeParts Decode(double dayCount) {
    DateTimeParts p;
    if (!std::isfinite(dayCount))
        return p;
    // Work in whole milliseconds of the absolute value, keeping the sign of
    // the day part (see Encode).
    const double whole = std::trunc(dayCount);
    // For -1.25, whole is -1 and fraction is 0.25, which gives ms 21600000, that is 06:00 of day
    // -1.
    double fraction = std::fabs(dayCount - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    std::int64_t ms = std::llround(fraction * MillisecondsPerDay);
    // Rounding can reach a whole day, as with 0.9999999999, which gives 86400000 ms. The time then
    // becomes 00:00 and the day moves one further away from zero, in the direction of the sign.
    if (ms >= static_cast<std::int64_t>(MillisecondsPerDay)) {
        ms -= static_cast<std::int64_t>(MillisecondsPerDay);
        days += dayCount >= 0 ? 1 : -1;
    }
    CivilFromUnixDays(days + EpochOffsetDays, p.year, p.month, p.day);
    p.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    p.second = static_cast<int>(ms % 60);
    ms /= 60;
    p.minute = static_cast<int>(ms % 60);
    p.hour = static_cast<int>(ms / 60);
    return p;
}

int DayOfWeek(double dayCount) {
    // Day 0 (1899-12-30) was a Saturday.
    const std::int64_t days = static_cast<std::int64_t>(std::trunc(dayCount));
    // Day 0 gives (0+13)%7 = 6, which returns 7 (Saturday). Day -1 gives (-1+13)%7 = 5, which
    // returns 6 (Friday). The +7 keeps the negative remainders of C++ from producing a negative
    // index.
    const std::int64_t index = ((days % 7) + 7 + 6) % 7; // 0 = Sunday
    return static_cast<int>(index) + 1;
}

double Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same time point as the seconds, so the seconds and milliseconds agree.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTimeParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec;
    p.millisecond = static_cast<int>(ms);
    // tm_sec may be 60. It is clamped so that Encode gets valid parts.
    if (p.second > 59) // leap second
        p.second = 59;
    return Encode(p);
}

} // namespace daytime
