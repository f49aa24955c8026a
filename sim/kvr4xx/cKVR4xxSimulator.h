// A simulated KVR4XX logger behind an FTDI chip on the simulated USB bus: it
// answers the family's fixed-size frames (settings, calibration, service
// block, the three set-up commands, the memory read) from the documented
// protocol, holds a memory image you give it (any record layout), takes a
// set-up into its state, logs every frame it received and misbehaves on
// request. Adapter() gives its entry for cSimulatedUsbBus::Plug: the type as
// serial number, the name as description, and a 128-byte EEPROM image.
#pragma once

#include "transport/cDeviceSide.h"
#include "transport/cSimulatedUsbBus.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class cKVR4xxSimulator final : public cDeviceSide {
public:
    static constexpr std::size_t BlockSize = 128;

    // What the logger holds and reports. Times are seconds since
    // 2000-01-01 00:00:00, as the logger counts them.
    struct State {
        QString type = QStringLiteral("KVR470"); // the chip's serial number
        QString name = QStringLiteral("Logger"); // the chip's description
        int baud = 0;                            // 0: the rate of the type
        int memoryTenthsMiB = 80;
        int memoryFreePercent = 100;
        int batteryCentivolts = 395;
        QByteArray version = "1.07";
        std::uint16_t word18 = 300;
        std::uint32_t clock = 0;
        std::uint16_t interval = 10;
        std::uint32_t start = 0;
        std::uint32_t stop = 0x7FFFFFFF;
        QByteArray loggerName = "Logger";
        QByteArray text2;
        std::int8_t language = 1;
        bool showBuoyancy = true;
        // Offset and slope of the eight calibration pairs.
        std::array<float, 16> calibration{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
        // The last service block: serial text, reference voltage, contrast.
        QByteArray serviceSerial;
        float referenceVoltage = 0;
        int contrast = 0;
        // The recording memory the read sends, and the length it announces
        // (-1: the memory's size).
        QByteArray memory;
        long long announcedLength = -1;
    };

    // Misbehaviour on request.
    struct Faults {
        bool silent = false;            // no reply at all
        bool shortReplies = false;      // every reply cut to half its length
        long long stopMemoryAfter = -1; // the memory stream stops after this many bytes
    };

    cKVR4xxSimulator();

    State& Logger() { return state_; }
    Faults& Misbehave() { return faults_; }
    // The rate the logger talks at: State::baud or that of its type.
    int LineBaud() const;

    // Frames received, each with its bytes, in order; a block frame with all
    // its 128 bytes. Bytes that made no frame are logged as they came.
    std::vector<QByteArray> Frames() const;
    // The last settings, calibration and service blocks written, as sent.
    QByteArray WrittenSettings() const;
    QByteArray WrittenCalibration() const;
    QByteArray WrittenService() const;
    // The settings block the logger would send now (wire order).
    QByteArray SettingsReply() const;

    // Its entry on the simulated USB bus at the given location.
    cSimulatedUsbBus::Adapter Adapter(std::uint32_t locationId);
    // A 128-byte FT232R EEPROM image with the given strings and the chip's
    // options, a user area and a valid checksum.
    static FtEepromData EepromImage(const QString& manufacturer, const QString& description,
                                    const QString& serialNumber);

    void Receive(const std::uint8_t* data, std::size_t count, int baud) override;
    std::size_t Take(std::uint8_t* out, std::size_t max) override;
    std::size_t Pending() const override;
    void Discard() override;

private:
    bool HandleFrame();
    void Reply(QByteArray bytes);
    void TakeSettings(const QByteArray& block);
    void TakeCalibration(const QByteArray& block);
    void TakeService(const QByteArray& block);
    QByteArray BuildSettings() const;
    QByteArray BuildCalibration() const;
    void StartMemory();

    mutable std::mutex mutex_;
    State state_;
    Faults faults_;
    QByteArray input_;
    std::deque<std::uint8_t> output_;
    std::size_t memoryAt_ = 0;
    std::size_t memoryEnd_ = 0;
    std::vector<QByteArray> frames_;
    QByteArray writtenSettings_;
    QByteArray writtenCalibration_;
    QByteArray writtenService_;
};
