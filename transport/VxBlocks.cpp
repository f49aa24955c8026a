/*
 * Reads and writes fields of fixed-layout byte buffers through le::Load and le::Store, so values
 * are little-endian regardless of the host. It covers the command control header, fixed-point
 * times, Windows-1252 texts, date bytes, per-channel type codes, the readings array, and the curve
 * points and modes of two setups in a record. None of the helpers checks bounds, so callers must
 * pass buffers of the right size and indices in range.
 */
#include "transport/VxBlocks.h"

#include "common/Windows1252.h"
#include "common/base/ByteOrder.h"

#include <cstring>

namespace vx {

namespace {

constexpr int YearBase2000 = 2000;
constexpr int YearBase1900 = 1900;
constexpr std::size_t ModeSize = 2;
// One setup holds PointsStored points of PointSize bytes. The static_assert below pins setup 2
// directly behind setup 1.
constexpr std::size_t SetupSize = PointSize * PointsStored;

// Any nonzero `setup` selects setup 2. Each field is one double, so point 2, field 1 lies at base
// + 2 * PointSize + 8.
std::size_t PointOffset(int setup, int point, PointField field) {
    return (setup == 0 ? Setup1Offset : Setup2Offset) + PointSize * std::size_t(point) +
           sizeof(double) * std::size_t(field);
}

std::size_t ModeOffset(int setup) {
    return setup == 0 ? Mode1Offset : Mode2Offset;
}

} // namespace

static_assert(Setup2Offset == Setup1Offset + SetupSize);
static_assert(ModeSize == sizeof(std::int16_t));

void FillControl(std::uint8_t* control, Command command) {
    le::Store(control + ControlMagicOffset, Magic);
    le::Store(control + ControlMagic2Offset, Magic2);
    control[ControlOneOffset] = 1;
    control[ControlZeroOffset] = 0;
    // The command is stored twice, at its own offset and again at the repeat offset.
    le::Store(control + ControlCommandOffset, std::uint32_t(command));
    le::Store(control + ControlCommandAgainOffset, std::uint32_t(command));
}

// A time is the 32-bit fraction followed by the 32-bit seconds, and StoreTime keeps the same
// order.
FixedTime LoadTime(const std::uint8_t* block, std::size_t offset) {
    return {le::Load<std::uint32_t>(block + offset),
            le::Load<std::uint32_t>(block + offset + sizeof(std::uint32_t))};
}

void StoreTime(std::uint8_t* block, std::size_t offset, FixedTime time) {
    le::Store(block + offset, time.fraction);
    le::Store(block + offset + sizeof(std::uint32_t), time.seconds);
}

QString LoadText(const std::uint8_t* block, std::size_t offset, std::size_t maxChars) {
    const char* text = reinterpret_cast<const char*>(block + offset);
    const std::size_t length = strnlen(text, maxChars);
    return FromWindows1252(QByteArray(text, qsizetype(length)));
}

void StoreText(std::uint8_t* block, std::size_t offset, const QString& text, int maxChars) {
    // The field needs maxChars + 1 bytes, for the terminating zero written after the text.
    const QByteArray bytes = ToWindows1252(text.left(maxChars));
    // One byte per character (those outside the code page become '?').
    const std::size_t length = std::min<std::size_t>(std::size_t(bytes.size()), maxChars);
    std::memcpy(block + offset, bytes.constData(), length);
    block[offset + length] = 0;
}

void StoreDateBytes(std::uint8_t* block, int year, int month, int day, int hour, int minute,
                    int second) {
    // Same year rule as the byte clock: 2024 gives 24 and 1999 gives 99.
    const int yearByte = year - (year < YearBase2000 ? YearBase1900 : YearBase2000);
    const int parts[] = {yearByte, month, day, hour, minute, second};
    for (std::size_t i = 0; i < std::size(parts); ++i)
        block[DateBytesOffset + i] = std::uint8_t(parts[i]);
}

std::int16_t TypeCode(const std::uint8_t* settings, int channel) {
    // Each channel has one 2-byte code, so channel 3 lies at TypeCodesOffset + 6.
    return le::Load<std::int16_t>(settings + TypeCodesOffset + 2 * std::size_t(channel));
}

void SetTypeCode(std::uint8_t* settings, int channel, std::int16_t code) {
    le::Store(settings + TypeCodesOffset + 2 * std::size_t(channel), code);
}

// Readings are consecutive doubles: index 2 starts at byte 16.
double Reading(const std::uint8_t* current, int index) {
    return le::Load<double>(current + sizeof(double) * std::size_t(index));
}

void SetReading(std::uint8_t* current, int index, double value) {
    le::Store(current + sizeof(double) * std::size_t(index), value);
}

double PointValue(const std::uint8_t* record, int setup, int point, PointField field) {
    return le::Load<double>(record + PointOffset(setup, point, field));
}

void SetPointValue(std::uint8_t* record, int setup, int point, PointField field, double value) {
    le::Store(record + PointOffset(setup, point, field), value);
}

int CurveMode(const std::uint8_t* record, int setup) {
    // The stored int16 is widened to int. SetCurveMode narrows it back.
    return le::Load<std::int16_t>(record + ModeOffset(setup));
}

void SetCurveMode(std::uint8_t* record, int setup, int mode) {
    le::Store(record + ModeOffset(setup), std::int16_t(mode));
}

int ActiveSetup(const std::uint8_t* record) {
    return le::Load<std::int16_t>(record + ActiveSetupOffset);
}

void SetActiveSetup(std::uint8_t* record, int setup) {
    le::Store(record + ActiveSetupOffset, std::int16_t(setup));
}

// The whole area is zeroed, then the double at CalUnitOffset in each of the CalRecords records is
// set to 1.0.
void SetEmptyCalibration(std::uint8_t* cal) {
    std::memset(cal, 0, CalSize);
    for (int i = 0; i < CalRecords; ++i)
        le::Store(CalRecord(cal, i) + CalUnitOffset, 1.0);
}

} // namespace vx
