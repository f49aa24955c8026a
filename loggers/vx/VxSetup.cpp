/*
 * Converts between the settings tab's controls and the SETTINGS block. The fixed interval and type
 * tables map list items to block values and back. ReadStatusView decodes a block into control
 * values plus memo lines. FillSettings writes a LoggerSetup, the clock of now and its date bytes
 * into the block, leaving other bytes unchanged. Times are seconds since 2000-01-01 and are
 * converted to and from day counts around Epoch2000.
 */
#include "loggers/vx/VxSetup.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/ByteOrder.h"
#include "common/base/DayTime.h"

#include <cmath>

namespace vx {

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double HoursPerDay = 24.0;
constexpr double DefaultTimedHours = 2.0;
constexpr int SecondsPerMinute = 60;
constexpr double MillivoltsToVolts = 0.001;
constexpr int BatteryDecimals = 3;
constexpr int Precision = 15;
// 2^32 / 8, so two of these make 0.25 s and four make 0.5 s.
constexpr std::uint32_t FractionOfEighth = 0x20000000; // 0.125 s

// As the entries show, a FixedTime is written as {fraction, whole seconds}.
struct Interval {
    const char* text;
    FixedTime value;
};

// "1 sec " keeps its blank: it is the logger's own list.
const Interval Intervals[IntervalItems] = {
    {"0.125 sec", {FractionOfEighth, 0}},
    {"0.25 sec", {2 * FractionOfEighth, 0}},
    {"0.5 sec", {4 * FractionOfEighth, 0}},
    {"1 sec ", {0, 1}},
    {"2 sec", {0, 2}},
    {"3 sec", {0, 3}},
    {"4 sec", {0, 4}},
    {"5 sec", {0, 5}},
    {"6 sec", {0, 6}},
    {"7 sec", {0, 7}},
    {"8 sec", {0, 8}},
    {"9 sec", {0, 9}},
    {"10 sec", {0, 10}},
    {"15 sec", {0, 15}},
    {"20 sec", {0, 20}},
    {"30 sec", {0, 30}},
    {"60 sec (1 min)", {0, 60}},
    {"2 min", {0, 120}},
    {"3 min", {0, 180}},
    {"4 min", {0, 240}},
    {"5 min", {0, 300}},
    {"10 min", {0, 600}},
};

const char* const Types[TypeItems] = {"Aus/Off", "V +-78 mV", "Typ B", "Typ E", "Typ J",
                                      "Typ K",   "Typ N",     "Typ R", "Typ S", "Typ T"};
// Items 2..9 stand for the codes 100..107.
constexpr int FirstThermocoupleItem = 2;
// Item 2 (Typ B) gives code 100, and item 9 (Typ T) gives code 107.
constexpr int ItemToCode = FirstThermocouple - FirstThermocoupleItem; // 98

const double Epoch2000 = double(daytime::DaysFromCivil(2000, 1, 1));

// Formats with the process's short date and long time conventions.
QString NowText(double dayCount) {
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat, dayCount);
}

QStringList MemoLines(const std::uint8_t* settings) {
    // The battery is stored as int16 millivolts: 3612 is shown as 3.612 with three decimals.
    const double battery = le::Load<std::int16_t>(settings + BatteryOffset) * MillivoltsToVolts;
    const FixedTime clock = LoadTime(settings, ClockOffset);
    return {QStringLiteral("S/N: ") + LoadText(settings, SerialOffset, SerialField),
            QStringLiteral("Batt: ") +
                FormatFixed(battery, Precision, BatteryDecimals, DecimalSeparator()),
            QStringLiteral("Flash: %1 / %2")
                .arg(le::Load<std::int32_t>(settings + MemoryBeforeSlashOffset))
                .arg(le::Load<std::int32_t>(settings + MemoryAfterSlashOffset)),
            QStringLiteral("DT: ") + NowText(DayCountOf2000Seconds(clock.seconds))};
}

} // namespace

QStringList IntervalTexts() {
    QStringList texts;
    for (const Interval& interval : Intervals)
        texts << QString::fromLatin1(interval.text);
    return texts;
}

FixedTime IntervalValue(int item) {
    // -1, meaning no selection, falls here and writes {0, 4}.
    if (item < 0 || item >= IntervalItems)
        return NoIntervalSelected;
    return Intervals[item].value;
}

// Uses exact equality, so a block value that is not in the table gives -1.
int IntervalItemOf(FixedTime interval) {
    for (int item = 0; item < IntervalItems; ++item) {
        if (Intervals[item].value == interval)
            return item;
    }
    return -1;
}

QStringList TypeTexts() {
    QStringList texts;
    for (const char* type : Types)
        texts << QString::fromLatin1(type);
    return texts;
}

// Item 0 and any out-of-range item give TypeOff.
std::int16_t TypeCodeOfItem(int item) {
    if (item == 1)
        return TypeVoltage;
    if (item >= FirstThermocoupleItem && item < TypeItems)
        return std::int16_t(item + ItemToCode);
    return TypeOff;
}

// Codes other than voltage and 100..107 show as item 0, "Aus/Off".
int TypeItemOfCode(int code) {
    if (code == TypeVoltage)
        return 1;
    if (code >= FirstThermocouple && code <= LastThermocouple)
        return code - ItemToCode;
    return 0;
}

std::uint32_t SecondsSince2000(double dayCount) {
    // The extra half millisecond keeps a time such as 12:00:00 from flooring to 43199 because of
    // rounding in the day count. The !(>0) test also turns NaN into 0, and values past the range
    // clamp to UINT32_MAX.
    const double seconds = std::floor((dayCount - Epoch2000) * SecondsPerDay + 0.5e-3);
    if (!(seconds > 0))
        return 0;
    return seconds >= double(UINT32_MAX) ? UINT32_MAX : std::uint32_t(seconds);
}

double DayCountOf2000Seconds(std::uint32_t seconds) {
    return Epoch2000 + double(seconds) / SecondsPerDay;
}

StatusView ReadStatusView(const std::uint8_t* settings, double now) {
    StatusView view;
    view.intervalItem = IntervalItemOf(LoadTime(settings, IntervalOffset));
    const FixedTime start = LoadTime(settings, TimedStartOffset);
    // An all-zero start means untimed. FillSettings writes exactly that when timed is off.
    view.timed = !(start == FixedTime{});
    if (view.timed) {
        view.start = DayCountOf2000Seconds(start.seconds);
        view.end = DayCountOf2000Seconds(LoadTime(settings, TimedEndOffset).seconds);
    } else {
        view.start = now;
        // The untimed pickers show now and now + 2/24 of a day.
        view.end = now + DefaultTimedHours / HoursPerDay;
    }
    // Reads one byte fewer than the field.
    view.name = LoadText(settings, NameOffset, NameField - 1);
    view.channelDesc = LoadText(settings, ChannelDescOffset, ChannelDescField - 1);
    // The item is truncated from the stored double: 35.7 gives 35. NaN, infinity and values of 101
    // or more give -1.
    const double startTemp = std::fabs(le::Load<double>(settings + StartTempOffset));
    view.startTempItem =
        std::isfinite(startTemp) && startTemp < StartTempItems ? int(startTemp) : -1;
    const std::int64_t autoEnd = le::Load<std::int64_t>(settings + AutoEndOffset);
    // The auto end is stored in seconds: 300 s gives 300 / 60 - 1 = 4, the 5-minute item.
    const std::int64_t autoItem = autoEnd / SecondsPerMinute - 1;
    view.autoStopItem = autoItem >= 0 && autoItem < AutoStopItems ? int(autoItem) : -1;
    for (int channel = 0; channel < TypeCodeChannels; ++channel)
        view.typeItems[std::size_t(channel)] = TypeItemOfCode(TypeCode(settings, channel));
    view.memo = MemoLines(settings);
    return view;
}

void FillSettings(std::uint8_t* settings, const LoggerSetup& setup, double now) {
    // The two magic words fill the start of the block, the second right after the first.
    le::Store(settings, Magic);
    le::Store(settings + sizeof(Magic), Magic2);
    StoreText(settings, NameOffset, setup.name, NameWritten);
    StoreText(settings, ChannelDescOffset, setup.channelDesc, ChannelDescWritten);
    le::Store(settings + StartTempOffset, double(setup.startTempItem));
    // The inverse of ReadStatusView: item 4 is stored as (4 + 1) * 60 = 300 s.
    le::Store(settings + AutoEndOffset, std::int64_t(setup.autoStopItem + 1) * SecondsPerMinute);
    const daytime::DateTimeParts parts = daytime::Decode(now);
    StoreDateBytes(settings, parts.year, parts.month, parts.day, parts.hour, parts.minute,
                   parts.second);
    // The clock gets whole seconds with a zero fraction, just as the date bytes above get now.
    StoreTime(settings, ClockOffset, {0, SecondsSince2000(now)});
    if (setup.timed) {
        StoreTime(settings, TimedStartOffset, {0, SecondsSince2000(setup.start)});
        StoreTime(settings, TimedEndOffset, {0, SecondsSince2000(setup.end)});
    } else {
        // An untimed set-up writes a zero start and NoTimedEnd. The zero start is what
        // ReadStatusView tests for.
        StoreTime(settings, TimedStartOffset, {});
        StoreTime(settings, TimedEndOffset, NoTimedEnd);
    }
    // Selection -1 writes NoIntervalSelected through IntervalValue's range check.
    StoreTime(settings, IntervalOffset, IntervalValue(setup.intervalItem));
    for (int channel = 0; channel < TypeCodeChannels; ++channel)
        SetTypeCode(settings, channel, TypeCodeOfItem(setup.typeItems[std::size_t(channel)]));
}

} // namespace vx
