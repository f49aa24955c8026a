// The byte transport of every logger that talks over a serial line: a port of
// the computer by name ("COM3", "/dev/ttyUSB0", a pseudo-terminal) or, for the
// name "USB", the logger's FTDI adapter reached through the D2XX layer. A
// device operation opens it at its start and closes it at its end; no port
// stays open between two user actions.
//
// Reads follow the two documented modes (block mode with time-out 0,
// deadline mode otherwise) on top of one link read call that returns after
// the requested bytes, a 2 ms gap after the first byte, or 500 ms + 1 ms per
// requested byte. Every wait goes through the cTicks given at construction.
#pragma once

#include "transport/SerialMode.h"

#include <QString>

#include <cstdint>
#include <memory>

class cByteLink;
class cD2xx;
class cPortOpener;
class cTicks;

class cSerial {
public:
    // The adapter identifier every logger page passes: vendor 0x0403 in the
    // upper 16 bits, product 0xCA80 in the lower.
    static constexpr std::uint32_t LoggerAdapterId = 0x0403CA80;
    // An adapter with this serial number is taken whatever its identifier.
    static constexpr const char* LoggerAdapterSerial = "DAZIVO1";
    // Read time-outs of one link read call.
    static constexpr int ReadIntervalMs = 2;
    static constexpr int ReadTotalConstantMs = 500;
    static constexpr int ReadTotalPerByteMs = 1;
    static constexpr int WriteTimeoutMs = 500;
    // The rate an adapter starts at whatever the mode string says.
    static constexpr int UsbStartBaud = 4800;

    // comPorts opens every port name but "USB"; usb reaches the adapters.
    cSerial(cTicks& ticks, cPortOpener& comPorts, cD2xx& usb);
    ~cSerial(); // closes

    cSerial(const cSerial&) = delete;
    cSerial& operator=(const cSerial&) = delete;

    // Opens the port and applies the mode string. False when the port cannot
    // be opened or configured; OpenFailure() then says why in plain words.
    // Called only while nothing is open.
    bool Open(const QString& portName, const QString& mode, std::uint32_t deviceId);
    // 0 when a port was open and is now closed; -1 when nothing was open.
    int Close();
    bool IsOpen() const;
    // Discards the driver's receive and transmit queues; nothing when closed.
    void Purge();
    // True when every byte was written.
    bool Write(const void* data, std::size_t count);
    // Block mode (timeoutMs 0): up to `attempts` link read calls of `max`
    // bytes into the start of the buffer, until one returns a byte; returns
    // that call's count. Deadline mode (timeoutMs > 0): one byte per call,
    // appended, until the buffer holds `max` bytes, or with stopAtCr a
    // carriage return arrived (a 0 byte is stored after it when there is
    // room), or the deadline passed; returns the bytes stored. attempts <= 0
    // or a negative time-out reads nothing.
    std::size_t Read(void* buffer, std::size_t max, int attempts, int timeoutMs, bool stopAtCr);
    // Applies a new rate to the open port; false when nothing is open or the
    // device refuses the rate.
    bool SetBaudRate(int baud);
    // Waits on the tick source.
    void Delay(std::uint32_t ms);

    // Why the last Open failed, in plain words (permission, no such device,
    // busy, no adapter found, rate refused); empty after a successful Open.
    const QString& OpenFailure() const { return openFailure_; }
    // True when the last Open took the USB path.
    bool IsUsb() const { return isUsb_; }
    cTicks& Ticks() { return ticks_; }

private:
    bool OpenUsb(const QString& mode, std::uint32_t deviceId);
    bool OpenCom(const QString& portName, const QString& mode);
    bool TakeMode(const QString& mode);
    std::size_t ReadBlocks(std::uint8_t* buffer, std::size_t max, int attempts);
    std::size_t ReadUntilDeadline(std::uint8_t* buffer, std::size_t max, int timeoutMs,
                                  bool stopAtCr);

    cTicks& ticks_;
    cPortOpener& comPorts_;
    cD2xx& usb_;
    std::unique_ptr<cByteLink> link_;
    SerialMode mode_;
    bool isUsb_ = false;
    QString openFailure_;
};
