// The KVR4XX loggers on USB (types KVR4XX, KVR470, KVR430 and the climate
// stations KVRPQA and KVRPQB): finding them by the type their FTDI chip
// gives as serial number, opening and configuring the channel with its
// documented waits, the fixed-size command exchanges, the memory read, and
// reading and rewriting the chip's EEPROM, where the logger keeps its
// user-given name as the description string.
//
// Every page operation runs Open, one or more exchanges, Close. The EEPROM
// calls open a handle of their own while the channel is closed. All waits go
// through the cTicks given, so tests run on a virtual clock; the caller's
// thread is the one that waits (the page runs its operations on a worker).
#pragma once

#include "transport/KVR4xxBlocks.h"
#include "transport/cD2xx.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cTicks;

// One attached logger of the family, as the last listing found it.
struct KVR4xxDeviceInfo {
    QString serialNumber; // the device type
    QString description;  // the logger's name
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint32_t locationId = 0;
};

class cKVR4xxUsb {
public:
    static constexpr int MaxDevices = 64;
    // Longest serial-number string compared (the terminating zero included).
    static constexpr int SerialCompareLength = 16;
    static constexpr int DefaultBaud = 250000;

    // Called on 256-byte boundaries of the memory read with the bytes so far
    // (at most `maximum`) and the progress maximum; false stops the read.
    using Progress = std::function<bool(std::size_t position, std::size_t maximum)>;

    cKVR4xxUsb(cD2xx& usb, cTicks& ticks);
    ~cKVR4xxUsb(); // closes the channel

    cKVR4xxUsb(const cKVR4xxUsb&) = delete;
    cKVR4xxUsb& operator=(const cKVR4xxUsb&) = delete;

    // Rebuilds the device list from the attached FTDI devices whose serial
    // number is exactly one of the five type strings (at most 64). The
    // number of all attached FTDI devices; nullopt (list empty, `reason`
    // says why) when the bus cannot be listed.
    std::optional<int> Enumerate(QString* reason = nullptr);
    const std::vector<KVR4xxDeviceInfo>& Devices() const { return devices_; }

    static bool IsDeviceType(const QString& serialNumber);
    // The rate of a device type, found as a part of the serial-number text.
    static int BaudOfType(const QString& serialNumber);

    // Opens and configures the channel at the location; false (nothing
    // open) when the device cannot be opened.
    bool Open(std::uint32_t locationId, int baud);
    // Why the last Open failed, in plain words; empty after a good one.
    const QString& OpenFailure() const { return openFailure_; }
    void Close();
    bool IsOpen() const { return channel_ != nullptr; }

    // The EEPROM strings of the device at the location, read through a
    // handle of its own. False (and no image kept) when it cannot be read.
    bool ReadEeprom(std::uint32_t locationId);
    // The strings as last read, for the caller to change the description.
    FtEepromData& Eeprom() { return eeprom_; }
    // Writes back the image as last read with the caller's changes: only
    // when the last ReadEeprom read this very device; false otherwise and
    // when the device refuses the write.
    bool ProgramEeprom(std::uint32_t locationId);

    // The exchanges. `block` is the caller's; read replies are copied into
    // it as far as they came (its byte order fixed for the fields that came
    // whole), write blocks are sent with their frame header and big-endian
    // fields without changing the caller's copy. Each returns the bytes of
    // the reply or acknowledge received (callers need not look).
    std::size_t ReadSettings(kvr4xx::Block& block);
    std::size_t WriteSettings(const kvr4xx::Block& block);
    std::size_t ReadCalibration(kvr4xx::Block& block);
    std::size_t WriteCalibration(const kvr4xx::Block& block);
    std::size_t WriteServiceBlock(const kvr4xx::Block& block);
    // Commands 0x12, 0x13 and 0x14 with their 8-byte replies.
    std::size_t SendCommand(std::uint8_t command);

    // Reads the recording memory into buffer (up to capacity bytes) in
    // 256-byte reads until one read brings nothing; the byte count. 0
    // without an open channel.
    std::size_t ReadMemory(std::uint8_t* buffer, std::size_t capacity, const Progress& progress);

    // Waits the given milliseconds on the clock of device code.
    void WaitPumping(std::uint32_t ms);

private:
    void PurgeBoth(cD2xxDevice& device);
    void WriteFrame(std::uint8_t start, std::uint8_t command, std::uint8_t parameter,
                    std::uint8_t end);
    void WriteBlock(const kvr4xx::Block& block);
    std::size_t ReadReply(std::uint8_t* data, std::size_t count);
    std::size_t ReadBlock(std::uint8_t command, std::uint32_t waitMs, kvr4xx::Block& block,
                          const kvr4xx::SwappedFields& fields);
    std::size_t WriteBlockFrame(kvr4xx::Block block, const std::uint8_t header[4],
                                const kvr4xx::SwappedFields& fields);
    std::size_t MemoryProgressMaximum();

    cD2xx& usb_;
    cTicks& ticks_;
    FtEepromData eeprom_;
    std::optional<std::uint32_t> eepromLocation_; // the device eeprom_ was read from
    std::vector<KVR4xxDeviceInfo> devices_;
    std::unique_ptr<cD2xxDevice> channel_;
    QString openFailure_;
    std::uint8_t savedLatency_ = 16;
};
