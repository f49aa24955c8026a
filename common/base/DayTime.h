// Time stamps as day counts: whole days since 1899-12-30 00:00 plus the
// fraction of the day, in local time (no time zone is stored).
#pragma once

#include <cstdint>

namespace daytime {

struct DateTimeParts {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

constexpr double MillisecondsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);

// Whole days from 1899-12-30 to the given date (negative before it).
std::int64_t DaysFromCivil(int year, int month, int day);

// Day count of a calendar date and time. The parts must be valid.
double Encode(const DateTimeParts& parts);
// Calendar date and time of a day count, rounded to the nearest millisecond.
DateTimeParts Decode(double dayCount);
// Day of the week of a day count: 1 = Sunday .. 7 = Saturday.
int DayOfWeek(double dayCount);

// The current local date and time as a day count.
double Now();

} // namespace daytime
