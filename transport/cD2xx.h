// The FTDI access the loggers need, shaped after the vendor's D2XX calls:
// list the attached adapters, open one by list index or by location, and
// drive it (rate, line settings, RTS, purge, time-outs, latency timer,
// transfer sizes, reads, writes, the EEPROM strings). Two implementations:
// libftdi1 on libusb-1.0 for real adapters, and an in-process simulated bus
// for tests and for trying the program without hardware.
#pragma once

#include "transport/SerialMode.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// An identifier or location as the adapter listings show it: "0x0403CA80".
inline QString FtHex(std::uint32_t value) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// One attached adapter, as the device list reports it.
struct FtDeviceInfo {
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;         // vendor << 16 | product
    std::uint32_t locationId = 0; // stable for a USB bus and port path
    QString serialNumber;         // string descriptor, at most 16 characters
    QString description;          // string descriptor, at most 64 characters
};

// The strings of an adapter's EEPROM and its raw image; a program call writes
// the image back with only the strings changed.
struct FtEepromData {
    QString manufacturer;   // at most 32 characters
    QString manufacturerId; // at most 16 characters
    QString description;    // at most 64 characters
    QString serialNumber;   // at most 16 characters
    std::vector<std::uint8_t> image;
};

// An open adapter. Every call returns false on failure (FT_OK is true).
class cD2xxDevice {
public:
    virtual ~cD2xxDevice() = default;
    virtual bool SetBaudRate(int baud) = 0;
    virtual bool SetDataCharacteristics(int dataBits, int stopBits, char parity) = 0;
    virtual bool SetFlowControlNone() = 0;
    virtual bool SetRts(bool raised) = 0;
    virtual bool Purge(bool receive, bool transmit) = 0;
    virtual bool SetTimeouts(int readMs, int writeMs) = 0;
    virtual bool GetLatencyTimer(std::uint8_t& ms) = 0;
    virtual bool SetLatencyTimer(std::uint8_t ms) = 0;
    virtual bool SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize) = 0;
    // Returns after `count` bytes or the read time-out with what arrived.
    virtual bool Read(std::uint8_t* data, std::size_t count, std::size_t& got) = 0;
    // The serial-emulation read: returns after `count` bytes, a gap of
    // intervalMs after the first byte, or totalMs since the call began.
    virtual std::size_t ReadWithGaps(std::uint8_t* data, std::size_t count, int intervalMs,
                                     int totalMs) = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t count, std::size_t& written) = 0;
    virtual bool ReadEeprom(FtEepromData& data) = 0;
    virtual bool ProgramEeprom(const FtEepromData& data) = 0;
};

class cD2xx {
public:
    virtual ~cD2xx() = default;
    // Every attached adapter with the FTDI vendor 0x0403, whatever its
    // product id. False when the bus cannot be listed (reason says why).
    virtual bool ListDevices(std::vector<FtDeviceInfo>& devices, QString& reason) = 0;
    // Opens the adapter at a list index (of the last listing) or by its
    // location id; nullptr with the reason in plain words.
    virtual std::unique_ptr<cD2xxDevice> Open(int index, QString& reason) = 0;
    virtual std::unique_ptr<cD2xxDevice> OpenByLocation(std::uint32_t locationId,
                                                        QString& reason) = 0;
};
