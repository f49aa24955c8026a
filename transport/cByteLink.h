// One open byte channel to a logger: a serial device, an FTDI adapter in its
// serial mode, or a simulated logger. cSerial builds its read modes, purge
// and baud changes on these few calls; a link never shows a message.
#pragma once

#include "transport/SerialMode.h"

#include <cstddef>
#include <cstdint>

class cByteLink {
public:
    virtual ~cByteLink() = default;

    // Applies rate, data bits, parity and stop bits; no flow control. False
    // when the device refuses them (a rate it cannot run is refused, never
    // replaced by another).
    virtual bool Configure(const SerialMode& mode) = 0;
    // Discards what waits in the receive and transmit queues.
    virtual void Purge() = 0;
    // Writes all bytes, giving up after timeoutMs; returns the bytes written.
    virtual std::size_t Write(const std::uint8_t* data, std::size_t count, int timeoutMs) = 0;
    // One read call: returns as soon as `count` bytes have arrived, or when
    // more than intervalMs pass between two bytes after the first one, or
    // when totalMs have passed since the call began, whichever comes first.
    // May return fewer bytes than asked, also none.
    virtual std::size_t Read(std::uint8_t* data, std::size_t count, int intervalMs,
                             int totalMs) = 0;
};
