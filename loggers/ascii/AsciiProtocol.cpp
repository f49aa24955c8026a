/*
 * Formats the family's set-up commands: dates and times are decoded from day counts and printed as
 * two-digit fields closed by a carriage return.
 */
#include "loggers/ascii/AsciiProtocol.h"

#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiText.h"

#include <algorithm>

namespace ascii {

namespace {

// Two-digit year of the date command: years before 2000 count from 1900.
int TwoDigitYear(int year) {
    // 1998 gives 98 and 2005 gives 05; for years 1900 to 2099 this matches the year % 100 of the
    // start and stop commands.
    return year >= 2000 ? year - 2000 : year - 1900;
}

QByteArray PickerCommand(char letter, double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QByteArray(1, letter) + Format("%02d.%02d.%02d %02d:%02d:00\r", parts.day, parts.month,
                                          parts.year % 100, parts.hour, parts.minute);
}

} // namespace

QByteArray IntervalCommand(int item, int unit, int minimumSeconds) {
    // List item 0 means an interval of 1, and item 59 means an interval of 60.
    const int value = item + 1;
    switch (unit) {
    case Seconds:
        // Only seconds are raised: item 0 with minimumSeconds 2 sends "I02s", while item 0 in
        // minutes stays "I01m".
        return Format("I%02ds\r", std::max(value, minimumSeconds));
    case Minutes:
        return Format("I%02dm\r", value);
    default:
        return Format("I%02dh\r", value);
    }
}

QByteArray DateCommand(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return Format("K%02d.%02d.%02d\r", parts.day, parts.month, TwoDigitYear(parts.year));
}

QByteArray TimeCommand(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return Format("T%02d:%02d:%02d\r", parts.hour, parts.minute, parts.second);
}

QByteArray StartCommand(double dayCount) {
    return PickerCommand('G', dayCount);
}

QByteArray StopCommand(double dayCount) {
    return PickerCommand('L', dayCount);
}

QByteArray ConfigurationCommand(int word) {
    return Format("P7,%d\r", word);
}

QByteArray DisplayCommand(bool showValues) {
    return Format("P0,%d\r", showValues ? DisplayShown : DisplayHidden);
}

} // namespace ascii
