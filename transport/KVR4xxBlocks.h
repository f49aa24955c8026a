// The 128-byte blocks the KVR4XX loggers exchange: the settings block with
// its decoded form, the calibration table and the service block. A block is
// kept in the computer's byte order; cKVR4xxUsb turns the multi-byte fields
// listed here into the logger's big-endian order and back on the wire.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvr4xx {

constexpr std::size_t BlockSize = 128;
using Block = std::array<std::uint8_t, BlockSize>;

// Frame headers: a read-type request is AA command parameter 55, a
// write-type frame FE command 00 EF.
constexpr std::uint8_t ReadFrameStart = 0xAA;
constexpr std::uint8_t ReadFrameEnd = 0x55;
constexpr std::uint8_t WriteFrameStart = 0xFE;
constexpr std::uint8_t WriteFrameEnd = 0xEF;
constexpr std::size_t FrameSize = 4;

enum Command : std::uint8_t {
    SettingsCommand = 0x10,
    // The set-up sends these three after the settings, in the order 13, 14,
    // 12; each is answered with 8 bytes.
    Command12 = 0x12,
    Command13 = 0x13,
    Command14 = 0x14,
    MemoryCommand = 0x15,
    CalibrationCommand = 0x16,
    ServiceCommand = 0x17,
};
// Parameters of the commands that take one.
constexpr std::uint8_t Command14Parameter = 0x77;
constexpr std::uint8_t MemoryParameter = 0x15;

// Offsets of the multi-byte fields the wire carries big-endian.
struct SwappedFields {
    std::span<const std::size_t> words; // 16-bit
    std::span<const std::size_t> longs; // 32-bit
};
SwappedFields SettingsFields();
SwappedFields CalibrationFields();
SwappedFields ServiceFields();
// Reverses the byte order of the listed fields that lie wholly inside the
// first `valid` bytes of the block.
void SwapFields(Block& block, const SwappedFields& fields, std::size_t valid = BlockSize);

// The settings block decoded. Times are day counts.
struct KVR7TConvInfoSettings {
    double Memory = 0;         // MiB
    double MemoryFree = 0;     // percent
    double BatteryVoltage = 0; // V
    QString Version;
    std::uint16_t Word18 = 0;
    double Clock = 0;
    int Interval = 0; // seconds
    bool Timed = false;
    double Start = 0;
    double Stop = 0;
    QString Name;
    QString Text2;
    int Language = 0; // 0 German, 1 English, 2 Polish
    bool ShowBuoyancy = false;
};

// Limits the set-up applies.
constexpr int MinInterval = 1;
constexpr int MaxInterval = 60;
constexpr int MaxNameLength = 31;
constexpr int MaxText2Length = 15;
// Stop time meaning "no timed stop".
constexpr std::uint32_t NoStop = 0x7FFFFFFF;
// 2000-01-01 00:00:00, the logger's epoch, as a day count.
constexpr double LoggerEpoch = 36526.0;

// A reply starts AA .. .. 55.
bool ValidSettingsReply(const Block& block);
// `now` stands for Start and Stop of a block without a timed start. Bytes
// 105 and 121 of the block are cleared (they end the two texts).
void DecodeSettings(Block& block, double now, KVR7TConvInfoSettings& settings);
// A block of zeros with the settings' fields; the interval is clamped to
// 1..60 and the texts are cut to 31 and 15 characters, in `settings` too.
Block EncodeSettings(KVR7TConvInfoSettings& settings);

// Whole seconds since 2000-01-01 of a day count (truncated), and back.
std::int64_t LoggerSeconds(double dayCount);
double DayCountOfLoggerSeconds(std::uint32_t seconds);

// The calibration table: eight pairs of offset and slope.
constexpr int CalibrationPairs = 8;
float CalibrationOffset(const Block& block, int pair);
float CalibrationSlope(const Block& block, int pair);
void SetCalibrationPair(Block& block, int pair, float offset, float slope);

// The service block's fields; the other bytes of the block stay as they are.
constexpr int MaxServiceSerialLength = 15;
void SetServiceFields(Block& block, const QString& serial, float referenceVoltage,
                      std::uint8_t contrast);

} // namespace kvr4xx
