/*
 * Converts between the logger's 128-byte blocks and usable values: settings, an eight-pair
 * calibration table and service fields, each at a fixed byte offset. Get and Put copy each field
 * with memcpy in the computer's byte order. A block from the wire must therefore pass through
 * SwapFields with its field list before it is decoded, and an encoded block must pass through it
 * again before it is sent. Times are day counts outside the block and whole seconds since
 * LoggerEpoch inside it. EncodeSettings also writes the clamped interval and the cut texts back
 * into the settings it was given.
 */
#include "transport/KVR4xxBlocks.h"

#include "common/Windows1252.h"
#include "common/base/DayTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvr4xx {

namespace {

// Settings block.
constexpr std::size_t MemoryAt = 4;
constexpr std::size_t MemoryFreeAt = 5;
constexpr std::size_t BatteryAt = 6;
constexpr std::size_t VersionAt = 10;
constexpr std::size_t VersionSize = 8;
constexpr std::size_t Word18At = 18;
constexpr std::size_t ClockPartsAt = 22; // year, month, day, hour, minute, second
constexpr std::size_t IntervalAt = 28;
constexpr std::size_t ClockAt = 30;
constexpr std::size_t StartAt = 34;
constexpr std::size_t StopAt = 38;
constexpr std::size_t NameAt = 74;
constexpr std::size_t NameEnd = 105; // cleared: ends the name
constexpr std::size_t Text2At = 106;
constexpr std::size_t Text2End = 121; // cleared: ends the second text
constexpr std::size_t LanguageAt = 122;
constexpr std::size_t BuoyancyAt = 123;

constexpr double MemoryStep = 0.1;   // MiB
constexpr double BatteryStep = 0.01; // V
constexpr int ClockYearBase = 2000;  // years before it count from 1900
constexpr int OldClockYearBase = 1900;
constexpr double SecondsPerDay = 86400.0;
constexpr double MillisecondsPerSecond = 1000.0;

// Calibration block: pair k at 4 + 8k (offset) and 8 + 8k (slope).
constexpr std::size_t CalibrationAt = 4;
// Each pair is two 4-byte floats, offset then slope, so pair 7 has its offset at 60 and its slope
// at 64, and the table ends at byte 68.
constexpr std::size_t PairSize = 8;

// Service block.
constexpr std::size_t ServiceSerialAt = 4;
constexpr std::size_t ServiceSerialEnd = 19; // always zero
constexpr std::size_t ReferenceVoltageAt = 20;
constexpr std::size_t ContrastAt = 24;

// The words are the battery (6), 8, Word18 (18) and the interval (28). The longs are the clock
// (30), start (34) and stop (38).
constexpr std::size_t SettingsWords[] = {6, 8, 18, 28};
constexpr std::size_t SettingsLongs[] = {30, 34, 38};
// The sixteen offsets are the offset and slope floats of the eight calibration pairs, each swapped
// as one 32-bit unit.
constexpr std::size_t CalibrationLongs[] = {4,  8,  12, 16, 20, 24, 28, 32,
                                            36, 40, 44, 48, 52, 56, 60, 64};
// Only the reference voltage float is multi-byte. The serial and the contrast are single bytes.
constexpr std::size_t ServiceLongs[] = {20};

// memcpy avoids unaligned or aliasing reads at odd offsets. There is no bounds check, so `at +
// sizeof(T)` must stay within 128.
template <typename T> T Get(const Block& block, std::size_t at) {
    T value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

template <typename T> void Put(Block& block, std::size_t at, T value) {
    std::memcpy(block.data() + at, &value, sizeof value);
}

// The text from `at` up to its first zero byte, at most `size` bytes.
QString TextAt(const Block& block, std::size_t at, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(block.data() + at);
    // strnlen stops at `size`, so a field without a zero byte is read only up to its limit.
    const std::size_t length = strnlen(begin, size);
    return FromWindows1252(begin, qsizetype(length));
}

// This writes one more byte than the encoded text, for the terminating zero. Callers cut the text
// so that the zero lands on the field's end byte: a 31-character name gives 74 + 31 = 105
// (NameEnd), and a 15-character Text2 gives 106 + 15 = 121. This holds only while each character
// encodes as one byte.
void PutText(Block& block, std::size_t at, const QString& text) {
    const QByteArray bytes = ToWindows1252(text);
    std::memcpy(block.data() + at, bytes.constData(), std::size_t(bytes.size()));
    block[at + std::size_t(bytes.size())] = 0;
}

// Narrows the signed second count to the 32-bit width of the clock, start and stop fields.
std::uint32_t WireSeconds(double dayCount) {
    return std::uint32_t(LoggerSeconds(dayCount));
}

void PutClockParts(Block& block, double clock) {
    const daytime::DateTimeParts parts = daytime::Decode(clock);
    // The year byte counts from 2000, or from 1900 for earlier years: 2024 gives 24 and 1999 gives
    // 99.
    const int base = parts.year < ClockYearBase ? OldClockYearBase : ClockYearBase;
    const int values[] = {parts.year - base, parts.month,  parts.day,
                          parts.hour,        parts.minute, parts.second};
    for (std::size_t i = 0; i < std::size(values); ++i)
        block[ClockPartsAt + i] = std::uint8_t(values[i]);
}

} // namespace

// The spans point at the namespace's constexpr arrays, so the returned fields stay valid for the
// whole program.
SwappedFields SettingsFields() {
    return {SettingsWords, SettingsLongs};
}

SwappedFields CalibrationFields() {
    return {{}, CalibrationLongs};
}

SwappedFields ServiceFields() {
    return {{}, ServiceLongs};
}

// Reversing is its own inverse, so the same call serves both directions. With `valid` = 32, the
// word at 28 (ending at 30) is swapped, but the long at 30 (ending at 34) is not.
void SwapFields(Block& block, const SwappedFields& fields, std::size_t valid) {
    for (const std::size_t at : fields.words) {
        if (at + 2 <= valid)
            std::reverse(block.begin() + long(at), block.begin() + long(at + 2));
    }
    for (const std::size_t at : fields.longs) {
        if (at + 4 <= valid)
            std::reverse(block.begin() + long(at), block.begin() + long(at + 4));
    }
}

bool ValidSettingsReply(const Block& block) {
    // Only bytes 0 and 3 are checked. The payload is not.
    return block[0] == ReadFrameStart && block[3] == ReadFrameEnd;
}

std::int64_t LoggerSeconds(double dayCount) {
    // Milliseconds first, so that a time a day count cannot hold exactly
    // (12:00:01 is 0.50001157...) still gives its own second.
    const double milliseconds =
        std::round((dayCount - LoggerEpoch) * SecondsPerDay * MillisecondsPerSecond);
    // floor rather than truncation rounds times before the epoch down: -1500 ms gives -2 s.
    return std::int64_t(std::floor(milliseconds / MillisecondsPerSecond));
}

double DayCountOfLoggerSeconds(std::uint32_t seconds) {
    // Inverse of LoggerSeconds: 86400 seconds gives LoggerEpoch + 1.0.
    return LoggerEpoch + double(seconds) / SecondsPerDay;
}

void DecodeSettings(Block& block, double now, KVR7TConvInfoSettings& settings) {
    // One step is 0.1 MiB, so a byte of 40 gives 4.0 MiB. A battery word of 360 gives 3.60 V.
    settings.Memory = block[MemoryAt] * MemoryStep;
    settings.MemoryFree = block[MemoryFreeAt];
    settings.BatteryVoltage = Get<std::uint16_t>(block, BatteryAt) * BatteryStep;
    settings.Version = TextAt(block, VersionAt, VersionSize);
    settings.Clock = DayCountOfLoggerSeconds(Get<std::uint32_t>(block, ClockAt));
    settings.Interval = Get<std::uint16_t>(block, IntervalAt);
    const std::uint32_t start = Get<std::uint32_t>(block, StartAt);
    const std::uint32_t stop = Get<std::uint32_t>(block, StopAt);
    // A block is timed only when start is nonzero and stop is not NoStop. Any other pair makes
    // both times `now`.
    settings.Timed = start != 0 && stop != NoStop;
    settings.Start = settings.Timed ? DayCountOfLoggerSeconds(start) : now;
    settings.Stop = settings.Timed ? DayCountOfLoggerSeconds(stop) : now;
    // These writes change the caller's block in place.
    block[NameEnd] = 0;
    block[Text2End] = 0;
    settings.Name = TextAt(block, NameAt, NameEnd - NameAt);
    settings.Text2 = TextAt(block, Text2At, Text2End - Text2At);
    // Read as signed, so 0xFF gives -1.
    settings.Language = std::int8_t(block[LanguageAt]);
    settings.ShowBuoyancy = block[BuoyancyAt] != 0;
}

Block EncodeSettings(KVR7TConvInfoSettings& settings) {
    // Starts from zeros, so fields never set here (memory, battery, version) go out as zero.
    Block block{};
    PutClockParts(block, settings.Clock);
    // A value of 0 becomes 1, and 90 becomes 60. The clamped value stays in `settings`.
    settings.Interval = std::clamp(settings.Interval, MinInterval, MaxInterval);
    Put(block, IntervalAt, std::uint16_t(settings.Interval));
    Put(block, ClockAt, WireSeconds(settings.Clock));
    // An untimed setting writes start 0 and stop NoStop, the exact pair DecodeSettings reads as
    // untimed.
    Put(block, StartAt, settings.Timed ? WireSeconds(settings.Start) : 0u);
    Put(block, StopAt, settings.Timed ? WireSeconds(settings.Stop) : NoStop);
    Put(block, Word18At, settings.Word18);
    // Cutting before PutText keeps each terminating zero inside its field, and leaves the cut
    // texts in `settings` too.
    settings.Name = settings.Name.left(MaxNameLength);
    settings.Text2 = settings.Text2.left(MaxText2Length);
    PutText(block, NameAt, settings.Name);
    PutText(block, Text2At, settings.Text2);
    // Converting through int8 turns -1 into 0xFF, the byte DecodeSettings reads back as -1.
    block[LanguageAt] = std::uint8_t(std::int8_t(settings.Language));
    block[BuoyancyAt] = settings.ShowBuoyancy ? 1 : 0;
    return block;
}

// `pair` is not range-checked and must be 0..7 (CalibrationPairs).
float CalibrationOffset(const Block& block, int pair) {
    return Get<float>(block, CalibrationAt + PairSize * std::size_t(pair));
}

float CalibrationSlope(const Block& block, int pair) {
    return Get<float>(block, CalibrationAt + PairSize * std::size_t(pair) + 4);
}

void SetCalibrationPair(Block& block, int pair, float offset, float slope) {
    Put(block, CalibrationAt + PairSize * std::size_t(pair), offset);
    Put(block, CalibrationAt + PairSize * std::size_t(pair) + 4, slope);
}

void SetServiceFields(Block& block, const QString& serial, float referenceVoltage,
                      std::uint8_t contrast) {
    // Clears the whole serial field, bytes 4..19, so a shorter serial leaves none of the old
    // characters behind.
    std::fill(block.begin() + ServiceSerialAt, block.begin() + ServiceSerialEnd + 1, 0);
    PutText(block, ServiceSerialAt, serial.left(MaxServiceSerialLength));
    block[ServiceSerialEnd] = 0;
    // Stored in host order. ServiceFields lists offset 20 so that it is swapped for the wire.
    Put(block, ReferenceVoltageAt, referenceVoltage);
    block[ContrastAt] = contrast;
}

} // namespace kvr4xx
