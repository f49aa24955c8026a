/*
 * Builds the Thermo logger's fixed-width hexadecimal command lines and parses its replies into
 * settings. ClockCounts and DayCountOfClock convert between day counts and the logger's 0.1 ms
 * clock. IntervalCode and ShowInterval convert between the interval list's item and unit and codes
 * in 1/16 s. The list replies "D0", "E0" and "H0" share the Words helper, which checks the prefix
 * and reads fields of equal width that start at offset 3.
 */
#include "loggers/thermo/ThermoProtocol.h"

#include "common/base/DayTime.h"
#include "loggers/HexText.h"
#include "loggers/ascii/AsciiText.h"

#include <cmath>

namespace thermo {

namespace {

// Milliseconds of a list item paired with their code in 1/16 s: 62 stands for 62.5 ms, one code,
// and each doubling doubles the code.
constexpr int MillisecondCodes[][2] = {{62, 1}, {125, 2}, {250, 4}, {500, 8}};
// One second in codes; any other millisecond item gets it.
constexpr int OtherMillisecondsCode = 16;
constexpr int LargestListValue = 60;
constexpr int CodesPerSecond = 16;
constexpr int CodesPerMinute = 960;
// 60 × 960: one hour, the largest code IntervalCode sends.
constexpr int CodesPerHour = 57600;

// Reply layouts: offsets of the fields.
constexpr int IntervalOffset = 15;
constexpr int StartOffset = 4;
// The end field follows straight after the start field's 12 digits (4 + 12).
constexpr int EndOffset = 16;
constexpr int ClockDigits = 12;
// One past the 2-character prefix that Words checks.
constexpr int ListOffset = 3;

// The whole number a list item's text starts with ("62.5" → 62).
int WholePart(const QString& text) {
    return ascii::LeadingInt(text.toLatin1());
}

template <std::size_t N>
std::optional<std::array<int, N>> Words(const QByteArray& reply, const char* start, int digits) {
    if (!reply.startsWith(start))
        return std::nullopt;
    std::array<int, N> words{};
    for (std::size_t i = 0; i < N; ++i) {
        // Field i starts at 3 + i × digits; with 4-digit words the third field starts at 11. A
        // field that does not parse makes the whole reply nullopt.
        const auto word = hextext::Field(reply, ListOffset + qsizetype(i) * digits, digits);
        if (!word)
            return std::nullopt;
        words[i] = int(*word);
    }
    return words;
}

} // namespace

QStringList ChannelTypeNames() {
    return {QStringLiteral("Aus/Off"),   QStringLiteral("V ± 500mV"),  QStringLiteral("V ± 250mV"),
            QStringLiteral("V ± 125mV"), QStringLiteral("V ± 62mV"),   QStringLiteral("V ±31mV "),
            QStringLiteral("V ±15mV"),   QStringLiteral("Thermistor"), QStringLiteral("Type E"),
            QStringLiteral("Type J"),    QStringLiteral("Type K"),     QStringLiteral("Type L"),
            QStringLiteral("Type N"),    QStringLiteral("Type R"),     QStringLiteral("Type S"),
            QStringLiteral("Type B"),    QStringLiteral("Type T")};
}

double ClockEpoch() {
    return double(daytime::DaysFromCivil(2006, 1, 1));
}

std::uint64_t ClockCounts(double dayCount) {
    // A thousandth of a count keeps a whole count that the day count's binary
    // fraction puts a hair below it.
    const double counts = std::trunc((dayCount - ClockEpoch()) * CountsPerDay + 1e-3);
    // Written as !(counts > 0) so that a NaN day count also gives 0.
    if (!(counts > 0))
        return 0;
    // Clamps to the 12 hex digits that ClockCommand and StartEndCommand send.
    if (counts >= double(LargestClock))
        return LargestClock;
    return std::uint64_t(counts);
}

double DayCountOfClock(std::uint64_t counts) {
    return ClockEpoch() + double(counts) / CountsPerDay;
}

// Four millisecond items, then 1 … 60, 64 items in all; the unit list picks how the number is
// read.
QStringList IntervalItems() {
    QStringList items{QStringLiteral("62.5"), QStringLiteral("125"), QStringLiteral("250"),
                      QStringLiteral("500")};
    for (int value = 1; value <= LargestListValue; ++value)
        items << QString::number(value);
    return items;
}

// Examples: "62.5" with milliseconds gives 1, "30" with seconds gives 480, "60" with minutes gives
// 57600, "5" with milliseconds gives 16, and "2" with hours gives nullopt.
std::optional<int> IntervalCode(const QString& itemText, int unit) {
    const int n = WholePart(itemText);
    switch (unit) {
    case Milliseconds:
        for (const auto& [milliseconds, code] : MillisecondCodes) {
            if (n == milliseconds)
                return code;
        }
        return OtherMillisecondsCode;
    case Seconds:
        return std::min(n, LargestListValue) * CodesPerSecond;
    case Minutes:
        return std::min(n, LargestListValue) * CodesPerMinute;
    case Hours:
        if (n == 1)
            return CodesPerHour;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

IntervalShown ShowInterval(int code) {
    // Codes 0 … 15 keep the milliseconds unit; only codes 1, 2, 4 and 8 select an item, and the
    // others leave the item nullopt.
    if (code < CodesPerSecond) {
        IntervalShown shown{std::nullopt, Milliseconds};
        for (const auto& [milliseconds, millisecondCode] : MillisecondCodes) {
            if (code == millisecondCode)
                shown.item =
                    milliseconds == 62 ? QStringLiteral("62.5") : QString::number(milliseconds);
        }
        return shown;
    }
    // A code that is no whole number of the unit selects no item.
    const auto whole = [code](int perUnit) {
        return code % perUnit == 0 ? QString::number(code / perUnit) : QString();
    };
    // Code 16 shows "1" seconds and 960 shows "60" seconds; 24 is not a whole second, so it shows
    // an empty item.
    if (code <= CodesPerMinute)
        return {whole(CodesPerSecond), Seconds};
    // Codes 961 … 57600 show minutes: 1920 → "2", and 57600 shows "60" minutes rather than hours.
    // Larger codes leave both the item and the unit as they are.
    if (code <= CodesPerHour)
        return {whole(CodesPerMinute), Minutes};
    return {};
}

QByteArray ClockCommand(std::uint64_t clock, int intervalCode) {
    // The masks keep each field at its width: 48 bits for 12 digits and 16 bits for 4 digits.
    // Interval code 480 is sent as "01E0".
    return ascii::Format("B%012llX%04X\r\n", (unsigned long long)(clock & LargestClock),
                         unsigned(intervalCode) & 0xFFFF);
}

QByteArray StartEndCommand(std::uint64_t start, std::uint64_t end) {
    return ascii::Format("C0%012llX%012llX\r\n", (unsigned long long)(start & LargestClock),
                         (unsigned long long)(end & LargestClock));
}

QByteArray TypesCommand(const ChannelTypes& types) {
    return ascii::Format("D%02X%02X%02X%02X%02X\r\n", unsigned(types[0]) & 0xFF,
                         unsigned(types[1]) & 0xFF, unsigned(types[2]) & 0xFF,
                         unsigned(types[3]) & 0xFF, unsigned(types[4]) & 0xFF);
}

QByteArray CalibrationCommand(const CalibrationWords& words) {
    // The masks turn negative words from CalibrationWord into their 16-bit two's complement, so −1
    // is sent as "FFFF".
    return ascii::Format("E%04X%04X%04X%04X%04X\r\n", unsigned(words[0]) & 0xFFFF,
                         unsigned(words[1]) & 0xFFFF, unsigned(words[2]) & 0xFFFF,
                         unsigned(words[3]) & 0xFFFF, unsigned(words[4]) & 0xFFFF);
}

int IntervalOfReply(const QByteArray& reply) {
    // A 4-digit field at offset 15; a field that does not parse gives code 1.
    return int(hextext::Field(reply, IntervalOffset, 4).value_or(FallbackIntervalCode));
}

std::uint64_t StartOfReply(const QByteArray& reply) {
    return hextext::Field(reply, StartOffset, ClockDigits).value_or(FallbackTime);
}

std::uint64_t EndOfReply(const QByteArray& reply) {
    return hextext::Field(reply, EndOffset, ClockDigits).value_or(FallbackTime);
}

std::optional<ChannelTypes> TypesOfReply(const QByteArray& reply) {
    return Words<Channels>(reply, "D0", 2);
}

std::optional<CalibrationWords> CalibrationOfReply(const QByteArray& reply) {
    return Words<Channels>(reply, "E0", 4);
}

std::optional<LiveReply> LiveOfReply(const QByteArray& reply) {
    // Five readings plus the reference voltage; the readings go through hextext::Signed16, and the
    // sixth word stays unsigned as millivolts.
    const auto words = Words<Channels + 1>(reply, "H0", 4);
    if (!words)
        return std::nullopt;
    LiveReply live;
    for (int i = 0; i < Channels; ++i)
        live.raw[std::size_t(i)] = hextext::Signed16(std::uint64_t((*words)[std::size_t(i)]));
    live.vrefMillivolts = (*words)[Channels];
    return live;
}

// hextext::Scan advances `at` past each field. The bounds check comes before at() and the ','
// test. Text after the third field is ignored: "0010,0000FFFF,09C4" gives 16, 65535 and 2500.
std::optional<MemoryLine> ScanMemoryLine(const QByteArray& fields) {
    qsizetype at = 0;
    MemoryLine line;
    const auto count = hextext::Scan(fields, at, 4);
    if (!count || at >= fields.size() || fields.at(at++) != ',')
        return std::nullopt;
    const auto free = hextext::Scan(fields, at, 8);
    if (!free || at >= fields.size() || fields.at(at++) != ',')
        return std::nullopt;
    const auto vref = hextext::Scan(fields, at, 4);
    if (!vref)
        return std::nullopt;
    return MemoryLine{*count, *free, *vref};
}

} // namespace thermo
