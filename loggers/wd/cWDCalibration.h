// The WD logger's calibration area (872 bytes at device addresses 0x2400 …
// 0x2767), which is also the layout of a calibration template file (.wdc):
//   0 … 6    "VOREV4" and a 0 byte (byte 0 is "H" in a valid logger area)
//   8 … 11   the set-up in use (0, 1 or 2) of channels 1 … 4
//   18 + 183·c + 61·s   set-up s of channel c, 61 bytes each
//   750      the set-up of the cold-junction sensor ("CJC")
//   811      the set-up of the tab "VREF" (kept, used by no conversion)
// A set-up: byte 0 the curve mode (the cInter modes 0 … 5); six nominal and
// six actual values, signed 32-bit in 0.001; six cold-junction temperatures
// at calibration, signed 16-bit in 0.01 °C; all little-endian. A nominal
// value of 0x7FFFFF marks an empty point.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace wd {

constexpr std::size_t CalibrationBytes = 872;
constexpr std::uint32_t CalibrationAddress = 0x2400;
constexpr std::size_t CalibrationPieceBytes = 8;
constexpr int ThermocoupleChannels = 4;
constexpr int SetupsPerChannel = 3;
constexpr int CalibrationPoints = 6;
constexpr std::int32_t EmptyPoint = 0x7FFFFF;
// Set-ups by slot: slot 3·c + s is set-up s of channel c, then CJC and VREF.
constexpr int ColdJunctionSlot = ThermocoupleChannels * SetupsPerChannel;
constexpr int VrefSlot = ColdJunctionSlot + 1;
constexpr int Slots = VrefSlot + 1;

struct CalibrationSetup {
    int mode = 0;
    std::array<std::int32_t, CalibrationPoints> nominal{};      // 0.001 units
    std::array<std::int32_t, CalibrationPoints> actual{};       // 0.001 units
    std::array<std::int16_t, CalibrationPoints> coldJunction{}; // 0.01 °C

    bool EmptyPoint(int point) const { return nominal[std::size_t(point)] == wd::EmptyPoint; }
};

class cWDCalibration {
public:
    // An area of 872 zero bytes: no set-up has points, the area is not valid.
    cWDCalibration() { bytes_.fill(0); }

    // An area without calibration: every set-up of mode 0 with empty points,
    // set-up 0 in use, not valid.
    static cWDCalibration WithoutPoints();
    // At least 872 bytes; nullopt for fewer.
    static std::optional<cWDCalibration> FromBytes(const QByteArray& bytes);
    QByteArray Bytes() const;
    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }

    // Byte 0 is "H": the logger holds a calibration.
    bool Valid() const { return bytes_[0] == ValidMark; }
    // The first seven bytes are "VOREV4" and a 0 byte.
    bool HasTemplateHeader() const;
    void SetTemplateHeader();

    // The set-up in use of channel 0 … 3; nullopt when the byte is not 0, 1
    // or 2.
    std::optional<int> SetupInUse(int channel) const;
    void SetSetupInUse(int channel, int setup);

    CalibrationSetup Setup(int slot) const;
    void SetSetup(int slot, const CalibrationSetup& setup);
    static int SlotOf(int channel, int setup) { return channel * SetupsPerChannel + setup; }

private:
    static constexpr std::uint8_t ValidMark = 'H';
    static std::size_t SetupOffset(int slot);

    std::array<std::uint8_t, CalibrationBytes> bytes_;
};

// Calibration templates (.wdc): the 872 bytes of the area, byte for byte.
enum class TemplateResult { Done, Unreadable, TooShort, NoTemplate, NotWritten };
// Takes the first 872 bytes of the file when they begin with the template
// header; `calibration` is left as it was otherwise.
TemplateResult LoadTemplate(const QString& path, cWDCalibration& calibration);
// Sets the header bytes and writes the 872 bytes; a failed save leaves the
// previous file.
TemplateResult SaveTemplate(const QString& path, cWDCalibration& calibration);

} // namespace wd
