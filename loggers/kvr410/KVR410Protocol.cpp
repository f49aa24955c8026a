#include "loggers/kvr410/KVR410Protocol.h"

#include "common/base/DayTime.h"
#include "loggers/ascii/AsciiText.h"

#include <algorithm>

namespace kvr410 {

namespace {

// Two-digit year of the date command: years before 2000 count from 1900.
int TwoDigitYear(int year) {
    // For example, 2005 gives 5 (sent as "05") and 1999 gives 99.
    return year >= 2000 ? year - 2000 : year - 1900;
}

QByteArray PickerCommand(char letter, double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    // Unlike DateCommand, the picker takes the year modulo 100, and its seconds are always "00".
    // For example, 'G' with 3 April 2024 13:07 gives "G03.04.24 13:07:00\r".
    return QByteArray(1, letter) + ascii::Format("%02d.%02d.%02d %02d:%02d:00\r", parts.day,
                                                 parts.month, parts.year % 100, parts.hour,
                                                 parts.minute);
}

} // namespace

QByteArray IntervalCommand(int item, int unit) {
    // The item is 0-based, so item 0 sends 1. Seconds are raised to MinimumIntervalSeconds: item 4
    // in seconds gives "I10s\r", while item 4 in minutes gives "I05m\r".
    const int value = item + 1;
    switch (unit) {
    case Seconds:
        return ascii::Format("I%02ds\r", std::max(value, MinimumIntervalSeconds));
    case Minutes:
        return ascii::Format("I%02dm\r", value);
    // Any unit other than Seconds and Minutes is sent as hours.
    default:
        return ascii::Format("I%02dh\r", value);
    }
}

QByteArray DateCommand(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return ascii::Format("K%02d.%02d.%02d\r", parts.day, parts.month, TwoDigitYear(parts.year));
}

QByteArray TimeCommand(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return ascii::Format("T%02d:%02d:%02d\r", parts.hour, parts.minute, parts.second);
}

QByteArray StartCommand(double dayCount) {
    return PickerCommand('G', dayCount);
}

QByteArray StopCommand(double dayCount) {
    return PickerCommand('L', dayCount);
}

QByteArray ConfigurationCommand(int word) {
    return ascii::Format("P7,%d\r", word);
}

QByteArray DisplayCommand(bool showValues) {
    return ascii::Format("P0,%d\r", showValues ? DisplayShown : DisplayHidden);
}

} // namespace kvr410
