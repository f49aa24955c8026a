// The Thermo logger's commands and the rules that turn its hexadecimal words
// into settings: ASCII commands ending in CR LF at 460800 baud, numbers as
// upper-case hexadecimal of fixed width, times in 0.1 ms since 2006-01-01
// 00:00 and intervals in 1/16 s.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace thermo {

constexpr const char* LineMode = "baud=460800 parity=N data=8 stop=1";

constexpr int Channels = 5;
using ChannelTypes = std::array<int, Channels>;
using CalibrationWords = std::array<int, Channels>; // 16-bit words, 0 … 0xFFFF

// Channel type codes (the item index of the channel-type lists).
enum ChannelType {
    Off = 0,
    FirstVoltage = 1, // ±500 mV … ±15 mV: codes 1 … 6
    LastVoltage = 6,
    Thermistor = 7,
    TypeE = 8,
    TypeJ = 9,
    TypeK = 10,
    TypeL = 11,
    TypeN = 12,
    TypeR = 13,
    TypeS = 14,
    TypeB = 15,
    TypeT = 16,
    FirstRaw = 17, // codes from here on pass the raw number through
};
// The items of the channel-type lists, codes 0 … 16.
QStringList ChannelTypeNames();
// The types the clear-calibration command writes: type K on channels 1 to 4,
// the thermistor on channel 5.
constexpr ChannelTypes DefaultTypes{TypeK, TypeK, TypeK, TypeK, Thermistor};

// The logger's clock: counts of 0.1 ms since 2006-01-01 00:00, 12 digits.
constexpr double CountsPerDay = 864000000.0;
constexpr std::uint64_t LargestClock = 0xFFFFFFFFFFFF;
// The end time a set-up sends without start and end times.
constexpr std::uint64_t NoEnd = 0x7FFFFFFFFFFF;
// Day count of 2006-01-01 00:00.
double ClockEpoch();
// Counts of a day count, truncated; moments before the epoch give 0, those
// past the 12 digits the largest count.
std::uint64_t ClockCounts(double dayCount);
double DayCountOfClock(std::uint64_t counts);

// Interval codes count 1/16 s.
constexpr double IntervalCodeSeconds = 1.0 / 16.0;
// The items of the interval list and the units in the order of the unit list.
QStringList IntervalItems();
enum IntervalUnit { Milliseconds = 0, Seconds = 1, Minutes = 2, Hours = 3 };
// The interval code a set-up sends for the selected item text and unit:
// milliseconds 62 → 1, 125 → 2, 250 → 4, 500 → 8, else 16; seconds
// min(n, 60) × 16; minutes min(n, 60) × 960 (n the whole part of the text).
// Hours: the code has 16 bits, so one hour (57600) is the longest interval;
// more hours, and no unit, give nullopt.
std::optional<int> IntervalCode(const QString& itemText, int unit);
// What a status read shows for an interval code: the item text to select
// (empty: no item) or nullopt to leave the list as it is, and the unit
// (nullopt: leave it).
struct IntervalShown {
    std::optional<QString> item;
    std::optional<int> unit;
};
IntervalShown ShowInterval(int code);

// Requests.
inline const QByteArray StatusRequest = QByteArrayLiteral("A\r\n");
inline const QByteArray IntervalRequest = QByteArrayLiteral("B\r\n");
inline const QByteArray StartEndRequest = QByteArrayLiteral("C\r\n");
inline const QByteArray TypesRequest = QByteArrayLiteral("D\r\n");
inline const QByteArray CalibrationRequest = QByteArrayLiteral("E\r\n");
inline const QByteArray ApplySettings = QByteArrayLiteral("G\r\n");
inline const QByteArray LiveRequest = QByteArrayLiteral("H\r\n");
inline const QByteArray ReadMemory = QByteArrayLiteral("F\r\n");
// Erasing carries its confirmation code.
inline const QByteArray EraseMemory = QByteArrayLiteral("I8257\r\n");

// "B%012X%04X\r\n": the clock and the interval code.
QByteArray ClockCommand(std::uint64_t clock, int intervalCode);
// "C0%012X%012X\r\n": start and end time.
QByteArray StartEndCommand(std::uint64_t start, std::uint64_t end);
// "D%02X×5\r\n" and "E%04X×5\r\n".
QByteArray TypesCommand(const ChannelTypes& types);
QByteArray CalibrationCommand(const CalibrationWords& words);

// Replies. Fields that are not hexadecimal give the documented fall-backs.
constexpr int FallbackIntervalCode = 1;
constexpr std::uint64_t FallbackTime = 1000;
int IntervalOfReply(const QByteArray& reply);
std::uint64_t StartOfReply(const QByteArray& reply);
std::uint64_t EndOfReply(const QByteArray& reply);
// "D0" and five 2-digit type codes from offset 3; nullopt for another reply.
std::optional<ChannelTypes> TypesOfReply(const QByteArray& reply);
// "E0" and five 4-digit words from offset 3.
std::optional<CalibrationWords> CalibrationOfReply(const QByteArray& reply);
// "H0" and six 4-digit values from offset 3: the raw readings of channels 1
// to 5 (signed) and the reference voltage in mV.
struct LiveReply {
    std::array<int, Channels> raw{};
    int vrefMillivolts = 0;
};
std::optional<LiveReply> LiveOfReply(const QByteArray& reply);

// The status reply's third line "%04X,%08X,%04X" after its 3-character
// prefix: memory count, free bytes and reference voltage in mV.
struct MemoryLine {
    std::uint64_t memoryCount = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t vrefMillivolts = 0;
};
// Reads the three fields from the start of `fields`; nullopt unless all three
// are there.
std::optional<MemoryLine> ScanMemoryLine(const QByteArray& fields);

} // namespace thermo
