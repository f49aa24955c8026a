// The WD logger's commands and replies: short text commands ending in a line
// feed at 250000 baud, replies in hexadecimal text whose fields sit at fixed
// positions (the first character echoes the command). Times are whole seconds
// since 1970-01-01 00:00 local time, intervals counts of 1/32 s.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace wd {

constexpr const char* LineMode = "baud=250000 parity=N data=8 stop=1";
// The page offers "COM1" … "COM16" and no "USB".
QStringList PortNames();

// Fields of a reply: positions 1, 9, 17 and 25.
constexpr int FieldPositions[] = {1, 9, 17, 25};
// The field of `digits` hexadecimal digits at field position `field` (0 … 3);
// nullopt when it is not there.
std::optional<std::uint32_t> ReplyField(const QByteArray& reply, int field, int digits);

// Interval codes in 1/32 s, and the interval list. Item i of the list stands
// for the interval its text names: items 0 … 16 (62.5 ms … 30 s) send codes
// 0 … 16 of the table, items 17 … 22 (60 s … 10 min) codes 18 … 23. Code
// 1440 (45 s) has no item.
constexpr std::array<int, 24> IntervalCodes{2,   4,    8,    16,   32,   64,   96,   128,
                                            160, 192,  224,  256,  288,  320,  480,  640,
                                            960, 1440, 1920, 3840, 5760, 7680, 9600, 19200};
QStringList IntervalItems();
constexpr int DefaultIntervalItem = 4; // "1 sec (every second)"
int IntervalCodeOfItem(int item);
// The item of a code the logger reports; "1 sec" for a code without one.
int IntervalItemOfCode(int code);
constexpr double IntervalCodeSeconds = 1.0 / 32.0;

// Modes: item 0 stops when the memory is full, item 1 records on.
constexpr int ModeItems = 2;

// Device times.
constexpr std::uint32_t NoStart = 0;
constexpr std::uint32_t NoEnd = 0x7FFFFFFF;
double DayCountOfDeviceTime(std::uint32_t seconds);
// Whole seconds of a day count; moments before 1970 give 0, those past the
// 32 bits the largest time.
std::uint32_t DeviceTime(double dayCount);

// Commands.
inline const QByteArray Hold = QByteArrayLiteral("H1\n");
inline const QByteArray Release = QByteArrayLiteral("H0\n");
inline const QByteArray EraseCommand = QByteArrayLiteral("E2E\n");
inline const QByteArray StartRecording = QByteArrayLiteral("N\n");
inline const QByteArray ModeRequest = QByteArrayLiteral("M\n");
inline const QByteArray IntervalRequest = QByteArrayLiteral("I\n");
inline const QByteArray StartEndRequest = QByteArrayLiteral("S\n");
inline const QByteArray StatusLineRequest = QByteArrayLiteral("L\n");
inline const QByteArray ClockRequest = QByteArrayLiteral("T\n");
inline const QByteArray BeginCalibrationWrite = QByteArrayLiteral("X\n");
inline const QByteArray RecordingRequest = QByteArrayLiteral("R\n");
inline const QByteArray ActualRequest = QByteArrayLiteral("C\n");

QByteArray ClockCommand(std::uint32_t seconds);                     // "T%08X\n"
QByteArray ModeCommand(int modeItem);                               // "M%02X01010101\n"
QByteArray IntervalCommand(int code);                               // "I%04X\n"
QByteArray StartEndCommand(std::uint32_t start, std::uint32_t end); // "S%08X%08X\n"
QByteArray CalibrationReadCommand(std::uint32_t address);           // "Z%08X\n"
// "Y%08X" and the 8 bytes as "%02X" each, then "\n".
QByteArray CalibrationWriteCommand(std::uint32_t address, const std::uint8_t* bytes);

// The 8 bytes of a "Z" reply: "Z" first, 16 digits, "\n" at position 17.
std::optional<std::array<std::uint8_t, 8>> CalibrationPiece(const QByteArray& reply);

// The recording's and the actual values' raw readings: five 24-bit fields of
// six digits, the byte pairs in ascending significance (the first pair is the
// lowest byte): four thermocouple readings and the cold-junction sensor.
constexpr int RawFields = 5;
constexpr int RawFieldDigits = 6;
using RawReadings = std::array<std::uint32_t, RawFields>;
// The five fields from `offset` of `data`; false when one is not there.
bool ParseRawReadings(const char* data, qsizetype size, qsizetype offset, RawReadings& raw);
// The actual values: "C" and the five fields of a recording's data record.
std::optional<RawReadings> ActualOfReply(const QByteArray& reply);

} // namespace wd
