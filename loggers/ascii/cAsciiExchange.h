// One exchange with a logger that speaks ASCII lines: clear the reply,
// discard what waits in the port, write the command, wait, read the reply.
#pragma once

#include <QByteArray>

#include <cstdint>

class cSerial;

namespace ascii {

// How a reply is read (deadline mode of the serial port).
struct ReplyRead {
    int maxBytes = 80;
    int attempts = 3;
    int timeoutMs = 1000;
    bool stopAtCr = true;
};

// The reply read of status, set-up and read-out exchanges, and the one of
// the sensor exchanges.
constexpr ReplyRead StandardReply{};
constexpr ReplyRead SensorReply{128, 5, 1000, true};

class cAsciiExchange {
public:
    // Size of the reply buffer; a reply never holds more.
    static constexpr int ReplyBufferSize = 256;

    explicit cAsciiExchange(cSerial& serial) : serial_(serial) {}

    // Purge, write, wait delayMs, read; returns the reply up to its first
    // 0 byte (the carriage return included).
    QByteArray Exchange(const QByteArray& command, std::uint32_t delayMs = 0,
                        const ReplyRead& read = StandardReply);
    // Writes without purging first and reads the reply after delayMs.
    QByteArray WriteAndRead(const QByteArray& command, std::uint32_t delayMs,
                            const ReplyRead& read = StandardReply);
    // Write only.
    bool Send(const QByteArray& command);
    QByteArray ReadReply(const ReplyRead& read = StandardReply);

    cSerial& Serial() { return serial_; }

private:
    cSerial& serial_;
};

} // namespace ascii
