// The logger's end of a simulated line: what a simulated logger implements so
// that it can sit behind an in-memory link, a simulated USB adapter or a
// pseudo-terminal. Calls come from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class cDeviceSide {
public:
    virtual ~cDeviceSide() = default;
    // Bytes the computer sent, in order, with the line rate they were sent at.
    virtual void Receive(const std::uint8_t* data, std::size_t count, int baud) = 0;
    // Moves up to `max` bytes the logger has sent (and the computer has not
    // taken yet) into out; returns how many.
    virtual std::size_t Take(std::uint8_t* out, std::size_t max) = 0;
    // Bytes waiting for the computer.
    virtual std::size_t Pending() const = 0;
    // The computer discarded its queues: what the logger sent so far is gone.
    virtual void Discard() = 0;
};
