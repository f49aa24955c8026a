/*
 * Builds the WD logger's text commands and decodes its hexadecimal replies through free functions
 * that share no state, so they can be called in any order. Commands are formatted with
 * ascii::Format and replies are read with the hextext helpers. Interval list items map to the
 * IntervalCodes table around the one code that has no item. Device times convert between whole
 * seconds and day counts on the DaysFromCivil scale.
 */
#include "loggers/wd/WDProtocol.h"

#include "common/base/DayTime.h"
#include "loggers/HexText.h"
#include "loggers/ascii/AsciiText.h"

#include <cmath>

namespace wd {

namespace {

// PortNames counts up to this, giving COM1 through COM16.
constexpr int LargestPort = 16;
// Items from here on skip the 45 s code.
constexpr int FirstItemAfterGap = 17;
constexpr int PieceBytes = 8;
// "Z" at 0 and sixteen digits at 1 … 16 put the line feed at 17.
constexpr qsizetype PieceEnd = 17; // the position of the reply's "\n"
constexpr double SecondsPerDay = 86400.0;

// The base of every device time: 1970-01-01 as a day count, so device second 0 is that day's
// midnight.
double UnixEpoch() {
    return double(daytime::DaysFromCivil(1970, 1, 1));
}

} // namespace

QStringList PortNames() {
    QStringList names;
    for (int n = 1; n <= LargestPort; ++n)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

// An index outside 0 … 3 gives nullopt before FieldPositions is read; e.g. field 2 reads from
// position 17.
std::optional<std::uint32_t> ReplyField(const QByteArray& reply, int field, int digits) {
    if (field < 0 || field >= int(std::size(FieldPositions)))
        return std::nullopt;
    const auto value = hextext::Field(reply, FieldPositions[field], digits);
    return value ? std::optional<std::uint32_t>(std::uint32_t(*value)) : std::nullopt;
}

QStringList IntervalItems() {
    return {QStringLiteral("16 M / sec (every 62.5 ms)"),
            QStringLiteral("8 M / sec (125 ms)"),
            QStringLiteral("4 M / sec (250 ms)"),
            QStringLiteral("2 M / sec (500 ms)"),
            QStringLiteral("1 sec (every second)"),
            QStringLiteral("2 sec"),
            QStringLiteral("3 sec"),
            QStringLiteral("4 sec"),
            QStringLiteral("5 sec"),
            QStringLiteral("6 sec"),
            QStringLiteral("7 sec"),
            QStringLiteral("8 sec"),
            QStringLiteral("9 sec"),
            QStringLiteral("10 sec"),
            QStringLiteral("15 sec"),
            QStringLiteral("20 sec"),
            QStringLiteral("30 sec"),
            QStringLiteral("60 sec (1 min)"),
            QStringLiteral("2 min"),
            QStringLiteral("3 min"),
            QStringLiteral("4 min"),
            QStringLiteral("5 min"),
            QStringLiteral("10 min")};
}

// An out-of-range item falls back to item 4, which sends code 32 (32 × 1/32 s = 1 s).
int IntervalCodeOfItem(int item) {
    if (item < 0 || item >= int(IntervalItems().size()))
        item = DefaultIntervalItem;
    return IntervalCodes[std::size_t(item < FirstItemAfterGap ? item : item + 1)];
}

// Searching through IntervalCodeOfItem skips the gap, so a reported 1440 (45 s) or any unknown
// code yields item 4.
int IntervalItemOfCode(int code) {
    const int items = int(IntervalItems().size());
    for (int item = 0; item < items; ++item) {
        if (IntervalCodeOfItem(item) == code)
            return item;
    }
    return DefaultIntervalItem;
}

// Each 86400 s adds one day; e.g. 43200 gives the epoch day count plus 0.5.
double DayCountOfDeviceTime(std::uint32_t seconds) {
    return UnixEpoch() + double(seconds) / SecondsPerDay;
}

std::uint32_t DeviceTime(double dayCount) {
    // Half a millisecond of slack: a picker's whole second stays that second.
    const double seconds = std::floor((dayCount - UnixEpoch()) * SecondsPerDay + 0.0005);
    // Written as a negation so a NaN day count also yields 0.
    if (!(seconds > 0))
        return 0;
    if (seconds >= 4294967295.0)
        return 0xFFFFFFFF;
    return std::uint32_t(seconds);
}

QByteArray ClockCommand(std::uint32_t seconds) {
    return ascii::Format("T%08X\n", seconds);
}

QByteArray ModeCommand(int modeItem) {
    // A negative item becomes 0 and only the low byte is sent; the "01010101" tail is fixed.
    return ascii::Format("M%02X01010101\n", unsigned(std::max(modeItem, 0)) & 0xFF);
}

QByteArray IntervalCommand(int code) {
    // Only the low 16 bits fit the four digits.
    return ascii::Format("I%04X\n", unsigned(code) & 0xFFFF);
}

QByteArray StartEndCommand(std::uint32_t start, std::uint32_t end) {
    return ascii::Format("S%08X%08X\n", start, end);
}

QByteArray CalibrationReadCommand(std::uint32_t address) {
    return ascii::Format("Z%08X\n", address);
}

// `bytes` must hold 8 bytes; the command is 26 characters: "Y", 8 address digits, 16 data digits,
// line feed.
QByteArray CalibrationWriteCommand(std::uint32_t address, const std::uint8_t* bytes) {
    QByteArray command = ascii::Format("Y%08X", address);
    for (int i = 0; i < PieceBytes; ++i)
        command += ascii::Format("%02X", bytes[i]);
    command += '\n';
    return command;
}

std::optional<std::array<std::uint8_t, 8>> CalibrationPiece(const QByteArray& reply) {
    // Checking the size first keeps at(PieceEnd) in range; a reply needs at least 18 characters.
    if (!reply.startsWith('Z') || reply.size() <= PieceEnd || reply.at(PieceEnd) != '\n')
        return std::nullopt;
    std::array<std::uint8_t, 8> piece{};
    for (int i = 0; i < PieceBytes; ++i) {
        // Byte i sits at positions 1 + 2i and 2 + 2i, e.g. byte 7 at 15 and 16.
        const auto byte = hextext::Field(reply, 1 + 2 * i, 2);
        if (!byte)
            return std::nullopt;
        piece[std::size_t(i)] = std::uint8_t(*byte);
    }
    return piece;
}

bool ParseRawReadings(const char* data, qsizetype size, qsizetype offset, RawReadings& raw) {
    // Thirty characters (5 × 6) must remain from `offset`.
    if (offset < 0 || size - offset < RawFields * RawFieldDigits)
        return false;
    const char* field = data + offset;
    for (int k = 0; k < RawFields; ++k, field += RawFieldDigits) {
        std::uint32_t value = 0;
        for (int pair = 0; pair < RawFieldDigits / 2; ++pair) {
            const int high = hextext::DigitValue(field[2 * pair]);
            const int low = hextext::DigitValue(field[2 * pair + 1]);
            if (high < 0 || low < 0)
                return false;
            // Pair 0 is the lowest byte, so "563412" becomes 0x123456.
            value |= std::uint32_t(high << 4 | low) << (8 * pair);
        }
        raw[std::size_t(k)] = value;
    }
    return true;
}

std::optional<RawReadings> ActualOfReply(const QByteArray& reply) {
    RawReadings raw{};
    // The five fields start right after the echoed "C".
    if (!reply.startsWith('C') || !ParseRawReadings(reply.constData(), reply.size(), 1, raw))
        return std::nullopt;
    return raw;
}

} // namespace wd
