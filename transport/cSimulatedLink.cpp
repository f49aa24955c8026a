/*
 * Writes hand bytes straight to the simulated logger at the configured rate; reads take what it
 * has queued, and an empty read sleeps its whole total time-out on the ticks.
 */
#include "transport/cSimulatedLink.h"

#include "transport/cDeviceSide.h"
#include "transport/cTicks.h"

bool cSimulatedLink::Configure(const SerialMode& mode) {
    mode_ = mode;
    return true;
}

void cSimulatedLink::Purge() {
    device_.Discard();
}

std::size_t cSimulatedLink::Write(const std::uint8_t* data, std::size_t count, int) {
    device_.Receive(data, count, mode_.baud);
    return count;
}

std::size_t cSimulatedLink::Read(std::uint8_t* data, std::size_t count, int, int totalMs) {
    // A zero count returns before any sleep.
    if (count == 0)
        return 0;
    const std::size_t taken = device_.Take(data, count);
    if (taken == 0)
        ticks_.SleepMs(std::uint32_t(totalMs)); // a silent logger: the whole time-out passes
    return taken;
}
