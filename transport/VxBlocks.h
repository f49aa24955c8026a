// The blocks the VX logger exchanges through its files, byte by byte: all
// numbers little-endian. Offsets and codes are named here once; vx::
// functions read and write the fields the program uses and leave every
// other byte as it was.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

// Files in the logger's root folder.
inline const char* const ControlFile = "CONTROL";
inline const char* const CurrentFile = "CURRENT";
inline const char* const CalFile = "CAL";
inline const char* const SettingsFile = "SETTINGS";
inline const char* const TriggerFile = "TRIGGER";
inline const char* const DataFile = "DATA";

// Block sizes.
constexpr std::size_t ControlSize = 512;
constexpr std::size_t CurrentSize = 512;
constexpr std::size_t CalRecordSize = 512;
constexpr int CalRecords = 64;
constexpr std::size_t CalSize = CalRecordSize * CalRecords; // 32768
constexpr std::size_t SettingsSize = 1024;
constexpr std::size_t TriggerSize = 512;
constexpr std::size_t DataSize = 8388608; // 8 MiB
constexpr std::size_t DataRecordSize = 10;

// Magic words at the start of CONTROL and SETTINGS.
constexpr std::uint32_t Magic = 0xA85ED432;
constexpr std::uint16_t Magic2 = 0xE1D3;

// ---- CONTROL ----
constexpr std::size_t ControlMagicOffset = 0;
constexpr std::size_t ControlMagic2Offset = 4;
constexpr std::size_t ControlOneOffset = 6;
constexpr std::size_t ControlZeroOffset = 7;
constexpr std::size_t ControlCommandOffset = 8;
constexpr std::size_t ControlCommandAgainOffset = 12;

enum class Command : std::uint32_t {
    Stop = 0x01725500,
    Erase = 0x53773815,
    Start = 0x05766254,
};

// Puts the command into the first 16 bytes of a control block; the other
// 496 bytes stay as they are.
void FillControl(std::uint8_t* control, Command command);

// ---- SETTINGS ----
constexpr std::size_t NameOffset = 12;
constexpr std::size_t NameField = 64;
constexpr int NameWritten = 62; // characters the program writes at most
constexpr std::size_t SerialOffset = 76;
constexpr std::size_t SerialField = 8; // up to the clock
constexpr std::size_t ClockOffset = 84;
constexpr std::size_t TimedStartOffset = 92;
constexpr std::size_t TimedEndOffset = 100;
constexpr std::size_t DateBytesOffset = 108;
constexpr std::size_t IntervalOffset = 116;
constexpr std::size_t MemoryAfterSlashOffset = 124;
constexpr std::size_t MemoryBeforeSlashOffset = 128;
constexpr std::size_t BatteryOffset = 132;
constexpr std::size_t TypeCodesOffset = 148;
constexpr int TypeCodeChannels = 32;
constexpr std::size_t StartTempOffset = 342;
constexpr std::size_t AutoEndOffset = 350;
constexpr std::size_t ChannelDescOffset = 358;
constexpr std::size_t ChannelDescField = 16;
constexpr int ChannelDescWritten = 15;

// 32.32 fixed-point seconds since 2000-01-01 00:00:00: the fraction at the
// lower offset, then the whole seconds.
struct FixedTime {
    std::uint32_t fraction = 0;
    std::uint32_t seconds = 0;
    bool operator==(const FixedTime&) const = default;
};
constexpr FixedTime NoTimedEnd{0xFFFFFFFF, 0x7FFFFFFF};

FixedTime LoadTime(const std::uint8_t* block, std::size_t offset);
void StoreTime(std::uint8_t* block, std::size_t offset, FixedTime time);

// Texts of the fixed fields (Windows-1252). Reading stops at the first NUL
// or after maxChars; writing puts at most maxChars characters and a NUL and
// leaves the rest of the field.
QString LoadText(const std::uint8_t* block, std::size_t offset, std::size_t maxChars);
void StoreText(std::uint8_t* block, std::size_t offset, const QString& text, int maxChars);

// The date and time bytes: year - 2000 (year - 1900 before 2000), month,
// day, hour, minute, second.
void StoreDateBytes(std::uint8_t* block, int year, int month, int day, int hour, int minute,
                    int second);

std::int16_t TypeCode(const std::uint8_t* settings, int channel);
void SetTypeCode(std::uint8_t* settings, int channel, std::int16_t code);

// Channel type codes.
constexpr std::int16_t TypeOff = 0;
constexpr std::int16_t TypeVoltage = 8;         // +-78 mV
constexpr std::int16_t FirstThermocouple = 100; // B E J K N R S T: 100..107
constexpr std::int16_t LastThermocouple = 107;
constexpr std::int16_t TypeK = 103;

// ---- CURRENT ----
constexpr int MeasuringChannels = 12;
constexpr int CurveChannels = 14; // 12 thermocouples and two cold junctions
constexpr int FirstColdJunction = 12;
constexpr int RawReadingsIndex = 14; // double 14 + i is the raw reading of i

double Reading(const std::uint8_t* current, int index);
void SetReading(std::uint8_t* current, int index, double value);

// ---- CAL ----
constexpr std::size_t Mode1Offset = 0;
constexpr std::size_t Mode2Offset = 2;
constexpr std::size_t ActiveSetupOffset = 4;
constexpr std::size_t Setup1Offset = 8;
constexpr std::size_t Setup2Offset = 248;
constexpr std::size_t CalUnitOffset = 496; // the double 1.0 of every record
constexpr int PointsStored = 10;
constexpr int PointsUsed = 6;
constexpr std::size_t PointSize = 24; // nominal, actual, cold junction
constexpr double ActualNotEntered = -10000.0;

// Curve modes of a set-up.
constexpr int CurveNone = 0;
constexpr int CurveOffsetGain = 1;
constexpr int CurveLinear = 2;

enum class PointField { Nominal = 0, Actual = 1, ColdJunction = 2 };

inline std::uint8_t* CalRecord(std::uint8_t* cal, int record) {
    return cal + CalRecordSize * std::size_t(record);
}
inline const std::uint8_t* CalRecord(const std::uint8_t* cal, int record) {
    return cal + CalRecordSize * std::size_t(record);
}

// setup 0 or 1; point 0..9.
double PointValue(const std::uint8_t* record, int setup, int point, PointField field);
void SetPointValue(std::uint8_t* record, int setup, int point, PointField field, double value);
int CurveMode(const std::uint8_t* record, int setup);
void SetCurveMode(std::uint8_t* record, int setup, int mode);
int ActiveSetup(const std::uint8_t* record);
void SetActiveSetup(std::uint8_t* record, int setup);

// Zeros with the double 1.0 at offset 496, in every record of a CAL block.
void SetEmptyCalibration(std::uint8_t* cal);

// ---- DATA ----
constexpr std::uint16_t EndRecord = 0xFFFF;
constexpr std::uint16_t MarkerRecord = 0x00AA;
constexpr std::uint16_t TimeRecord = 0x0088;
constexpr std::uint8_t ErasedByte = 0xFF;

} // namespace vx
