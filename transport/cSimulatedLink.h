// An in-memory link to a simulated logger on a virtual clock: bytes written
// reach the logger at once and its answer is there at once; a read that
// finds nothing waits its whole time-out on the clock and returns empty.
#pragma once

#include "transport/cByteLink.h"

class cDeviceSide;
class cTicks;

class cSimulatedLink final : public cByteLink {
public:
    cSimulatedLink(cDeviceSide& device, cTicks& ticks) : device_(device), ticks_(ticks) {}

    bool Configure(const SerialMode& mode) override;
    void Purge() override;
    std::size_t Write(const std::uint8_t* data, std::size_t count, int timeoutMs) override;
    std::size_t Read(std::uint8_t* data, std::size_t count, int intervalMs, int totalMs) override;

    int Baud() const { return mode_.baud; }

private:
    cDeviceSide& device_;
    cTicks& ticks_;
    SerialMode mode_;
};
