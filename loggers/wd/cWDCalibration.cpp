/*
 * Holds the 872-byte calibration area as one byte array and reads or writes it in place. Set-ups
 * are addressed by slot: SetupOffset turns a slot into a byte offset, and Setup and SetSetup
 * decode or encode the 61 bytes there with the little-endian helpers. The set-up-in-use bytes, the
 * valid mark and the template header are separate fixed fields of the same array. LoadTemplate and
 * SaveTemplate move the whole array to and from a file unchanged apart from the header.
 */
#include "loggers/wd/cWDCalibration.h"

#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"

#include <QFile>

#include <cstring>

namespace wd {

namespace {

// The trailing 0 byte is part of the header: all seven bytes are compared and copied.
constexpr std::uint8_t TemplateHeader[] = {'V', 'O', 'R', 'E', 'V', '4', 0};
constexpr std::size_t SetupInUseOffset = 8;
constexpr std::size_t FirstSetupOffset = 18;
// Three set-ups of 61 bytes per channel.
constexpr std::size_t ChannelBytes = 183;
constexpr std::size_t SetupBytes = 61;
constexpr std::size_t ColdJunctionOffset = 750;
constexpr std::size_t VrefOffset = 811;
// Within a set-up.
constexpr std::size_t NominalOffset = 1;
constexpr std::size_t ActualOffset = 25;
constexpr std::size_t ColdJunctionPointOffset = 49;

// The bytes are assembled as unsigned little-endian, then cast, so the top bit gives the sign.
std::int32_t Int32(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

std::int16_t Int16(const std::uint8_t* p) {
    return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

void PutInt32(std::uint8_t* p, std::int32_t value) {
    const std::uint32_t v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

void PutInt16(std::uint8_t* p, std::int16_t value) {
    const std::uint16_t v = std::uint16_t(value);
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

} // namespace

// Starts from zero bytes, so every mode and set-up-in-use byte stays 0 and byte 0 is not "H". The
// CJC and VREF slots are emptied too, while cold-junction temperatures stay 0.
cWDCalibration cWDCalibration::WithoutPoints() {
    cWDCalibration calibration;
    CalibrationSetup empty;
    empty.nominal.fill(EmptyPoint);
    empty.actual.fill(EmptyPoint);
    for (int slot = 0; slot < Slots; ++slot)
        calibration.SetSetup(slot, empty);
    return calibration;
}

std::optional<cWDCalibration> cWDCalibration::FromBytes(const QByteArray& bytes) {
    // Bytes past the first 872 are ignored.
    if (std::size_t(bytes.size()) < CalibrationBytes)
        return std::nullopt;
    cWDCalibration calibration;
    std::memcpy(calibration.bytes_.data(), bytes.constData(), CalibrationBytes);
    return calibration;
}

QByteArray cWDCalibration::Bytes() const {
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), qsizetype(CalibrationBytes));
}

bool cWDCalibration::HasTemplateHeader() const {
    return std::memcmp(bytes_.data(), TemplateHeader, sizeof TemplateHeader) == 0;
}

void cWDCalibration::SetTemplateHeader() {
    std::memcpy(bytes_.data(), TemplateHeader, sizeof TemplateHeader);
}

std::optional<int> cWDCalibration::SetupInUse(int channel) const {
    if (channel < 0 || channel >= ThermocoupleChannels)
        return std::nullopt;
    const int setup = bytes_[SetupInUseOffset + std::size_t(channel)];
    // The byte can hold 0 … 255; 3 or more is treated as unset.
    if (setup >= SetupsPerChannel)
        return std::nullopt;
    return setup;
}

void cWDCalibration::SetSetupInUse(int channel, int setup) {
    // Out-of-range arguments leave the area unchanged without any signal.
    if (channel >= 0 && channel < ThermocoupleChannels && setup >= 0 && setup < SetupsPerChannel)
        bytes_[SetupInUseOffset + std::size_t(channel)] = std::uint8_t(setup);
}

std::size_t cWDCalibration::SetupOffset(int slot) {
    if (slot == ColdJunctionSlot)
        return ColdJunctionOffset;
    if (slot == VrefSlot)
        return VrefOffset;
    // Slot 5 is channel 1, set-up 2: 18 + 183 + 122 = 323. Slot 11 ends at 750, where CJC begins;
    // VREF at 811 ends at 872.
    const std::size_t channel = std::size_t(slot / SetupsPerChannel);
    const std::size_t setup = std::size_t(slot % SetupsPerChannel);
    return FirstSetupOffset + ChannelBytes * channel + SetupBytes * setup;
}

CalibrationSetup cWDCalibration::Setup(int slot) const {
    CalibrationSetup setup;
    // An invalid slot returns a default set-up: mode 0, all values 0.
    if (slot < 0 || slot >= Slots)
        return setup;
    const std::uint8_t* p = bytes_.data() + SetupOffset(slot);
    setup.mode = p[0];
    // Within a set-up, nominal values fill bytes 1 … 24, actual values 25 … 48 and cold-junction
    // temperatures 49 … 60.
    for (std::size_t j = 0; j < CalibrationPoints; ++j) {
        setup.nominal[j] = Int32(p + NominalOffset + 4 * j);
        setup.actual[j] = Int32(p + ActualOffset + 4 * j);
        setup.coldJunction[j] = Int16(p + ColdJunctionPointOffset + 2 * j);
    }
    return setup;
}

void cWDCalibration::SetSetup(int slot, const CalibrationSetup& setup) {
    if (slot < 0 || slot >= Slots)
        return;
    std::uint8_t* p = bytes_.data() + SetupOffset(slot);
    // Only the low byte of the mode is stored.
    p[0] = std::uint8_t(setup.mode);
    for (std::size_t j = 0; j < CalibrationPoints; ++j) {
        PutInt32(p + NominalOffset + 4 * j, setup.nominal[j]);
        PutInt32(p + ActualOffset + 4 * j, setup.actual[j]);
        PutInt16(p + ColdJunctionPointOffset + 2 * j, setup.coldJunction[j]);
    }
}

TemplateResult LoadTemplate(const QString& path, cWDCalibration& calibration) {
    QFile file;
    if (!OpenFileForReading(file, path))
        return TemplateResult::Unreadable;
    const std::optional<cWDCalibration> read =
        cWDCalibration::FromBytes(file.read(qint64(CalibrationBytes)));
    if (!read)
        return TemplateResult::TooShort;
    if (!read->HasTemplateHeader())
        return TemplateResult::NoTemplate;
    // `calibration` is assigned only after every check has passed.
    calibration = *read;
    return TemplateResult::Done;
}

TemplateResult SaveTemplate(const QString& path, cWDCalibration& calibration) {
    // The caller's area gets the header even when the write fails.
    calibration.SetTemplateHeader();
    return ReplaceFileContents(path, calibration.Bytes()) ? TemplateResult::Done
                                                          : TemplateResult::NotWritten;
}

} // namespace wd
