// A serial device of the system (a port of the computer, a USB serial
// adapter's tty, a pseudo-terminal) as a byte link. The link holds the device
// exclusively while it is open, so a second program, or a second open in this
// one, finds it busy. It is for real devices only: every wait is measured on
// the system's monotonic clock.
#pragma once

#include "transport/cByteLink.h"

#include <QString>

#include <memory>

class cPosixSerialLink final : public cByteLink {
public:
    // Opens the device at path for exclusive use, in raw mode at the line
    // settings it had. nullptr when that fails; `error` is then the errno
    // value that says why (EBUSY or EWOULDBLOCK when another holds it, ENOTTY
    // when the path is not a serial device).
    static std::unique_ptr<cPosixSerialLink> Open(const QString& path, int& error);
    ~cPosixSerialLink() override; // releases the device

    cPosixSerialLink(const cPosixSerialLink&) = delete;
    cPosixSerialLink& operator=(const cPosixSerialLink&) = delete;

    // Applies the settings and reads them back: false when the device
    // refuses them or reports another rate (the rate it reports is kept in
    // ActualBaud()).
    bool Configure(const SerialMode& mode) override;
    void Purge() override;
    std::size_t Write(const std::uint8_t* data, std::size_t count, int timeoutMs) override;
    std::size_t Read(std::uint8_t* data, std::size_t count, int intervalMs, int totalMs) override;

    // The rate the device reported after the last Configure; 0 before.
    int ActualBaud() const { return actualBaud_; }

private:
    explicit cPosixSerialLink(int fd) : fd_(fd) {}

    int fd_;
    int actualBaud_ = 0;
};
